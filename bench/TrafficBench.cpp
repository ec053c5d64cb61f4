// One frame of the Traffic Global monitor with 500 AI aircraft around Boston
// Logan, 50 of them taxiing out towards a runway, next to reading the same
// per-frame arrays raw.
#include <benchmark/benchmark.h>

#include <vector>

#include "DataRefs.h"
#include "Settings.h"
#include "Sim.h"
#include "SimState.h"
#include "TrafficGlobal.h"
#include "common/Common.h"
#include "host/XplmData.h"
#include "nav/Airport.h"
#include "nav/Facility.h"
#include "speech/VoiceManager.h"
#include "traffic/TGManager.h"

namespace {

constexpr int AIRCRAFT = 500, TAXIING = 50;

// Tuned to Logan's ground, with the add-on publishing 500 aircraft.
TGManager* trafficWorld() {
    static const bool host = [] {
        sim::useScratchHost("quillon-bench-traffic");
        initCommon("Quillon");
        return true;
    }();
    (void)host;
    gSettings.useTrafficGlobal = true;
    cAirport::removeAllAirports();
    clearFacilities();
    cAirport airport;
    airport.icaoCode = "KBOS";
    airport.name = "Boston Logan Intl";
    airport.latitude = 42.3629;
    airport.longtitude = -71.0064;
    airport.frequencies = {{121900, "Gnd", "BOSTON GND"}, {128800, "Twr", "BOSTON TWR"}};
    const struct {
        const char* number;
        double lat, lon;
    } ends[] = {{"04R", 42.35107249, -71.01183012}, {"22L", 42.37691354, -70.99932612},
                {"09", 42.35576765, -71.01292865},  {"27", 42.36023032, -70.98773848},
                {"15R", 42.37428432, -71.01792575}, {"33L", 42.35466419, -70.99162135}};
    for (const auto& end : ends) {
        cRunway runway;
        runway.number = end.number;
        runway.latitude = end.lat;
        runway.longitude = end.lon;
        airport.runways.push_back(runway);
    }
    cAirport::addAirport(airport, false);
    indexFacilities();
    sim::setDataRef("sim/flightmodel/position/latitude", -1, {"42.3629"});
    sim::setDataRef("sim/flightmodel/position/longitude", -1, {"-71.0064"});
    sim::setDataRef("sim/cockpit2/radios/actuators/com1_frequency_hz_833", -1, {"121900"});
    initSimState();
    sampleAircraftPosition();
    updateComs();

    sim::withdrawTrafficGlobal();
    sim::publishTrafficGlobal();
    auto& list = sim::trafficGlobal().aircraft;
    for (int i = 0; i < AIRCRAFT; ++i) {
        sim::AIAircraft aircraft;
        aircraft.key = 1000 + i;
        aircraft.airline = "BAW";
        aircraft.flightNumber = i;
        aircraft.tailNumber = "G-" + std::to_string(i);
        aircraft.source = "KBOS";
        aircraft.destination = "EGLL";
        aircraft.parking = "B" + std::to_string(i);
        aircraft.runway = ends[i % 6].number;
        // Taxiing aircraft are a kilometre short of their runway; the others are parked or flying.
        aircraft.phase = i < TAXIING ? TGManager::FP_TaxiOut : (i % 2 ? TGManager::FP_Parked : TGManager::FP_Cruise);
        aircraft.lat = ends[i % 6].lat - 0.01 + 0.00001 * i;
        aircraft.lon = ends[i % 6].lon;
        list.push_back(aircraft);
    }
    sim::layOutTrafficGlobal();
    getVoiceManager();
    TGManager::release();
    TGManager* manager = TGManager::getInstance();
    manager->processUpdates();
    manager->processUpdates();
    return manager;
}

// The voice manager goes too: it saves its file into the scratch plug-in folder while that still exists.
void finish() {
    TGManager::release();
    sim::withdrawTrafficGlobal();
    removeVoiceManager();
}

void BM_TrafficProcessUpdates(benchmark::State& state) {
    TGManager* manager = trafficWorld();
    if (!manager->hasVoices() || manager->activeTaxiOut.size() != TAXIING) state.SkipWithError("the world is not set up");
    for (auto _ : state) manager->processUpdates();
    finish();
}
BENCHMARK(BM_TrafficProcessUpdates)->Unit(benchmark::kMicrosecond);

// Two aircraft trade places every frame: the roster arrays are read again.
void BM_TrafficProcessUpdatesRosterChange(benchmark::State& state) {
    TGManager* manager = trafficWorld();
    auto& keys = sim::trafficGlobal().ints["trafficglobal/ai/instance_key"];
    for (auto _ : state) {
        std::swap(keys[AIRCRAFT - 1], keys[AIRCRAFT - 2]);
        manager->processUpdates();
    }
    finish();
}
BENCHMARK(BM_TrafficProcessUpdatesRosterChange)->Unit(benchmark::kMicrosecond);

// The reference: the same five per-frame arrays read raw into buffers that exist already.
void BM_TrafficRawArrayReads(benchmark::State& state) {
    trafficWorld();  // the same world, so that the arrays read are the same
    XPLMDataRef keys = XPLMFindDataRef("trafficglobal/ai/instance_key");
    XPLMDataRef phases = XPLMFindDataRef("trafficglobal/ai/flight_phase");
    XPLMDataRef doubles[] = {XPLMFindDataRef("trafficglobal/ai/position_lat"),
                             XPLMFindDataRef("trafficglobal/ai/position_long"),
                             XPLMFindDataRef("trafficglobal/ai/position_elev")};
    std::vector<int> ints(AIRCRAFT);
    std::vector<double> values(AIRCRAFT);
    for (auto _ : state) {
        const int count = XPLMGetDatavi(keys, nullptr, 0, 0);
        benchmark::DoNotOptimize(XPLMGetDatavi(keys, ints.data(), 0, count));
        benchmark::DoNotOptimize(XPLMGetDatavi(phases, ints.data(), 0, count));
        for (XPLMDataRef ref : doubles)
            benchmark::DoNotOptimize(XPLMGetDatab(ref, values.data(), 0, count * static_cast<int>(sizeof(double))));
        benchmark::ClobberMemory();
    }
    finish();
}
BENCHMARK(BM_TrafficRawArrayReads)->Unit(benchmark::kMicrosecond);

}  // namespace
