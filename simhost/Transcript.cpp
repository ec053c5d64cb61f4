// "transcript.txt" in the output folder, written after the run: every call the
// plug-in said it speaks ("Generating speech for: ", logged with debug output
// on), with its simulator time and the COM1 frequency then tuned, so that a
// test and a person read the radio exchange.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DataRefs.h"
#include "Sim.h"

namespace sim {
namespace {

constexpr const char* SPEECH_MARK = "Generating speech for: ";
constexpr const char* COM1 = "sim/cockpit2/radios/actuators/com1_frequency_hz_833";

std::vector<std::pair<double, int>> gTuned;  // (simulator time, kHz) at each change

int tunedAt(double time) {
    int kHz = 0;
    for (const auto& [since, frequency] : gTuned)
        if (since <= time + 1e-9) kHz = frequency;
    return kHz;
}

Registrar registrar([] {
    registerStartHook([] { gTuned.clear(); });
    // After the timed steps and the path, before the flight loops speak.
    registerFrameHook(15, [] {
        if (!dataRefExists(COM1)) return;
        const int kHz = std::atoi(getDataRefText(COM1, -1).c_str());
        if (gTuned.empty() || gTuned.back().second != kHz) gTuned.emplace_back(Sim::get().simTime, kHz);
    });
    registerEndHook([] {
        Sim& sim = Sim::get();
        if (sim.outputFolder.empty()) return;
        FILE* file = fopen((sim.outputFolder + "transcript.txt").c_str(), "w");
        if (!file) return;
        for (const auto& line : sim.log) {
            const size_t at = line.text.find(SPEECH_MARK);
            if (at == std::string::npos) continue;
            const int kHz = tunedAt(line.simTime);
            fprintf(file, "%8.2f s  %3d.%03d  %s\n", line.simTime, kHz / 1000, kHz % 1000,
                    line.text.c_str() + at + strlen(SPEECH_MARK));
        }
        fclose(file);
    });
});

}  // namespace
}  // namespace sim
