/*
 * Carries one radio call from the simulator thread through a speech worker thread and back.
 * transmit() decides whether controller or pilot speaks, marks the call active and starts the
 * worker. The worker synthesises the audio or gets it from an outside program, offers it through
 * the radio hand-off and polls until it has played. It then records a completed copy in the
 * history. wait() must end any worker before the call is reset, reused or destroyed.
 */
#include "Transmission.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "ATCManager.h"
#include "RadioHandOff.h"
#include "Settings.h"
#include "SimState.h"
#include "common/Cancellation.h"
#include "common/Common.h"
#include "common/Guard.h"
#include "host/XplmUtilities.h"
#include "panels/MsgBox.h"
#include "speech/VoiceManager.h"

namespace {

constexpr int PLAYBACK_POLL_MS = 30;
constexpr int PILOT_AFTER_CALL_MS = 2000;
constexpr int MS_PER_SPOKEN_WORD = 600;
constexpr int COPILOT_DELAY_MS = 2000;

// The voice list is shared, so it is read under the manager's own lock.
bool hasVoices(VoiceManager& voices) {
    VoiceManager::Lock lock(voices.m_Lock);
    return !voices.m_Voices.empty();
}

}  // namespace

Transmission::Transmission() {
    // No worker exists yet, so the wait() inside clear() returns at once.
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
    m_Complete = other.m_Complete.load();
    m_Active = other.m_Active.load();
    m_TransmissionRunwayType = other.m_TransmissionRunwayType;
    m_allowAtisChange = other.m_allowAtisChange;
    m_ShowApproachDepartureOptions = other.m_ShowApproachDepartureOptions;
    m_fss = other.m_fss;
    playWave = other.playWave.load();
    lastTransmissionTime = other.lastTransmissionTime.load();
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
    // The worker is joined first so that it writes none of the fields being reset.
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
    // Withdrawn before the join, so the chatter thread neither takes this call nor later clears
    // its flag. Cancelling then wakes the worker's pauses, letting the join return soon.
    radio::withdraw(*this);
    m_pCancel->cancel();
    m_pTimer->join();
    delete m_pTimer;
    m_pTimer = nullptr;
    m_pCancel.reset();
}

void Transmission::fixText() {
    // Blanks are removed one at a time: "a  , b" becomes "a , b" in the first loop and "a, b" in
    // the second.
    for (size_t at; (at = m_text.find("  ")) != std::string::npos;) m_text.erase(at, 1);
    for (size_t at; (at = m_text.find(" , ")) != std::string::npos;) m_text.erase(at, 1);
}

bool Transmission::isReadyToTransmit() const {
    // Text of only blanks, such as "   ", is not ready, and neither is a call that is running or
    // done.
    return m_text.find_first_not_of(' ') != std::string::npos && !m_Complete && !m_Active;
}

bool Transmission::transmit() {
    if (!isReadyToTransmit()) {
        logMsg("Warning, unexpected call to transmit when not ready");
        return false;
    }
    // Level-change requests follow the setting. Otherwise, types above INITIAL_TURN_ACK (58 to 96)
    // are controller calls: TURN (90) gives true and TURN_ACKNOWLEDGE (47) gives false.
    ATCTransmission = m_type == REQUEST_FLIGHT_LEVEL_CHANGE ? gSettings.levelChangeDirect.load()
                                                             : m_type > INITIAL_TURN_ACK;
    fixText();
    // Joins any earlier worker of this call before a new one starts.
    wait();
    m_Complete = false;
    m_TransmissionFrequency = getCurrentFrequency();
    if (gSettings.debugOutput) sLogMsg("Generating speech for: %s", m_text.c_str());

    // Taken here, on the simulator thread: the worker must not create either.
    ATCManager* manager = ATCManager::getInstance();
    VoiceManager* voices = manager->getVoiceManager();
    const bool voicesAvailable = hasVoices(*voices);
    const bool userSpeaks = !ATCTransmission && gSettings.UserTalks;
    // With no outside voice, no synthetic voices and no user speaking, the simulator speaks the
    // text, and the worker only waits for it.
    if (!gSettings.useExternalVoiceIntegration && !voicesAvailable && !userSpeaks) XPLMSpeakString(m_text.c_str());

    // Set before the thread starts, so a second transmit() is refused. Each callStarted() is
    // matched by callEnded() in the worker or in the failure branch below.
    m_Active = true;
    radio::callStarted();
    m_pCancel = std::make_unique<Cancellation>();
    try {
        m_pTimer = new std::thread(&Transmission::speechWorker, this, manager, voices, voicesAvailable);
    } catch (const std::system_error& e) {
        // Without a worker the exchange would wait for this call for ever.
        sLogMsg("ERROR: The speech of a transmission could not be started: %s", e.what());
        m_pCancel.reset();
        m_Complete = true;
        m_Active = false;
        radio::callEnded();
        return false;
    }
    return true;
}

void Transmission::copilotTransmit() {
    if (!gSettings.copilotHandlesRadios) return;
    // A call that carries a runway choice is left to the user unless runways are auto-selected or
    // preselected.
    if (m_TransmissionRunwayType != NONE && !gSettings.autoSelectRunways && !gSettings.preselectRunways) return;
    // The worker waits this long before speaking.
    millisecondDelay = COPILOT_DELAY_MS;
    transmit();
}

bool Transmission::pause(int64_t milliseconds) const {
    using Clock = std::chrono::steady_clock;
    // Only the worker calls this, since m_pCancel exists only while a worker runs.
    const Clock::time_point end = Clock::now() + scaledDuration(milliseconds);
    while (!m_pCancel->isCancelled()) {
        const Clock::time_point now = Clock::now();
        if (now >= end) return true;
        // Sleeps in slices of at most 10 ms, so a cancellation is seen within about 10 ms.
        std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::milliseconds(10)));
    }
    return false;
}

void Transmission::speechWorker(ATCManager* history, VoiceManager* voices, bool voicesAvailable) {
    setThreadName("QuillonSpeech");
    Cancellation::Scope cancellation(*m_pCancel);
    guardedVoid("speech worker", [&] {
        // The worker speaks nothing, but it still records the call and marks it complete below.
        if (!ATCTransmission && gSettings.UserTalks) return;  // the user says it himself
        if (gSettings.useExternalVoiceIntegration) {
            doExternalVoice(*history);
        } else if (voicesAvailable) {
            // A cancelled delay skips the speech but not the completion steps after the guard.
            if (millisecondDelay > 0 && !pause(millisecondDelay)) return;
            audioPath = voices->speak(ATCTransmission, m_text);
            if (audioPath.empty()) {
                sLogMsg("ERROR: No speech could be made for the transmission: %s", m_text.c_str());
            } else {
                radio::offer(*this);
                // Polls until the chatter thread clears playWave through played(), or until the
                // call is cancelled.
                while (playWave && pause(PLAYBACK_POLL_MS)) {
                }
            }
            if (!ATCTransmission) pause(PILOT_AFTER_CALL_MS);
        } else {
            // The simulator's speech is timed by its words: 5 words give 3000 ms.
            pause(static_cast<int64_t>(MS_PER_SPOKEN_WORD) * countWords(m_text));  // the simulator speaks it
        }
    }, true);

    millisecondDelay = 0;
    lastTransmissionTime = getElapsedMilliSeconds();
    // The copy has no worker pointer, so its destructor's wait() does nothing.
    Transmission record(*this);
    record.m_Complete = true;
    record.m_Active = false;
    if (history) history->addToHistory(record);
    radio::callEnded();
    // Last: once complete, the simulator thread may join and reuse the call.
    m_Complete = true;
    m_Active = false;
}

void Transmission::doExternalVoice(ATCManager& manager) {
    // Stale files go first so an old WAV is not taken for this call's audio.
    std::remove(m_ExternalVoiceWaveFile.c_str());
    std::remove(m_ExternalVoiceTextFile.c_str());
    if (millisecondDelay > 0 && !pause(millisecondDelay)) return;
    FILE* file = fopen(m_ExternalVoiceTextFile.c_str(), "w");
    if (!file) {
        sMsgBox("Error", "Unable to create the external voice file: %s", m_ExternalVoiceTextFile.c_str());
        return;
    }
    if (ATCTransmission) {
        const int frequency = getCurrentFrequency();
        // Each change of frequency between controller calls moves the calls to a new controller
        // number.
        if (frequency != manager.lastAtcFreq) {
            manager.lastAtcFreq = frequency;
            ++manager.atcControllerNumber;
        }
        fprintf(file, "Controller %d::%s\n", manager.atcControllerNumber.load(), m_text.c_str());
    } else {
        fprintf(file, "Pilot::%s\n", m_text.c_str());
    }
    fclose(file);

    constexpr int POLL_MS = 250;
    constexpr int POLLS = 120;
    bool found = fileExists(m_ExternalVoiceWaveFile);
    // Waits up to 120 polls 250 ms apart, about 30 s of plug-in time, and stops early on
    // cancellation.
    for (int poll = 0; !found && poll < POLLS; ++poll) {
        if (!pause(POLL_MS)) break;
        found = fileExists(m_ExternalVoiceWaveFile);
    }
    if (!found) {
        // A cancelled call ends silently without an error box.
        if (!m_pCancel->isCancelled()) {
            sMsgBox("Error", "The external voice system failed to create: %s. See log.txt for the transmission.",
                    m_ExternalVoiceWaveFile.c_str());
            sLogMsg("ERROR: The external voice system failed to create a WAV file for the text: %s", m_text.c_str());
        }
        std::remove(m_ExternalVoiceTextFile.c_str());
        return;
    }
    // The outside program may still be writing it.
    const bool settled = pause(POLL_MS);
    std::remove(m_ExternalVoiceTextFile.c_str());
    if (settled) {
        audioPath = m_ExternalVoiceWaveFile;
        radio::offer(*this);
        while (playWave && pause(PLAYBACK_POLL_MS)) {
        }
    }
    // The WAV is deleted after playing, after cancellation or after an unsettled wait alike.
    std::remove(m_ExternalVoiceWaveFile.c_str());
    if (!ATCTransmission) pause(PILOT_AFTER_CALL_MS);
}
