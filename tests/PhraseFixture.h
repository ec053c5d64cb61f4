// Radio phrases spoken from a flight plan: the demo world's airports loaded,
// the simulator's radios, altimeter, wind, clock and position set through the
// host, and a fresh manager and settings for every test.
#pragma once

#include <string>
#include <vector>

#include "AircraftPlacement.h"
#include "ProcedureFixture.h"
#include "Settings.h"
#include "SimState.h"
#include "common/CLocale.h"

class PhraseTest : public ProcedureTest {
protected:
    void SetUp() override {
        ProcedureTest::SetUp();
        gSettings = Settings();
        initSimState();
        set("sim/flightmodel/position/magnetic_variation", "0");
        set("sim/flightmodel/position/mag_psi", "0");
    }
    void TearDown() override {
        gSettings = Settings();
        ProcedureTest::TearDown();
    }

    static void set(const std::string& name, const std::string& value) { setDataRefText(name, value); }
    static void aircraftAt(double latitude, double longitude) {
        set("sim/flightmodel/position/latitude", formatC("%.10f", latitude));
        set("sim/flightmodel/position/longitude", formatC("%.10f", longitude));
        sampleAircraftPosition();
    }
    static void altimeter(float feet) {
        set("sim/cockpit2/gauges/indicators/altitude_ft_pilot", formatC("%.1f", feet));
        sampleAircraftPosition();
    }
    static void tune(int kHz) {
        set("sim/cockpit2/radios/actuators/com1_frequency_hz_833", std::to_string(kHz));
        updateComs();
    }
    static void localHour(int hour) { set("sim/cockpit2/clock_timer/local_time_hours", std::to_string(hour)); }
    static void zuluTime(int hour, int minute) {
        set("sim/cockpit2/clock_timer/zulu_time_hours", std::to_string(hour));
        set("sim/cockpit2/clock_timer/zulu_time_minutes", std::to_string(minute));
    }
    // The wind reported at the aircraft: from `direction` (heading north, no variation).
    static void windAtAircraft(float direction, float speed, float gust) {
        set("sim/weather/view/wind_relative_heading_deg", formatC("%.1f", direction + 180));
        set("sim/weather/view/wind_base_speed_kts", formatC("%.1f", speed));
        set("sim/weather/view/wind_gust_kts", formatC("%.1f", gust));
    }

    // The demo world's default airports, as the simulator ships them.
    void loadDemoWorld() {
        processAirportFile(std::string(DEMO_WORLD) + "/Resources/default scenery/default apt dat/Earth nav data/apt.dat");
    }

    static ATCManager& plan() { return *ATCManager::getInstance(); }
};
