// Traffic Global's arrays as a broken or hostile add-on might publish them:
// any contents and lengths, counts that change between two reads of a frame.
//
// The input is a list of records: a byte naming the array, a byte saying what
// to do, a little-endian 16-bit length and that many bytes of payload.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "Settings.h"
#include "SimState.h"
#include "TrafficGlobal.h"
#include "nav/Airport.h"
#include "nav/Facility.h"
#include "speech/VoiceManager.h"
#include "traffic/TGManager.h"

namespace {

const char* const kArrays[] = {
    "trafficglobal/ai/instance_key", "trafficglobal/ai/flight_phase",  "trafficglobal/ai/ai_type",
    "trafficglobal/ai/flight_num",   "trafficglobal/ai/runway",        "trafficglobal/ai/position_lat",
    "trafficglobal/ai/position_long", "trafficglobal/ai/position_elev", "trafficglobal/ai/aircraft_code",
    "trafficglobal/ai/airline_code", "trafficglobal/ai/tail_number",   "trafficglobal/ai/source_icao",
    "trafficglobal/ai/dest_icao",    "trafficglobal/ai/parking",
};
constexpr size_t kArrayCount = sizeof kArrays / sizeof kArrays[0];

void setUpWorld() {
    fuzzPluginFolder();
    gSettings.useTrafficGlobal = true;
    initSimState();
    sampleAircraftPosition();
    updateComs();
    cAirport airport;
    airport.icaoCode = "KBOS";
    airport.name = "Boston Logan Intl";
    airport.latitude = 42.3629;
    airport.longtitude = -71.0064;
    airport.frequencies = {{121900, "Gnd", "BOSTON GND"}, {128800, "Twr", "BOSTON TWR"}, {133000, "Dep", "BOSTON DEP"}};
    cRunway end;
    end.number = "04R";
    end.latitude = 42.35107249;
    end.longitude = -71.01183012;
    airport.runways.push_back(end);
    end.number = "22L";
    end.latitude = 42.37691354;
    end.longitude = -70.99932612;
    airport.runways.push_back(end);
    cAirport::addAirport(airport, false);
    indexFacilities();
    sim::publishTrafficGlobal();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (setUpWorld(), true);
    (void)ready;
    auto& arrays = sim::trafficGlobal();
    for (const char* name : kArrays) {
        arrays.ints[name].clear();
        arrays.bytes[name].clear();
    }
    arrays.reportedLengths.clear();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> betweenReads;

    size_t at = 0;
    while (at + 4 <= size) {
        const std::string name = kArrays[data[at] % kArrayCount];
        const uint8_t action = data[at + 1] % 4;
        size_t length = static_cast<size_t>(data[at + 2]) | static_cast<size_t>(data[at + 3]) << 8;
        at += 4;
        length = std::min(length, size - at);
        std::vector<uint8_t> payload(data + at, data + at + length);
        at += length;
        switch (action) {
            case 0: {  // ints, on int arrays; bytes elsewhere
                std::vector<int> values(payload.size() / sizeof(int));
                if (!values.empty()) memcpy(values.data(), payload.data(), values.size() * sizeof(int));
                arrays.ints[name] = values;
                arrays.bytes[name] = payload;
                break;
            }
            case 1: {  // a length query that lies
                int length = 0;
                if (!payload.empty()) memcpy(&length, payload.data(), std::min(payload.size(), sizeof length));
                arrays.reportedLengths[name] = length;
                break;
            }
            default:  // new contents once the monitor starts reading this frame
                betweenReads.emplace_back(name, payload);
                break;
        }
    }
    arrays.beforeRead = [&arrays, &betweenReads](const std::string& name) {
        for (auto& [target, payload] : betweenReads) {
            if (target != name) continue;
            std::vector<int> values(payload.size() / sizeof(int));
            if (!values.empty()) memcpy(values.data(), payload.data(), values.size() * sizeof(int));
            arrays.ints[name].swap(values);
            arrays.bytes[name].swap(payload);
        }
    };

    TGManager* manager = TGManager::getInstance();
    for (int frame = 0; frame < 3; ++frame) {
        manager->processUpdates();
        // Every aircraft moves on a phase, so that exchanges are made.
        for (int& phase : arrays.ints["trafficglobal/ai/flight_phase"])
            phase = static_cast<int>((static_cast<unsigned>(phase) + 1u) % 14u) - 1;
    }
    arrays.beforeRead = nullptr;
    auto& queue = getVoiceManager()->speechQueue;
    while (!queue.empty()) queue.pop();
    // The contexts are kept for the life of the plug-in: start each input afresh.
    TGManager::release();
    return 0;
}
