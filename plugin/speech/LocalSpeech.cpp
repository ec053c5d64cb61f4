/*
 * Offers offline voices: four built-in Flite voices always, plus a fixed list of espeak-ng
 * languages when that program can be found. createWaveFile splits the text into sentences, speaks
 * each through the voice's engine into one 16-bit mono buffer at a single rate, and writes the
 * buffer as a WAV file. Flite runs in-process under a global lock. espeak-ng runs as one child
 * process per sentence; its WAV output gets its length patched and is then decoded. Both engines
 * check the current request's cancellation before each sentence.
 */
#include "LocalSpeech.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

#include "ServiceRequest.h"
#include "VoiceManager.h"
#include "audio/wave.h"
#include "common/Cancellation.h"
#include "common/ChildProcess.h"
#include "common/Common.h"

extern "C" {
#include <flite/flite.h>
cst_voice* register_cmu_us_kal16(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_slt(const char* voxdir);
}

namespace {

// Stored in Voice::engine. createWaveFile uses Flite only for this exact string and espeak-ng for
// any other.
const char* const FLITE = "flite";
const char* const ESPEAK = "espeak-ng";

struct FliteVoice {
    const char* id;
    const char* name;
    cst_voice* (*registerVoice)(const char*);
};

// These ids must match those that fliteVoice compares and that defaultRoles gives crew roles by.
const FliteVoice FLITE_VOICES[] = {
    {"cmu_us_kal16", "Kal", register_cmu_us_kal16},
    {"cmu_us_awb", "Alan", register_cmu_us_awb},
    {"cmu_us_rms", "Richard", register_cmu_us_rms},
    {"cmu_us_slt", "Sally", register_cmu_us_slt},
};

// espeak-ng's voices: its language code and the name shown for it.
struct EspeakVoice {
    const char* id;
    const char* language;
};

// The id is passed to espeak-ng after -v, and the language text becomes part of the shown voice
// name.
const EspeakVoice ESPEAK_VOICES[] = {
    {"en-gb", "English (Great Britain)"},
    {"en-gb-x-rp", "English (Received Pronunciation)"},
    {"en-gb-scotland", "English (Scotland)"},
    {"en-gb-x-gbclan", "English (Lancaster)"},
    {"en-gb-x-gbcwmd", "English (West Midlands)"},
    {"en-us", "English (United States)"},
    {"en-029", "English (Caribbean)"},
    {"fr-fr", "French (France)"},
    {"de", "German"},
    {"es", "Spanish (Spain)"},
    {"it", "Italian"},
    {"nl", "Dutch"},
    {"pt", "Portuguese (Portugal)"},
    {"pl", "Polish"},
    {"sv", "Swedish"},
    {"da", "Danish"},
    {"nb", "Norwegian"},
    {"cs", "Czech"},
    {"el", "Greek"},
};

// Flite keeps global state and its voices are not reentrant: one synthesis at a time.
std::mutex gFliteLock;

// Its only caller shown holds gFliteLock, which guards these statics. flite_init runs once, and
// each voice is registered on first use and reused afterwards. An unknown id gives nullptr.
cst_voice* fliteVoice(const std::string& id) {
    static bool initialised = false;
    static cst_voice* registered[sizeof FLITE_VOICES / sizeof FLITE_VOICES[0]] = {};
    if (!initialised) {
        flite_init();
        initialised = true;
    }
    for (size_t i = 0; i < sizeof FLITE_VOICES / sizeof FLITE_VOICES[0]; ++i) {
        if (id != FLITE_VOICES[i].id) continue;
        if (!registered[i]) registered[i] = FLITE_VOICES[i].registerVoice(nullptr);
        return registered[i];
    }
    return nullptr;
}

// The program's path, or empty when it is not there to be run.
std::string findProgram(const std::string& program) {
    if (program.empty()) return {};
    // A name containing a slash is checked as given, with no search.
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty PATH entry stands for the current folder, so PATH=:/usr/bin tries ./espeak-ng
        // first.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

void addVoice(TTSBase& service, const std::string& id, const std::string& engine, const std::string& language,
              const std::string& name) {
    Voice voice;
    voice.id = id;
    voice.engine = engine;
    voice.language = language;
    // A Flite voice is shown as, for example, Local - English (United States) - Kal. ttsIndex is
    // the position the voice takes in m_Voices.
    voice.m_Name = "Local - " + language + " - " + name;
    voice.ttsIndex = static_cast<int>(service.m_Voices.size());
    voice.pTTSEngine = &service;
    service.m_Voices.push_back(voice);
}

// Appends a decoded sound's mono samples; false when its rate differs from the first one's.
bool appendSamples(const WaveData& wave, std::vector<int16_t>& samples, int& rate) {
    // Only 16-bit mono is accepted. The first sound sets the rate, and a later sound at another
    // rate fails.
    if (wave.format != FORMAT_MONO16 || (rate != 0 && wave.frequency != rate)) return false;
    rate = wave.frequency;
    // size is in bytes: 2000 bytes give 1000 samples.
    const size_t count = static_cast<size_t>(wave.size) / 2;
    const size_t at = samples.size();
    samples.resize(at + count);
    memcpy(samples.data() + at, wave.data, count * 2);
    return true;
}

}  // namespace

std::vector<std::string> splitSentences(const std::string& text) {
    std::vector<std::string> sentences;
    std::string current;
    auto flush = [&] {
        // Pieces made only of spaces, tabs or line breaks are dropped, so blank lines add nothing.
        if (current.find_first_not_of(" \t\r\n") != std::string::npos) sentences.push_back(current);
        current.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A line break always ends a sentence and is not kept.
        if (c == '\n' || c == '\r') {
            flush();
            continue;
        }
        current += c;
        const bool end = c == '.' || c == '!' || c == '?' || c == ';';
        // A mark ends a sentence only before a space, a tab or the end of the text. "Climb to 2.5
        // now. Bye" gives "Climb to 2.5 now." and " Bye": the number stays whole and the leading
        // space is kept.
        if (end && (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\t')) flush();
    }
    flush();
    return sentences;
}

LocalSpeech::LocalSpeech() : LocalSpeech(ESPEAK) {}

LocalSpeech::LocalSpeech(const std::string& espeakProgram) {
    enabled = true;
    usesKey = false;
    // The Flite voices are added first, so their ttsIndex values are 0 to 3 whether or not
    // espeak-ng is found.
    for (const FliteVoice& voice : FLITE_VOICES) addVoice(*this, voice.id, FLITE, "English (United States)", voice.name);
    espeakCommand = findProgram(espeakProgram);
    if (espeakCommand.empty()) {
        sLogMsg("Local voices: %s is not installed; only the built-in voices are offered", espeakProgram.c_str());
        return;
    }
    // Every espeak-ng voice gets the same name part; the language tells them apart.
    for (const EspeakVoice& voice : ESPEAK_VOICES) addVoice(*this, voice.id, ESPEAK, voice.language, "espeak-ng");
}

VoiceSelection LocalSpeech::defaultRoles(const Voice& voice) {
    VoiceSelection roles;
    roles.key = VoiceManager::selectionKey(voice);
    // cmu_us_kal16 is the pilot, cmu_us_rms the copilot and cmu_us_slt the flight attendant.
    // cmu_us_awb and cmu_us_slt speak for ATC, and cmu_us_rms and cmu_us_awb for traffic pilots.
    // Any other voice, espeak-ng's included, gets only its key.
    if (voice.id == "cmu_us_kal16") roles.m_crewRole = CREW_PILOT;
    if (voice.id == "cmu_us_rms") roles.m_crewRole = CREW_COPILOT;
    if (voice.id == "cmu_us_slt") roles.m_crewRole = CREW_FLIGHT_ATTENDENT;
    roles.m_Atc = voice.id == "cmu_us_awb" || voice.id == "cmu_us_slt";
    roles.m_TrafficPilot = voice.id == "cmu_us_rms" || voice.id == "cmu_us_awb";
    return roles;
}

bool LocalSpeech::createWaveFile(const std::string& fileName, int voiceIndex, const std::string& text) {
    Request request;
    if (!takeRequest(voiceIndex, request)) return false;
    const std::vector<std::string> sentences = splitSentences(text);
    std::vector<int16_t> samples;
    int rate = 0;
    // Both synthesisers append to the same buffer and set rate from their first sentence.
    const bool spoken = request.voice.engine == FLITE ? synthesiseFlite(request.voice, sentences, samples, rate)
                                                      : synthesiseEspeak(request.voice, sentences, samples, rate);
    // An empty result, as for text of only spaces, which splitSentences turns into no sentences,
    // fails just like an engine error.
    if (!spoken || samples.empty()) {
        sLogMsg("ERROR: Local voice %s could not speak the text", request.voice.m_Name.c_str());
        return false;
    }
    if (!writeWaveFile(fileName, samples, rate)) {
        sLogMsg("ERROR: Unable to write %s", fileName.c_str());
        return false;
    }
    reportCharacterUsage(static_cast<int>(text.size()));
    return true;
}

bool LocalSpeech::synthesiseFlite(const Voice& voice, const std::vector<std::string>& sentences,
                                  std::vector<int16_t>& samples, int& rate) {
    // The lock is held for the whole text, so concurrent Flite requests are spoken one after
    // another.
    std::lock_guard<std::mutex> lock(gFliteLock);
    cst_voice* engine = fliteVoice(voice.id);
    if (!engine) return false;
    const Cancellation* cancellation = Cancellation::current();
    for (const std::string& sentence : sentences) {
        // A stop waits for one sentence at most.
        if (cancellation && cancellation->isCancelled()) return false;
        cst_wave* wave = flite_text_to_wave(sentence.c_str(), engine);
        if (!wave) return false;
        // Every sentence must be mono at the first sentence's rate, or the whole text fails.
        const bool fits = wave->num_channels == 1 && (rate == 0 || wave->sample_rate == rate);
        if (fits) {
            rate = wave->sample_rate;
            samples.insert(samples.end(), wave->samples, wave->samples + wave->num_samples);
        }
        // The wave is freed before a mismatch returns.
        delete_wave(wave);
        if (!fits) return false;
    }
    return true;
}

bool LocalSpeech::synthesiseEspeak(const Voice& voice, const std::vector<std::string>& sentences,
                                   std::vector<int16_t>& samples, int& rate) {
    // Returns false when espeak-ng was not found at construction.
    if (espeakCommand.empty()) return false;
    const Cancellation* cancellation = Cancellation::current();
    for (const std::string& sentence : sentences) {
        if (cancellation && cancellation->isCancelled()) return false;
        // "--" ends the options: a sentence starting with "-" is spoken, not read as one.
        ChildProcessResult run = runChildProcess({espeakCommand, "-v", voice.id, "--stdout", "--", sentence},
                                                 speechTimeouts().requestMilliseconds, cancellation);
        // A start failure, a timeout or a non-zero exit ends the whole text, not just this
        // sentence.
        if (!run.started || run.timedOut || run.exitStatus != 0) {
            sLogMsg("ERROR: %s did not speak (status %d%s)", ESPEAK, run.exitStatus, run.timedOut ? ", timed out" : "");
            return false;
        }
        // Writing to a pipe, the program cannot go back to fill in the length of
        // its samples; they are what follows the chunk header.
        const size_t data = run.output.find("data");
        // The chunk must start within the first 256 bytes and be followed by room for its size
        // field; otherwise the output is not taken as WAV.
        if (data == std::string::npos || data > 256 || run.output.size() < data + 8) {
            sLogMsg("ERROR: %s wrote no WAV audio", ESPEAK);
            return false;
        }
        // The length is everything after the chunk's four-byte name and four-byte size. An output
        // of 10044 bytes with the chunk at 36 gives 10000, written least significant byte first as
        // 0x10, 0x27, 0, 0.
        const uint32_t length = static_cast<uint32_t>(run.output.size() - data - 8);
        for (int i = 0; i < 4; ++i) run.output[data + 4 + static_cast<size_t>(i)] = static_cast<char>(length >> (8 * i));
        WaveData wave;
        snprintf(wave.path, sizeof wave.path, "%s", ESPEAK);
        unsigned char* bytes = static_cast<unsigned char*>(malloc(run.output.size() ? run.output.size() : 1));
        if (!bytes) return false;
        memcpy(bytes, run.output.data(), run.output.size());
        const bool read = readWave(bytes, run.output.size(), &wave);
        // Samples are appended only when the sound was read, and a format or rate mismatch ends
        // the text.
        const bool appended = read && appendSamples(wave, samples, rate);
        free(wave.data);
        if (!appended) return false;
    }
    return true;
}
