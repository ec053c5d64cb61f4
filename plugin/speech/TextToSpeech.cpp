/*
 * Runs one speech request's synthesis on a thread of its own. loadWave records the service and
 * voice and starts load. load has the service write an audio file, decodes it, optionally gives it
 * the radio voice, removes the file and then waits out the request's delay before raising
 * loadComplete. play, on the simulator thread, joins that worker and hands the decoded audio to
 * the traffic queue or the speech channel. The destructor cancels and joins a worker that is still
 * running.
 */
#include "TextToSpeech.h"

#include <cstdio>
#include <utility>

#include "Settings.h"
#include "TTSBase.h"
#include "audio/RadioVoice.h"
#include "audio/Sound.h"
#include "common/Guard.h"
#include "traffic/TrafficChatter.h"

TextToSpeech::TextToSpeech(std::string text, int voiceIndex, float delay, bool translateVoiceIndex,
                           Facility* pTrafficSpeechFacility)
    : text(std::move(text)),
      voiceIndex(voiceIndex),
      delay(delay),
      translateVoiceIndex(translateVoiceIndex),
      pTrafficSpeechFacility(pTrafficSpeechFacility) {}

TextToSpeech::~TextToSpeech() {
    if (!loadThread) return;
    // Ends the service call too: nobody waits for its answer any more.
    stop.cancel();
    loadThread->join();
}

void TextToSpeech::loadWave(TTSBase* service, int index) {
    ttsEngine = service;
    ttsIndex = index;
    loadComplete = false;
    loadThread = std::make_unique<std::thread>(load, this);
}

void TextToSpeech::load(TextToSpeech* request) {
    setThreadName("QuillonSpeech");
    Cancellation::Scope cancellable(request->stop);
    // The deadline is fixed before synthesis starts, so the delay counts from the service call.
    // With delay 2.5 and a synthesis taking 1 s, the worker waits about 1.5 s more; a synthesis
    // longer than the delay adds no wait.
    const int64_t start = getElapsedMilliSeconds() + static_cast<int64_t>(1000.0f * request->delay);
    guardedVoid("speech synthesis", [request] {
        const std::string file = makePluginFileName(request->ttsEngine->usesWAV() ? "tts.wav" : "tts.mp3");
        if (request->ttsEngine->createWaveFile(file, request->ttsIndex, request->text)) {
            std::unique_ptr<WaveData, WaveDataDeleter> wave(loadWaveData(file.c_str()));
            if (wave->data && wave->format != 0) {
                if (request->radio) applyRadioVoice(*wave);
                request->waveData = std::move(wave);
            }
        }
        // The file is removed whether synthesis and decoding succeeded or not.
        std::remove(file.c_str());
    });
    // Waits in short steps so that a cancel from the destructor ends the wait promptly.
    while (getElapsedMilliSeconds() < start && !request->stop.isCancelled())
        std::this_thread::sleep_for(scaledDuration(10));
    // Set last, after waveData is written, so isReadyToPlay means the audio, or its absence, is
    // final.
    request->loadComplete = true;
}

void TextToSpeech::play() {
    if (loadThread) {
        // Joining first makes waveData the worker's final value; if play is called before the
        // request is ready, this blocks until the worker ends.
        loadThread->join();
        loadThread.reset();
    }
    if (!waveData) return;
    waveData->volume = gSettings.sapiVolume;
    // The traffic queue owns the audio from here: no copy is needed.
    if (pTrafficSpeechFacility) addTrafficAudio(waveData.release(), pTrafficSpeechFacility);
    else playSound(waveData.get(), TTS_SOURCE, false);
    // After the traffic hand-over waveData is already empty; otherwise this frees the audio given
    // to playSound.
    waveData.reset();
}
