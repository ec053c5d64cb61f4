// One queued speech request: synthesised and decoded on a worker thread of
// its own, then played on the speech channel by the simulator thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "audio/wave.h"
#include "common/Cancellation.h"

class TTSBase;
class FlightPlan;
struct Facility;

struct WaveDataDeleter {
    void operator()(WaveData* wave) const { freeWaveData(wave); }
};

class TextToSpeech {
public:
    TextToSpeech() = default;
    TextToSpeech(std::string text, int voiceIndex, float delay, bool translateVoiceIndex,
                 Facility* pTrafficSpeechFacility = nullptr);
    // Cancels a running worker's service call or wait, joins it and frees the audio.
    ~TextToSpeech();
    TextToSpeech(const TextToSpeech&) = delete;
    TextToSpeech& operator=(const TextToSpeech&) = delete;

    // Starts the worker, which synthesises the text with voice `ttsIndex` of `service`.
    void loadWave(TTSBase* service, int ttsIndex);
    bool isLoading() const { return loadThread != nullptr; }
    bool isReadyToPlay() const { return loadComplete; }
    // Simulator thread, once ready: joins the worker and plays the audio, if any, on the speech
    // channel, or hands it to the radio's traffic queue for Traffic Global speech.
    void play();
    // The worker's body.
    static void load(TextToSpeech* request);

    // Fills the placeholders "{Airline}", "{Flight}", "{Origin}", "{Destination}",
    // "{Local12Hour}", "{Local24Hour}", "{AltitudeFeet}" and "{AltitudeMeters}",
    // in that order, from the plan (empty texts without one), the simulator's
    // local time and the aircraft's altitude. Simulator thread.
    void doFlightPlanReplacements(const FlightPlan* plan);
    // The time in words, e.g. "quarter past three PM" or "fourteen zero five";
    // std::invalid_argument for an hour outside 0..23 or a minute outside 0..59.
    static std::string timeToSpeech(int hour, int minute, bool use24hr);
    // The number with "," between groups of three digits: 1234567 gives "1,234,567".
    static std::string manualFormat(long long n);

    std::string text;
    int voiceIndex = -1;              // a speech index when translateVoiceIndex, else a voice index
    float delay = 0.0f;               // seconds from the start of synthesis before it may play
    bool translateVoiceIndex = true;
    Facility* pTrafficSpeechFacility = nullptr;  // Traffic Global speech: the facility carrying it; not owned
    std::unique_ptr<WaveData, WaveDataDeleter> waveData;  // written by the worker before loadComplete
    TTSBase* ttsEngine = nullptr;     // not owned
    std::unique_ptr<std::thread> loadThread;
    std::atomic<bool> loadComplete{false};
    Cancellation stop;  // the worker's service call and its wait end when cancelled
    int ttsIndex = 0;
    bool radio = false;  // spoken by a controller: processed into the radio voice after decoding
};
