// The host flies the aircraft along a timed path and makes the wind of its
// layers felt at the aircraft.
#include <cmath>

#include "HostFixture.h"
#include "SimState.h"
#include "common/Common.h"

namespace {

class FlightPath : public HostTest {
protected:
    // Moves sim time, runs one host frame so the aircraft is placed on the path, and reads the
    // dataref back as a number.
    static double at(double seconds, const char* dataRef) {
        sim::Sim::get().simTime = seconds;
        sim::runFrame();
        return std::stod(sim::getDataRefText(dataRef, -1));
    }
};

TEST_F(FlightPath, PointsAreInterpolatedCarriedOverAndHeldAfterTheEnd) {
    sim::addPathPoint(10, {"lat=42.0", "lon=-71.0", "msl=20", "agl=0", "hdg=350", "gs=0", "ground=1"});
    sim::addPathPoint(20, {"lat=42.1", "hdg=10", "gs=20"});
    sim::addPathPoint(30, {"msl=1020", "agl=1000", "ground=0", "vs=600", "alt=1000", "mag=100"});
    // At 15 s, halfway between the points at 10 and 20 s, latitude is 42.05, longitude is carried
    // over from the first point, and heading goes from 350 to 10 through north to 0. Magnetic
    // heading adds 14.5, and 10 knots reads as 10 / 1.94384 metres per second. The ground flag
    // changes only at the point that sets it, so at 29 s the aircraft is still on the ground, and
    // after the last point at 30 s every value holds.
    struct Case {
        double seconds;
        const char* dataRef;
        double expected;
    } cases[] = {
        {0, "sim/flightmodel/position/latitude", 42.0},
        {15, "sim/flightmodel/position/latitude", 42.05},
        {15, "sim/flightmodel/position/longitude", -71.0},
        {15, "sim/flightmodel/position/psi", 0},
        {15, "sim/flightmodel/position/mag_psi", std::fmod(0 + 14.5, 360)},
        {15, "sim/flightmodel/position/groundspeed", 10 / 1.94384},
        {25, "sim/flightmodel/position/elevation", 520 / 3.28083992},
        {25, "sim/cockpit2/gauges/indicators/altitude_ft_pilot", 510},  // from msl 20 to the altimeter's 1000
        {25, "sim/flightmodel/position/y_agl", 500 / 3.28083992},
        {29, "sim/flightmodel/failures/onground_any", 1},
        {30, "sim/flightmodel/failures/onground_any", 0},
        {30, "sim/flightmodel/position/mag_psi", 100},
        {99, "sim/flightmodel/position/vh_ind_fpm", 600},
        {99, "sim/flightmodel/position/latitude", 42.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dataRef) + " at " + std::to_string(c.seconds));
        EXPECT_NEAR(at(c.seconds, c.dataRef), c.expected, 1e-3);
    }
}

// Refused: a time before the last point, an unknown key, a field without '=' and a value that is
// not a number.
TEST_F(FlightPath, BadPointsAreRefused) {
    sim::addPathPoint(10, {"lat=42.0"});
    EXPECT_THROW(sim::addPathPoint(5, {"lat=42.0"}), std::runtime_error);
    EXPECT_THROW(sim::addPathPoint(20, {"altitude=3000"}), std::runtime_error);
    EXPECT_THROW(sim::addPathPoint(20, {"lat"}), std::runtime_error);
    EXPECT_THROW(sim::addPathPoint(20, {"lat=north"}), std::runtime_error);
}

TEST_F(FlightPath, TheWindOfTheLayerAboveIsFeltFromWhereItBlows) {
    initSimState();
    sim::addWindLayer(3000, 270, 12, 18);
    sim::addWindLayer(9000, 300, 30, 0);
    // Below 3000 ft the 3000 ft layer blows, between the layers the 9000 ft one, and above the top
    // layer it still applies. The aircraft's heading does not change the direction, which reads
    // magnetic with 14.5 added.
    struct Case {
        double feet;
        double heading;
        float fromMagnetic;
        float knots;
        float gust;
    } cases[] = {
        {20, 90, 270 + 14.5f, 12, 18},
        {20, 270, 270 + 14.5f, 12, 18},
        {5000, 180, 300 + 14.5f, 30, 0},
        {20000, 0, 300 + 14.5f, 30, 0},
    };
    double seconds = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.feet) + " ft heading " + std::to_string(c.heading));
        sim::clearFlightPath();
        sim::addWindLayer(3000, 270, 12, 18);
        sim::addWindLayer(9000, 300, 30, 0);
        sim::addPathPoint(seconds, {"msl=" + std::to_string(c.feet), "hdg=" + std::to_string(c.heading)});
        // seconds grows by one per case, so sim time moves on while the path holds just this
        // case's point.
        at(seconds++, "sim/flightmodel/position/psi");
        // Takes in the position the frame just set, before the wind is read there.
        sampleAircraftPosition();
        const Wind wind = getWind(0, true);
        EXPECT_NEAR(wind.directionMagnetic, c.fromMagnetic, 0.01);
        EXPECT_NEAR(wind.speedKnots, c.knots, 0.01);
        EXPECT_NEAR(wind.windSheer, c.gust, 0.01);
    }
    sim::clearFlightPath();
    sim::addWindLayer(3000, 270, 12, 18);
    EXPECT_NEAR(getWind(2000, false).speedKnots, 12, 0.5) << "the layers have their altitudes";
}

}  // namespace
