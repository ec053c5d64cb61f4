// simhost: a stand-in for the simulator that loads one plug-in, runs a
// scenario against it in real time and reports what the scenario expected.
//
//   simhost --sim <folder> [--scenario <file>] [options]
//
// Exit status: 0 when every expectation held, 1 when one failed, 2 when the
// plug-in or the scenario could not be loaded.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "PluginLoader.h"
#include "Scenario.h"
#include "Sim.h"

namespace {

// The scenario file and plug-in path chosen on the command line. Each stays empty when its option
// is not given, and main treats empty as "not requested".
std::string gScenario;
std::string gPlugin;

// Each option pairs a name and a value placeholder (empty for a flag) with help text and a
// callback. parseOptions matches the name and calls the callback; usage prints the name,
// placeholder and help.
sim::Registrar registrar([] {
    using sim::Sim;
    sim::registerOption({"--sim", "<folder>", "the simulator folder (required)",
                         [](const std::string& v) { Sim::get().simFolder = v; }});
    sim::registerOption({"--scenario", "<file>", "the scenario to run", [](const std::string& v) { gScenario = v; }});
    sim::registerOption({"--plugin", "<file.xpl>", "load this plug-in instead of searching Resources/plugins",
                         [](const std::string& v) { gPlugin = v; }});
    sim::registerOption({"--output", "<folder>", "where recordings go (default <sim>/Output/simhost)",
                         [](const std::string& v) { Sim::get().outputFolder = v; }});
    sim::registerOption({"--rate", "<hz>", "frames per second (default 30)",
                         [](const std::string& v) { Sim::get().frameRate = sim::toDouble(v, "--rate"); }});
    sim::registerOption({"--duration", "<seconds>", "run this long unless the scenario ends it (default 5)",
                         [](const std::string& v) { Sim::get().endTime = sim::toDouble(v, "--duration"); }});
    sim::registerOption({"--fast", "", "do not pace frames in real time",
                         [](const std::string&) { Sim::get().realTime = false; }});
    sim::registerOption({"--speed", "<factor>",
                         "run simulator time this many times faster than the wall clock; the plug-in is told "
                         "through QUILLON_TIME_SCALE so that its own clock and pauses keep pace",
                         [](const std::string& v) {
                             // The callback sets the environment variable while options are
                             // parsed, which is before main loads the plug-in. A non-positive
                             // factor throws, and parseOptions turns that throw into a usage
                             // error.
                             Sim::get().speed = sim::toDouble(v, "--speed");
                             if (Sim::get().speed <= 0) throw std::runtime_error("--speed must be positive");
                             setenv("QUILLON_TIME_SCALE", v.c_str(), 1);
                         }});
    sim::registerOption({"--seed", "<number>",
                         "fix the plug-in's random draws (greetings, squawk codes, voices, pauses) through "
                         "QUILLON_RANDOM_SEED, so that runs replay the same transcript",
                         [](const std::string& v) {
                             // The result is discarded: this call only checks that the text is a
                             // number before that same text is passed on unchanged.
                             sim::toInt(v, "--seed");
                             setenv("QUILLON_RANDOM_SEED", v.c_str(), 1);
                         }});
    sim::registerOption({"--verbose", "", "echo the log to standard output",
                         [](const std::string&) { Sim::get().verbose = true; }});
});

// The name and placeholder are padded together to 28 columns, so the help texts line up.
void usage() {
    fprintf(stderr, "usage: simhost --sim <folder> [options]\n\noptions:\n");
    for (const auto& option : sim::options())
        fprintf(stderr, "  %-28s %s\n", (option.name + " " + option.value).c_str(), option.help.c_str());
    fprintf(stderr, "\nscenario steps ('at <seconds> <step>' or, without 'at', before the start):\n");
    for (const auto& step : sim::steps()) fprintf(stderr, "  %s\n", step.second.usage.c_str());
    fprintf(stderr,
            "\nreactions, one sequence in file order, each waiting from the moment the one before it went:\n"
            "  when log \"<regex>\" [<step>]: a log line written since then matches\n"
            "  when widget \"<window>\" \"<label>\" [<step>]: the widget is drawn once a click then has been released\n"
            "  after <seconds> [<step>]: that much simulator time has passed since then\n");
}

// A flag consumes only its own argument; an option with a value also consumes the next one, so
// "--rate 60" advances i past "60". A repeated option applies again, and the later value wins. An
// unknown name, a missing value or a throwing callback ends parsing with false.
bool parseOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const sim::Option* found = nullptr;
        for (const auto& option : sim::options())
            if (option.name == argv[i]) found = &option;
        if (!found) {
            fprintf(stderr, "simhost: unknown option %s\n", argv[i]);
            return false;
        }
        std::string value;
        if (!found->value.empty()) {
            if (++i >= argc) {
                fprintf(stderr, "simhost: %s needs a value\n", found->name.c_str());
                return false;
            }
            value = argv[i];
        }
        try {
            found->apply(value);
        } catch (const std::exception& e) {
            fprintf(stderr, "simhost: %s\n", e.what());
            return false;
        }
    }
    return true;
}

// An empty path stays empty, so it is never turned into the root "/".
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Creates every prefix that ends at a slash, so "/a/b/" makes "/a" and then "/a/b". The search
// starts at index 1 so that a leading "/" gives no empty prefix. Errors from mkdir are ignored, so
// folders that already exist are fine.
void makeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
}

}  // namespace

int main(int argc, char** argv) {
    sim::Sim& sim = sim::Sim::get();
    // Without --sim there is no folder to work in, so this counts as a load failure: status 2.
    if (!parseOptions(argc, argv) || sim.simFolder.empty()) {
        usage();
        return 2;
    }
    sim.simFolder = withSlash(sim.simFolder);
    // The sim folder is given its trailing slash first, so the default output folder and the file
    // names below can be joined by plain concatenation.
    sim.outputFolder = withSlash(sim.outputFolder.empty() ? sim.simFolder + "Output/simhost" : sim.outputFolder);
    makeFolders(sim.outputFolder);
    // These files are cleared first so that a run never reports log lines or sounds left behind by
    // an earlier run.
    remove((sim.simFolder + "Log.txt").c_str());
    remove((sim.outputFolder + "sound-events.txt").c_str());
    remove((sim.outputFolder + "spoken.txt").c_str());

    // A bad scenario exits with status 2 before any plug-in is looked for or loaded.
    if (!gScenario.empty() && !sim::loadScenario(gScenario)) return 2;
    const std::string plugin = gPlugin.empty() ? sim::findPlugin() : gPlugin;
    if (plugin.empty()) {
        fprintf(stderr, "simhost: no plug-in under %sResources/plugins/*/lin_x64/\n", sim.simFolder.c_str());
        return 2;
    }
    // Start hooks run before the plug-in loads. Any failure they record ends the run with 1, not
    // 2.
    sim::runStartHooks();
    if (sim.failures) return 1;
    if (!sim::loadPlugin(plugin)) return 2;
    // A plug-in that fails to start is still stopped before exiting.
    if (!sim::startPlugin()) {
        sim::stopPlugin();
        return 2;
    }

    const auto wallStart = std::chrono::steady_clock::now();
    // The time is derived from the frame count, not summed, so it cannot drift. The 1e-9 margin
    // keeps a rounding error from adding a frame: 5 s at 30 Hz runs exactly 150 frames.
    while (sim.simTime < sim.endTime - 1e-9) {
        sim::runFrame();
        ++sim.frame;
        sim.simTime = static_cast<double>(sim.frame) / sim.frameRate;
        // The loop sleeps until an absolute wall-clock target, so one late frame does not delay
        // the rest. With --speed 2, the 150th frame is due 2.5 s after the start.
        if (sim.realTime)
            std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(sim.simTime / sim.speed));
    }
    // The plug-in is stopped before the end hooks run, so the hooks see everything it wrote.
    sim::stopPlugin();
    sim::runEndHooks();
    printf("simhost: %lld frames, %.1f s simulated; log in %sLog.txt\n", static_cast<long long>(sim.frame),
           sim.simTime, sim.simFolder.c_str());
    if (sim.failures) {
        printf("simhost: %d expectation(s) failed\n", sim.failures);
        return 1;
    }
    return 0;
}
