#include "Transmission.h"

#include "common/Common.h"

Transmission::Transmission() {
    clear();
    m_ExternalVoiceTextFile = makePluginFileName("transmission.txt");
    m_ExternalVoiceWaveFile = makePluginFileName("transmission.wav");
}

Transmission::Transmission(const Transmission& other) { *this = other; }

Transmission& Transmission::operator=(const Transmission& other) {
    if (this == &other) return *this;
    m_type = other.m_type;
    m_text = other.m_text;
    m_readback = other.m_readback;
    m_Complete = other.m_Complete;
    m_Active = other.m_Active;
    m_TransmissionRunwayType = other.m_TransmissionRunwayType;
    m_allowAtisChange = other.m_allowAtisChange;
    m_ShowApproachDepartureOptions = other.m_ShowApproachDepartureOptions;
    m_fss = other.m_fss;
    playWave = other.playWave;
    lastTransmissionTime = other.lastTransmissionTime;
    millisecondDelay = other.millisecondDelay;
    m_TransmissionFrequency = other.m_TransmissionFrequency;
    ATCTransmission = other.ATCTransmission;
    audioPath = other.audioPath;
    m_ExternalVoiceTextFile = other.m_ExternalVoiceTextFile;
    m_ExternalVoiceWaveFile = other.m_ExternalVoiceWaveFile;
    return *this;
}

Transmission::~Transmission() { wait(); }

void Transmission::clear() {
    wait();
    m_type = NO_TRANSMISSION;
    m_Complete = m_Active = m_allowAtisChange = m_fss = playWave = m_ShowApproachDepartureOptions = false;
    m_text.clear();
    audioPath.clear();
    m_TransmissionRunwayType = NONE;
    millisecondDelay = 0;
}

void Transmission::wait() {
    if (!m_pTimer) return;
    playWave = false;
    m_pTimer->join();
    delete m_pTimer;
    m_pTimer = nullptr;
}

void Transmission::fixText() {
    for (size_t at; (at = m_text.find("  ")) != std::string::npos;) m_text.erase(at, 1);
    for (size_t at; (at = m_text.find(" , ")) != std::string::npos;) m_text.erase(at, 1);
}

bool Transmission::isReadyToTransmit() const {
    return m_text.find_first_not_of(' ') != std::string::npos && !m_Complete && !m_Active;
}
