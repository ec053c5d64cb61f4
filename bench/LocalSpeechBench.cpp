// Speech of a typical controller call (20 words) by each built-in voice:
// the time until its audio can play and the real-time factor, beside the
// flite program on the same text and voice, and what the radio voice adds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "Sim.h"
#include "audio/RadioVoice.h"
#include "audio/wave.h"
#include "common/ChildProcess.h"
#include "common/Common.h"
#include "speech/LocalSpeech.h"

namespace {

const char* const CALL =
    "Quillon 417, Boston Center, radar contact. Climb and maintain flight level 240, "
    "expect direct Kennebunk in ten miles.";
const char* const FLITE_NAMES[] = {"kal16", "awb", "rms", "slt"};

LocalSpeech& local() {
    static LocalSpeech* service = [] {
        sim::useScratchHost("quillon-bench");
        initCommon("Quillon");
        return new LocalSpeech("/nonexistent/espeak-ng");  // the built-in voices only
    }();
    return *service;
}

double seconds(const WaveData& wave) { return wave.size / 2.0 / wave.frequency; }

// Synthesis and decoding, as the speech worker does before anything plays.
void BM_LocalVoice(benchmark::State& state) {
    const std::string file = makePluginFileName("bench-tts.wav");
    double audio = 0;
    for (auto _ : state) {
        if (!local().createWaveFile(file, static_cast<int>(state.range(0)), CALL)) state.SkipWithError("no speech");
        WaveData* wave = loadWaveData(file.c_str());
        audio = seconds(*wave);
        freeWaveData(wave);
    }
    state.SetLabel(FLITE_NAMES[state.range(0)]);
    state.counters["audio_s"] = audio;
    state.counters["real_time_factor"] =
        benchmark::Counter(audio * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
    std::remove(file.c_str());
}
BENCHMARK(BM_LocalVoice)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Debian flite program, writing the same call with the same voice.
void BM_FliteProgram(benchmark::State& state) {
    const std::string file = makePluginFileName("bench-flite.wav");
    for (auto _ : state) {
        ChildProcessResult run =
            runChildProcess({"flite", "-voice", FLITE_NAMES[state.range(0)], "-t", CALL, "-o", file}, 30000);
        if (!run.started || run.exitStatus != 0) state.SkipWithError("flite is not installed");
    }
    state.SetLabel(FLITE_NAMES[state.range(0)]);
    std::remove(file.c_str());
}
BENCHMARK(BM_FliteProgram)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The radio voice applied to each voice's call.
void BM_RadioVoice(benchmark::State& state) {
    const std::string file = makePluginFileName("bench-radio.wav");
    local().createWaveFile(file, static_cast<int>(state.range(0)), CALL);
    WaveData* clean = loadWaveData(file.c_str());
    for (auto _ : state) {
        WaveData* wave = copyWaveData(clean);
        applyRadioVoice(*wave);
        freeWaveData(wave);
    }
    state.SetLabel(FLITE_NAMES[state.range(0)]);
    freeWaveData(clean);
    std::remove(file.c_str());
}
BENCHMARK(BM_RadioVoice)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
