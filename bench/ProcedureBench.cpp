// Reading a big hub's procedures: populateProcedures and findNavAids on a
// generated CIFP file of about 1 MB and 15,000 lines, beside a plain line read
// of the same file. The host's navaid lookups are counted and timed around
// each call (the linker wraps them), so that the plug-in's own share, the
// total minus the lookups, shows on its own; and once more with the searches
// answered from memory, which times the own share without the clocks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <tuple>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "NavDatabase.h"
#include "host/XplmNavigation.h"
#include "nav/Airport.h"

namespace {

// Counts and total time of the host's navaid lookups, gathered only while `on` is set, so that
// work outside the timed region is left out of the figures.
struct LookupClock {
    bool on = false;
    long finds = 0;  // XPLMFindNavAid
    long infos = 0;  // XPLMGetNavAidInfo
    std::chrono::nanoseconds spent{0};
};
// Shared by both wrappers; BM_PopulateProceduresAndNavAids resets it before its loop and reads it
// afterwards.
LookupClock gLookups;

// Searches answered from memory once recorded, so that the plug-in's own work can be timed alone.
enum class Replay { OFF, RECORD, ANSWER };
// OFF passes searches to the host; RECORD passes them and stores each answer; ANSWER returns
// stored answers without calling the host.
Replay gReplay = Replay::OFF;
// Keyed by name, id, latitude, longitude and types; a null string becomes "" and a null coordinate
// 0, and the frequency argument is not part of the key.
std::map<std::tuple<std::string, std::string, float, float, XPLMNavType>, XPLMNavRef> gAnswers;

// Without `on` the call runs with no clock and no count; otherwise its steady_clock duration is
// added to `spent` and `calls` is incremented.
template <typename Call>
auto timed(long& calls, Call call) {
    if (!gLookups.on) return call();
    const auto start = std::chrono::steady_clock::now();
    auto result = call();
    gLookups.spent += std::chrono::steady_clock::now() - start;
    ++calls;
    return result;
}

}  // namespace

extern "C" {
// With the linker's --wrap option, calls to XPLMFindNavAid and XPLMGetNavAidInfo land in the
// __wrap_ functions, and these __real_ names reach the host's own functions.
XPLMNavRef __real_XPLMFindNavAid(const char*, const char*, float*, float*, int*, XPLMNavType);
void __real_XPLMGetNavAidInfo(XPLMNavRef, XPLMNavType*, float*, float*, float*, int*, float*, char*, char*, char*);

XPLMNavRef __wrap_XPLMFindNavAid(const char* name, const char* id, float* lat, float* lon, int* frequency,
                                 XPLMNavType types) {
    if (gReplay == Replay::OFF)
        return timed(gLookups.finds, [&] { return __real_XPLMFindNavAid(name, id, lat, lon, frequency, types); });
    const auto key = std::make_tuple(std::string(name ? name : ""), std::string(id ? id : ""), lat ? *lat : 0.0f,
                                     lon ? *lon : 0.0f, types);
    // In RECORD mode a repeated search overwrites its earlier answer. In ANSWER mode `at` throws
    // std::out_of_range for any search that the recording pass never made.
    if (gReplay == Replay::RECORD) return gAnswers[key] = __real_XPLMFindNavAid(name, id, lat, lon, frequency, types);
    return gAnswers.at(key);
}

// Info lookups are not replayed: in every mode they reach the host, and are timed whenever `on` is
// set.
void __wrap_XPLMGetNavAidInfo(XPLMNavRef ref, XPLMNavType* type, float* lat, float* lon, float* height,
                              int* frequency, float* heading, char* id, char* name, char* region) {
    // The lambda returns 0 only because `timed` stores and returns the call's result.
    timed(gLookups.infos, [&] {
        __real_XPLMGetNavAidInfo(ref, type, lat, lon, height, frequency, heading, id, name, region);
        return 0;
    });
}
}

namespace {

// Six runways with two ends each, twelve ends in all; they give the ILS entries, the approaches
// and the airport's runway ends.
const char* const ENDS[][2] = {{"04L", "22R"}, {"04R", "22L"}, {"09", "27"}, {"15L", "33R"}, {"15R", "33L"}, {"14", "32"}};
constexpr double LAT = 42.36, LON = -71.0;

// Linear congruential generator with a fixed seed, so every process writes the same file. next
// returns the state shifted right by 8 bits, modulo `range`.
struct Generator {
    unsigned state = 12345;
    unsigned next(unsigned range) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    }
    // Names F1000 to F3999, exactly the fixes written to earth_fix.dat.
    std::string fix() { return "F" + std::to_string(1000 + next(3000)); }
};

std::string leg(const char* kind, int sequence, const char* route, const std::string& name,
                const std::string& transition, const std::string& fix, const char* pathTerm) {
    // snprintf truncates a line that would exceed 199 characters; an empty fix becomes five
    // spaces.
    char text[200];
    snprintf(text, sizeof text, "%s:%03d,%s,%s,%s,%s,K6,P,C,E   , ,   ,%s, , , , , , ,0400,+,05000,18000, , , ,0,N,S;\n",
             kind, sequence, route, name.c_str(), transition.c_str(), fix.empty() ? "     " : fix.c_str(), pathTerm);
    return text;
}

// The simulator folder with the fixes, the runways' ILS and the airport KBIG with its CIFP file.
const std::string& bigHubFile() {
    // Built once per process; every benchmark in this file reuses the world and the file.
    static const std::string path = [] {
        // The scratch simulator folder, removed at exit.
        const std::string& plugin = worldPluginFolder();
        // The simulator folder is the plug-in folder's path up to "Resources/plugins/".
        const std::string folder = plugin.substr(0, plugin.find("Resources/plugins/"));
        std::filesystem::create_directories(folder + "Resources/default data/CIFP");
        sim::Sim::get().simFolder = folder;
        // The navigation database is reset before the data files are written; the search on the
        // last line of this lambda reads them in.
        sim::resetNavDatabase();
        Generator random;
        {
            std::ofstream fixes(folder + "Resources/default data/earth_fix.dat");
            fixes << "I\n1200 Version - generated\n";
            // next(2000) / 1000.0 lies between 0 and 1.999, so each fix falls within about a
            // degree of the hub.
            for (int i = 1000; i < 4000; ++i)
                fixes << LAT - 1 + random.next(2000) / 1000.0 << " " << LON - 1 + random.next(2000) / 1000.0 << " F"
                      << i << " ENRT K6 2 F" << i << "\n";
            fixes << "99\n";
            std::ofstream nav(folder + "Resources/default data/earth_nav.dat");
            nav << "I\n1200 Version - generated\n";
            for (const auto& pair : ENDS)
                for (const char* end : pair)
                    nav << "4 " << LAT << " " << LON << " 20 11030 18 40.0 I" << end << " KBIG K6 " << end
                        << " ILS-cat-I\n";
            nav << "99\n";
        }
        std::string text;
        // Each SID has 5 × 4 runway-transition legs, 5 common legs and 6 × 6 en-route legs: 61
        // lines, 3660 for all 60.
        for (int sid = 0; sid < 60; ++sid) {
            const std::string name = "DEP" + std::to_string(10 + sid) + "A";
            for (const char* transition : {"RW04B", "RW22B", "RW09", "RW27", "RW33L"}) {
                text += leg("SID", 10, "1", name, transition, "", "VA");
                text += leg("SID", 20, "1", name, transition, "", "VM");
                text += leg("SID", 30, "1", name, transition, random.fix(), "DF");
                text += leg("SID", 40, "1", name, transition, random.fix(), "TF");
            }
            for (int i = 0; i < 5; ++i) text += leg("SID", 10 * i + 10, "2", name, "ALL", random.fix(), "TF");
            for (int t = 0; t < 6; ++t) {
                const std::string transition = random.fix();
                for (int i = 0; i < 6; ++i) text += leg("SID", 10 * i + 10, "3", name, transition, random.fix(), "TF");
            }
        }
        // Each STAR has 36 transition legs, 6 common legs and 4 × 5 runway legs: 62 lines, 3720 in
        // all.
        for (int star = 0; star < 60; ++star) {
            const std::string name = "ARR" + std::to_string(10 + star) + "B";
            for (int t = 0; t < 6; ++t) {
                const std::string transition = random.fix();
                for (int i = 0; i < 6; ++i) text += leg("STAR", 10 * i + 10, "1", name, transition, random.fix(), "TF");
            }
            for (int i = 0; i < 5; ++i) text += leg("STAR", 10 * i + 10, "2", name, "ALL", random.fix(), "TF");
            text += leg("STAR", 60, "2", name, "ALL", "KBIG", "FM");
            for (const char* transition : {"RW04B", "RW22B", "RW15B", "RW33B"})
                for (int i = 0; i < 5; ++i) text += leg("STAR", 10 * i + 10, "4", name, transition, random.fix(), "TF");
        }
        for (const auto& pair : ENDS)
            for (const char* end : pair)
                for (const char* route : {"I", "R", "R", "L", "S"}) {
                    const std::string id = std::string(route) + end + (route[0] == 'R' ? "Y" : "");
                    // Each approach has 12 transition lines, 6 on its own route and 4 on route
                    // "Z": 22 lines, 1320 for the 60 approaches.
                    for (int t = 0; t < 3; ++t)
                        for (int i = 0; i < 4; ++i) text += leg("APPCH", 10 * i + 10, "A", id, random.fix(), random.fix(), "TF");
                    for (int i = 0; i < 6; ++i) text += leg("APPCH", 10 * i + 10, route, id, " ", random.fix(), "TF");
                    for (int i = 0; i < 4; ++i) text += leg("APPCH", 10 * i + 70, "Z", id, " ", random.fix(), "TF");
                }
        int lines = 0;
        for (char c : text) lines += c == '\n';
        // The procedure lines total 8700, so 6300 PRDAT lines pad the file to 15000; a file
        // already that long would get none.
        for (int i = 0; lines < 15000; ++i, ++lines)
            text += "PRDAT:" + std::to_string(i) + ",1,1,000000000,W00000000,000000000,W00000000,0000,0000,0;\n";
        const std::string file = folder + "Resources/default data/CIFP/KBIG.dat";
        std::ofstream(file) << text;

        cAirport airport;
        airport.icaoCode = "KBIG";
        airport.latitude = LAT;
        airport.longtitude = LON;
        double offset = 0;
        // The twelve runway ends are spread 0.004 degrees apart, from the centre out to 0.044
        // degrees.
        for (const auto& pair : ENDS)
            for (const char* number : pair) {
                cRunway end;
                end.number = number;
                end.latitude = LAT + offset;
                end.longitude = LON - offset;
                offset += 0.004;
                airport.runways.push_back(end);
            }
        cAirport::addAirport(airport, true);
        // Runs before `on` is set, so this load is never counted.
        XPLMFindNavAid(nullptr, "F1000", nullptr, nullptr, nullptr, xplm_Nav_Fix);  // reads the database
        return file;
    }();
    return path;
}

// A line longer than 5001 characters would be counted more than once by fgets.
void BM_Reference_ReadLines(benchmark::State& state) {
    const std::string& file = bigHubFile();
    char line[5002];
    for (auto _ : state) {
        FILE* in = fopen(file.c_str(), "rb");
        long count = 0;
        while (fgets(line, sizeof line, in)) ++count;
        fclose(in);
        benchmark::DoNotOptimize(count);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_Reference_ReadLines)->Unit(benchmark::kMillisecond);

void BM_PopulateProceduresAndNavAids(benchmark::State& state) {
    bigHubFile();
    cAirport& airport = *cAirport::getAirport("KBIG");
    gLookups = LookupClock();
    std::chrono::nanoseconds total{0};
    for (auto _ : state) {
        // Cleared before every run, so no iteration starts from the state the one before it left.
        airport.proceduresCached = false;
        gLookups.on = true;
        const auto start = std::chrono::steady_clock::now();
        airport.populateProcedures();
        airport.findNavAids();
        total += std::chrono::steady_clock::now() - start;
        gLookups.on = false;
    }
    // Every counter is averaged over the iterations; own_ms is the total minus the host share, for
    // example 12 ms total with 4 ms of lookups gives 8 ms.
    const double runs = static_cast<double>(state.iterations());
    const auto ms = [runs](std::chrono::nanoseconds time) {
        return std::chrono::duration<double, std::milli>(time).count() / runs;
    };
    state.counters["finds"] = static_cast<double>(gLookups.finds) / runs;
    state.counters["infos"] = static_cast<double>(gLookups.infos) / runs;
    state.counters["host_ms"] = ms(gLookups.spent);
    state.counters["own_ms"] = ms(total) - ms(gLookups.spent);
    size_t procedures = 0;
    // Counted from the runway ends after the last iteration.
    for (const cRunway& end : airport.runways) procedures += end.procedures.size();
    state.counters["procedures"] = static_cast<double>(procedures);
}
BENCHMARK(BM_PopulateProceduresAndNavAids)->Unit(benchmark::kMillisecond);

// The same with the navigation searches answered from memory: the plug-in's own work alone.
void BM_PopulateProceduresAndNavAids_SearchesReplayed(benchmark::State& state) {
    bigHubFile();
    cAirport& airport = *cAirport::getAirport("KBIG");
    // One untimed pass records every search that these calls make, so the timed loop can answer
    // all of them.
    gReplay = Replay::RECORD;
    airport.proceduresCached = false;
    airport.populateProcedures();
    airport.findNavAids();
    gReplay = Replay::ANSWER;
    for (auto _ : state) {
        airport.proceduresCached = false;
        airport.populateProcedures();
        airport.findNavAids();
    }
    // Back to OFF, so that later benchmarks in the same process reach the host.
    gReplay = Replay::OFF;
}
BENCHMARK(BM_PopulateProceduresAndNavAids_SearchesReplayed)->Unit(benchmark::kMillisecond);

}  // namespace
