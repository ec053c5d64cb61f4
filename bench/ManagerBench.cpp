// Zuruvo ZEV's step runs every frame of every flight: timed on a filed flight
// at Boston Logan idle en route, and in the states whose call is composed
// again every frame, beside a raw dataref read.
#include <benchmark/benchmark.h>

#include <string>

#include "AircraftPlacement.h"
#include "DataRefs.h"
#include "Settings.h"
#include "Sim.h"
#include "SimState.h"
#include "atc/ATCManager.h"
#include "common/CLocale.h"
#include "common/Common.h"
#include "host/Xplm.h"
#include "nav/AirportDatabase.h"
#include "panels/MsgBox.h"

namespace {

// An IFR plan from Boston Logan to Providence, filed at Terminal B, with
// `call` waiting in `phase`.
ATCManager* filedAtLogan(ATCManager::FlightPhase phase, TransmisionType call, int tunedKHz) {
    sim::useScratchHost("quillon-bench");
    initCommon("Quillon");
    gSettings = Settings();
    initSimState();
    getMsgBoxManager();
    cAirport::removeAllAirports();
    processAirportFile(std::string(DEMO_WORLD) + "/Resources/default scenery/default apt dat/Earth nav data/apt.dat");
    sim::Sim::get().aircraftPath = "Aircraft/Bench/Plane/Plane.acf";
    setDataRefText("sim/cockpit2/clock_timer/local_time_hours", "0");
    setDataRefText("sim/cockpit2/radios/actuators/com1_frequency_hz_833", std::to_string(tunedKHz));
    placeAircraft(42.36139238, -71.01965621, 20, true);
    ATCManager* manager = ATCManager::getInstance();
    manager->chooseOrigin("KBOS");
    manager->chooseDestination("KPVD");
    manager->type = IFR;
    manager->airline_type = "C172";
    manager->flight_tailnumber = "N123AB";
    manager->pushBack = true;
    manager->fileFlightPlan();
    manager->assignedDepartureFrequency = cFrequency(133000, "Dep", "BOSTON DEP");
    manager->m_Phase = phase;
    manager->m_NextTransmission.m_type = call;
    manager->processPhase();  // the facility lists are filled on the first step
    return manager;
}

void tearDown() {
    ATCManager::removeInstance();
    removeMsgBoxManager();
    cAirport::removeAllAirports();
}

void stepEveryFrame(benchmark::State& state, ATCManager* manager) {
    for (auto _ : state) manager->processPhase();
    benchmark::DoNotOptimize(manager->m_NextTransmission.m_text);
    tearDown();
}

}  // namespace

static void BM_ProcessPhase_EnrouteIdle(benchmark::State& state) {
    ATCManager* manager = filedAtLogan(ATCManager::ENROUTE, NO_TRANSMISSION, 133000);
    placeAircraft(42.0, -71.2, 6000, false);
    stepEveryFrame(state, manager);
}
BENCHMARK(BM_ProcessPhase_EnrouteIdle);

// The push-back request names the gate nearest to the aircraft, searched every frame.
static void BM_ProcessPhase_PushBackRequest(benchmark::State& state) {
    stepEveryFrame(state, filedAtLogan(ATCManager::REQUEST_TAXI, REQUEST_DEPARTURE_PUSHBACK, 121900));
}
BENCHMARK(BM_ProcessPhase_PushBackRequest);

// The hand-off to departure waits for the aircraft to climb 500 ft above the field.
static void BM_ProcessPhase_TakeOffHandOffBelow500Feet(benchmark::State& state) {
    ATCManager* manager = filedAtLogan(ATCManager::TAKEOFF, TAKEOFF_HANDOFF, 132220);
    placeAircraft(42.37, -71.0, 300, false);
    stepEveryFrame(state, manager);
}
BENCHMARK(BM_ProcessPhase_TakeOffHandOffBelow500Feet);

// The check-in's altitude follows the climb until the pilot speaks it.
static void BM_ProcessPhase_DepartureCheckIn(benchmark::State& state) {
    ATCManager* manager = filedAtLogan(ATCManager::DEPARTURE, DEPARTURE_CHECKIN, 133000);
    placeAircraft(42.40, -71.0, 2500, false);
    stepEveryFrame(state, manager);
}
BENCHMARK(BM_ProcessPhase_DepartureCheckIn);

static void BM_Reference_OneDataRefRead(benchmark::State& state) {
    sim::useScratchHost("quillon-bench");
    XPLMDataRef ref = XPLMFindDataRef("sim/cockpit2/radios/actuators/com1_frequency_hz_833");
    for (auto _ : state) benchmark::DoNotOptimize(XPLMGetDatai(ref));
}
BENCHMARK(BM_Reference_OneDataRefRead);
