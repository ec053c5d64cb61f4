/*
 * Unit tests for the simulator-state layer, run against the HostTest fixture's simulated host.
 * Each test starts from default settings and a freshly initialised state, then writes datarefs by
 * name through the fixture's helpers and reads the result back through the getters. Wind tests
 * fill the ten X-Plane 12 layer arrays, or individual X-Plane 11 elements after switching the
 * dataref set. The flight-loop tests start the plug-in with XPluginStart and drive it with
 * runFrames and XPluginReceiveMessage, because sampling and the magnetic-variation check happen
 * there rather than in the setters.
 */
#include <algorithm>

#include "HostFixture.h"
#include "Quillon.h"
#include "Settings.h"
#include "SimState.h"
#include "host/Xplm.h"
#include "nav/Airport.h"

namespace {

class SimState : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Settings go back to their defaults before initSimState, so a test that changes gSettings
        // cannot affect the next one.
        gSettings = Settings();
        initSimState();
    }

    void useXPlane11() {
        // The flag is set before the datarefs are cleared and recreated, so the recreated preset
        // set is the X-Plane 11 one. initSimState runs again afterwards, so hasNewWeather reports
        // false from then on.
        sim::Sim::get().flags["xp11"] = "1";
        sim::clearDataRefs();
        sim::createPresetDataRefs();
        initSimState();
    }

    static void set(const std::string& name, std::vector<std::string> values) {
        std::string base;
        int index;
        // A bracketed name such as sim/weather/wind_direction_degt[2] is split into base and
        // index, so one element can be written. layers instead writes all ten slots through plain
        // names.
        sim::parseDataRefName(name, base, index);
        sim::setDataRef(base, index, values);
    }

    // Ten wind layers of X-Plane 12: altitudes in metres, speeds in metres per second.
    static void layers(const std::vector<float>& altitudes, const std::vector<float>& speeds,
                       const std::vector<float>& directions, const std::vector<float>& shears) {
        // std::to_string keeps six decimals, so 914.4f is written as the text 914.400024.
        auto texts = [](const std::vector<float>& values) {
            std::vector<std::string> out;
            for (float v : values) out.push_back(std::to_string(v));
            return out;
        };
        set("sim/weather/region/wind_altitude_msl_m", texts(altitudes));
        set("sim/weather/region/wind_speed_msc", texts(speeds));
        set("sim/weather/region/wind_direction_degt", texts(directions));
        set("sim/weather/region/shear_speed_msc", texts(shears));
    }
};

// Magnetic direction is true plus variation: 200 + 15 = 215. Speeds and shears in metres per
// second come back as rounded knots: 5 m/s is 9.72 kt, giving 10, and 10 m/s is 19.44 kt, giving
// 19. Layer altitudes are compared in feet: 300 m is 984 ft.
TEST_F(SimState, WindLayersOfXPlane12) {
    ASSERT_TRUE(hasNewWeather());
    set("sim/flightmodel/position/magnetic_variation", {"15"});
    // 3000 ft is 914.4 m; unused slots carry a negative speed.
    layers({300, 914.4f, 1500, 3000, 0, 0, 0, 0, 0, 0}, {5, 10, 15, 20, -1, -1, -1, -1, -1, -1},
           {200, 345, 260, 270, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 0, 0, 0, 0, 0, 0});

    // Altitudes are in feet; the expected speeds and shears are whole knots.
    const struct {
        float altitude;
        float direction, speed, shear;
    } cases[] = {
        {3000, 360, 19, 4},   // exactly at the layer of slot 1; 345 + 15 = 360, never 0
        {2999, 360, 19, 4},   // the nearest layer at or above
        {500, 215, 10, 2},    // slot 0 at 984 ft
        {4000, 275, 29, 6},   // slot 2 at 4921 ft
        {-100, 215, 10, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.altitude);
        // Below the lowest layer, as at -100 ft, slot 0 is still chosen.
        Wind wind = getWind(c.altitude, false);
        EXPECT_FLOAT_EQ(wind.directionMagnetic, c.direction);
        EXPECT_FLOAT_EQ(wind.speedKnots, c.speed);
        EXPECT_FLOAT_EQ(wind.windSheer, c.shear);
    }
}

// At the aircraft the view datarefs are used: 90 + 60 - 180 gives -30, which reads as 330. The
// gust is reported in windSheer.
TEST_F(SimState, WindAtTheAircraftAndAboveEveryLayer) {
    set("sim/flightmodel/position/mag_psi", {"90"});
    set("sim/weather/view/wind_relative_heading_deg", {"60"});
    set("sim/weather/view/wind_base_speed_kts", {"12"});
    set("sim/weather/view/wind_gust_kts", {"18"});
    layers({300, 600, 0, 0, 0, 0, 0, 0, 0, 0}, {5, 5, -1, -1, -1, -1, -1, -1, -1, -1}, {10, 20, 0, 0, 0, 0, 0, 0, 0, 0},
           {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (bool atAircraft : {true, false}) {
        SCOPED_TRACE(atAircraft);
        // 10000 ft is above the highest layer at 1968 ft (600 m), and there too the aircraft's
        // wind is returned even though atAircraft is false.
        Wind wind = getWind(atAircraft ? 0.0f : 10000.0f, atAircraft);
        EXPECT_FLOAT_EQ(wind.speedKnots, 12);
        EXPECT_FLOAT_EQ(wind.windSheer, 18);
        EXPECT_FLOAT_EQ(wind.directionMagnetic, 330);  // 90 + 60 - 180, normalised
    }
    // Equal distance to two layers: the lower slot wins.
    layers({600, 600, 0, 0, 0, 0, 0, 0, 0, 0}, {5, 10, -1, -1, -1, -1, -1, -1, -1, -1},
           {100, 200, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    set("sim/flightmodel/position/magnetic_variation", {"0"});
    // Both slots sit at 1968 ft, so slot 0 with direction 100 is chosen over slot 1's 200.
    EXPECT_FLOAT_EQ(getWind(1000, false).directionMagnetic, 100);
}

// With X-Plane 11 datarefs the speeds are already in knots and are not rounded (7.5 stays 7.5).
// Only the written elements are set.
TEST_F(SimState, WindLayersOfXPlane11) {
    useXPlane11();
    ASSERT_FALSE(hasNewWeather());
    set("sim/flightmodel/position/magnetic_variation", {"-10"});
    set("sim/weather/wind_altitude_msl_m[0]", {"914.4"});
    set("sim/weather/wind_altitude_msl_m[1]", {"3000"});
    set("sim/weather/wind_direction_degt[0]", {"10"});
    set("sim/weather/wind_direction_degt[1]", {"100"});
    set("sim/weather/wind_direction_degt[2]", {"5"});
    set("sim/weather/wind_speed_kt[0]", {"7.5"});
    set("sim/weather/shear_speed_kt[2]", {"3"});
    Wind low = getWind(3000, true);  // at the aircraft is ignored here
    // 10 + (-10) gives 0, which reads as 360.
    EXPECT_FLOAT_EQ(low.directionMagnetic, 360);
    EXPECT_FLOAT_EQ(low.speedKnots, 7.5f);
    // 3001 ft is above slot 0 at 3000 ft (914.4 m), so slot 1 at 9843 ft (3000 m) answers: 100 -
    // 10 = 90.
    EXPECT_FLOAT_EQ(getWind(3001, false).directionMagnetic, 90);
    Wind high = getWind(20000, false);
    // 20000 ft is above slot 1, and slot 2 answers: 5 - 10 = -5, which reads as 355. Its shear of
    // 3 kt is taken unconverted.
    EXPECT_FLOAT_EQ(high.directionMagnetic, 355);
    EXPECT_FLOAT_EQ(high.windSheer, 3);
    set("sim/weather/barometer_sealevel_inhg", {"30.12"});
    // The X-Plane 11 sea-level pressure is read directly in inches of mercury.
    EXPECT_NEAR(getBarometricPressure(), 30.12f, 1e-4);
}

TEST_F(SimState, UnitsOfTheSamples) {
    set("sim/flightmodel/position/latitude", {"42.5"});
    set("sim/flightmodel/position/longitude", {"-71.25"});
    set("sim/flightmodel/position/elevation", {"1000"});
    set("sim/flightmodel/position/y_agl", {"100"});
    set("sim/flightmodel/failures/onground_any", {"0"});
    set("sim/flightmodel/position/groundspeed", {"10"});
    set("sim/flightmodel/position/indicated_airspeed", {"99.9"});
    set("sim/aircraft/weight/acf_m_max", {"1000"});
    set("sim/weather/region/sealevel_pressure_pas", {"101325"});
    set("sim/flightmodel/controls/parkbrake", {"0.89"});
    // The getters below read the values captured by this call, so every dataref is written before
    // it.
    sampleAircraftPosition();
    double latitude, longitude, elevation;
    getLocation(latitude, longitude, &elevation);
    EXPECT_DOUBLE_EQ(latitude, 42.5);
    EXPECT_DOUBLE_EQ(longitude, -71.25);
    // 1000 m is 3280.84 ft; AGL converts the same way, so 100 m is 328.084 ft.
    EXPECT_NEAR(elevation, 3280.83992, 1e-6);
    EXPECT_NEAR(getAGL(), 328.084, 1e-3);
    EXPECT_FALSE(isOnGround());
    // 10 m/s is 19.4384 kt; the indicated airspeed of 99.9 is cut to the integer 99.
    EXPECT_NEAR(getGroundSpeed(), 19.4384, 1e-4);
    EXPECT_EQ(getIAS(), 99);
    // 1000 kg reads as 2205 lb, 101325 Pa as 29.92 inHg, and a parking-brake ratio of 0.89 counts
    // as off.
    EXPECT_NEAR(getAircraftMaxWeight(), 2205, 1e-3);
    EXPECT_NEAR(getBarometricPressure(), 29.92, 1e-3);
    EXPECT_FALSE(isParkingBrakeOn());
    // 350 + 14.5 = 364.5, which wraps to 4.5.
    EXPECT_FLOAT_EQ(trueToMagnetic(350), 4.5f);  // Boston: 14.5 west
}

TEST_F(SimState, ChatterRadioFollowsTheSetting) {
    gSettings.useCOM1 = false;
    gSettings.useCOM2 = true;
    setCom(123275);
    EXPECT_EQ(getCurrentFrequency(), 123275);
    // Only the selected radio is tuned: COM1 keeps its preset 121900.
    EXPECT_EQ(sim::getDataRefText("sim/cockpit2/radios/actuators/com2_frequency_hz_833", -1), "123275");
    EXPECT_EQ(sim::getDataRefText("sim/cockpit2/radios/actuators/com1_frequency_hz_833", -1), "121900");
    EXPECT_FALSE(isRadioMonitored());  // COM2 is not selected on the audio panel
    set("sim/cockpit2/radios/actuators/audio_selection_com2", {"1"});
    // The audio selection is read again only here, so the monitored state changes after this call.
    updateComs();
    EXPECT_TRUE(isRadioMonitored());
}

// The radio is on only with 28 V on bus 0, the avionics switched on, and at least one COM powered;
// 1.0 V counts as no power.
TEST_F(SimState, RadioPowerNeedsBusAvionicsAndARadio) {
    const struct {
        const char* volts;
        const char* avionics;
        const char* com1;
        const char* com2;
        bool on;
    } cases[] = {{"28", "1", "1", "0", true}, {"28", "1", "0", "1", true}, {"28", "1", "0", "0", false},
                 {"1.0", "1", "1", "1", false}, {"28", "0", "1", "1", false}};
    for (const auto& c : cases) {
        set("sim/cockpit2/electrical/bus_volts[0]", {c.volts});
        set("sim/cockpit2/switches/avionics_power_on", {c.avionics});
        set("sim/cockpit2/radios/actuators/com1_power", {c.com1});
        set("sim/cockpit2/radios/actuators/com2_power", {c.com2});
        updateRadioPower();
        EXPECT_EQ(isRadioOn(), c.on) << c.volts << " " << c.avionics << " " << c.com1 << " " << c.com2;
        gSettings.radioPower = false;
        // With radioPower off, readiness ignores the power state.
        EXPECT_TRUE(isRadioReady());  // the dark aircraft does not matter unless asked
        gSettings.radioPower = true;
        EXPECT_EQ(isRadioReady(), c.on);
    }
}

TEST_F(SimState, TransponderAndAutopilot) {
    EXPECT_FALSE(isTransponderOn());
    turnOnTransponder();
    EXPECT_TRUE(isTransponderOn());
    setXPDRCode(4521);
    EXPECT_EQ(getXPDRCode(), 4521);
    // 3000 is the preset autopilot altitude. While a change is requested, the requested altitude
    // is reported instead.
    EXPECT_FLOAT_EQ(getAutoPilotAltitude(), 3000);
    setAltitudeChangeRequest(true, 7000);
    EXPECT_FLOAT_EQ(getAutoPilotAltitude(), 7000);
    setAltitudeChangeRequest(true, -5);
    // A negative altitude reads back as a request of 0.
    EXPECT_EQ(getAltitudeChangeRequest(), 0);
    setAltitudeChangeRequest(false, 0);
    // Withdrawing the request reports the dataref's value again.
    EXPECT_FLOAT_EQ(getAutoPilotAltitude(), 3000);
}

// The flight loop samples in the frame a value changes; message 102 makes
// the position the origin and withdraws an altitude request.
TEST_F(SimState, FlightLoopSamplesEveryFrame) {
    char name[256], signature[256], description[256];
    ASSERT_EQ(XPluginStart(name, signature, description), 1);
    runFrames(1);
    set("sim/cockpit2/radios/actuators/com1_frequency_hz_833", {"118250"});
    set("sim/flightmodel/position/latitude", {"43.0"});
    set("sim/time/paused", {"1"});
    // Values written between frames are visible after the next frame, paused or not.
    runFrames(1);
    EXPECT_EQ(getCurrentFrequency(), 118250);
    double latitude, longitude;
    getLocation(latitude, longitude);
    EXPECT_DOUBLE_EQ(latitude, 43.0);
    EXPECT_TRUE(isSimPaused());

    setAltitudeChangeRequest(true, 9000);
    XPluginReceiveMessage(0, XPLM_MSG_PLANE_LOADED, reinterpret_cast<void*>(1));  // not the user's aircraft
    EXPECT_TRUE(isAltitudeChangeRequested());
    // A null parameter stands for aircraft index 0, the user's, so this load counts.
    XPluginReceiveMessage(0, XPLM_MSG_PLANE_LOADED, nullptr);
    EXPECT_FALSE(isAltitudeChangeRequested());
    double originLatitude, originLongitude;
    getOrigin(originLatitude, originLongitude);
    EXPECT_DOUBLE_EQ(originLatitude, 43.0);
    XPluginStop();
}

// The simulator's two sources of the magnetic variation are compared once
// after each aircraft load; when their signs disagree the runway headings
// follow the dataref's (positive west: magnetic = true + variation).
TEST_F(SimState, MagneticVariationSignsAreComparedAfterEachAircraftLoad) {
    char name[256], signature[256], description[256];
    ASSERT_EQ(XPluginStart(name, signature, description), 1);
    runFrames(1);
    // Before any load the navigation data's 14.5 applies: 90 + 14.5 = 104.5.
    cRunway runway;  // at the aircraft, where simhost's navigation data says 14.5
    runway.latitude = 42.3656;
    runway.longitude = -71.0096;
    runway.trueHeading = 90;
    EXPECT_FLOAT_EQ(runway.getMagneticHeading(), 104.5f);

    const std::string line =
        "The simulator gives the magnetic variation at the aircraft as 14.5, its dataref "
        "sim/flightmodel/position/magnetic_variation as -14.5: runway headings take the dataref's sign";
    // Counts only exact copies of the disagreement line, so repeats would show up.
    auto count = [&] {
        const auto messages = logMessages();
        return std::count(messages.begin(), messages.end(), line);
    };
    const struct {
        const char* dataref;
        float heading;  // of the runway after the load
        int logLines;   // so far
    } loads[] = {
        {"-14.5", 75.5f, 1},
        {"-0.5", 75.5f, 1},   // too small to tell: the last finding holds
        {"-14.5", 75.5f, 1},  // the same finding is not logged again
        {"14.5", 104.5f, 1},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.dataref);
        set("sim/flightmodel/position/magnetic_variation", {load.dataref});
        XPluginReceiveMessage(0, XPLM_MSG_PLANE_LOADED, nullptr);
        // The comparison runs in the flight loop after the load message, so frames are run before
        // the heading is read.
        runFrames(2);
        EXPECT_FLOAT_EQ(runway.getMagneticHeading(), load.heading);
        EXPECT_EQ(count(), load.logLines) << testing::PrintToString(logMessages());
    }
    // A check that waited for a variation of some size is made where there is one.
    set("sim/flightmodel/position/magnetic_variation", {"-0.5"});
    // The previous load left the signs agreeing (104.5), and -0.5 is too small to change that
    // finding.
    XPluginReceiveMessage(0, XPLM_MSG_PLANE_LOADED, nullptr);
    runFrames(2);
    set("sim/flightmodel/position/magnetic_variation", {"-14.5"});
    runFrames(1);
    // The pending check is made in the first frame with a variation large enough, giving 75.5
    // without a new load.
    EXPECT_FLOAT_EQ(runway.getMagneticHeading(), 75.5f);
    XPluginStop();
}

}  // namespace
