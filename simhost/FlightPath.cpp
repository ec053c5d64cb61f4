/*
 * Flies the user aircraft along timed path points and a set of wind layers, both held in
 * file-level vectors that scenario steps fill and clearFlightPath empties. addPathPoint builds
 * each point with every key present by carrying values forward, and addWindLayer keeps the layers
 * sorted by altitude and rewrites the regional wind datarefs on each call. Each frame, a hook runs
 * flyFrame, which interpolates the state at the sim time and publishes it in the datarefs' units.
 * feelWind then runs and reads that position and heading back to choose the wind felt at the
 * aircraft.
 */
#include "FlightPath.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "DataRefs.h"

namespace sim {
namespace {

// Feet are divided by this to give metres, for msl, agl and wind altitudes; feelWind multiplies by
// it to go back to feet.
constexpr double FEET_PER_METRE = 3.28083992;
// Knots divided by this give metres per second, for groundspeed and the regional wind and shear
// speeds.
constexpr double KNOTS_PER_MPS = 1.94384;
// Number of regional wind slots: writeLayers always fills this many and addWindLayer refuses more
// layers.
constexpr int WIND_SLOTS = 13;

// One path point: `time` is the sim time its values are reached, and points are kept in
// non-decreasing time order.
struct PathPoint {
    double time;
    std::map<std::string, double> values;  // every key, carried over from the point before
};

// Altitude in feet, direction the wind blows from in degrees true, speed and gust in knots.
struct WindLayer {
    double altitudeFeet, fromTrue, knots, gustKnots;
};

// Empty means no path is flown and flyFrame writes nothing.
std::vector<PathPoint> gPath;
// Kept sorted by ascending altitude by addWindLayer.
std::vector<WindLayer> gWind;

// The keys a fly step accepts. The first point sets all of them, so every point holds the same set
// of keys.
const char* const KEYS[] = {"lat", "lon", "msl", "agl", "alt", "ground", "hdg", "mag", "ias", "gs", "vs"};

// turn lies in [-180, 180). Example: from 350 to 10 gives turn 20, and fraction 0.5 gives (350 +
// 10 + 360) mod 360 = 0.
double headingBetween(double from, double to, double fraction) {
    double turn = std::fmod(to - from + 540.0, 360.0) - 180.0;  // the shorter way round
    return std::fmod(from + turn * fraction + 360.0, 360.0);
}

// setDataRef takes values as text, so each value is written with up to ten significant digits.
std::string number(double value) {
    char text[64];
    snprintf(text, sizeof text, "%.10g", value);
    return text;
}

void publish(const char* name, double value) { setDataRef(name, -1, {number(value)}); }

// Read when a point leaves out mag, so a later change of this dataref only affects later points.
double variation() { return toDouble(getDataRefText("sim/flightmodel/position/magnetic_variation", -1), "variation"); }

// The state at `now`: interpolated inside the path, held after its end.
std::map<std::string, double> stateAt(double now) {
    // Precondition: gPath is not empty, which flyFrame checks. At or before the first point, that
    // point's values are held.
    if (now <= gPath.front().time) return gPath.front().values;
    for (size_t i = 1; i < gPath.size(); ++i) {
        const PathPoint& from = gPath[i - 1];
        const PathPoint& to = gPath[i];
        // Segments ending before `now` are skipped; the first point at or after `now` ends the
        // segment used.
        if (now > to.time) continue;
        // Two points at the same time give fraction 1, so the later one wins. Example: points at
        // 10 s and 20 s with now at 15 s give 0.5.
        const double fraction = to.time > from.time ? (now - from.time) / (to.time - from.time) : 1.0;
        std::map<std::string, double> state;
        for (const auto& [key, start] : from.values) {
            // at() always finds the key, because every point carries every entry of KEYS.
            const double end = to.values.at(key);
            if (key == "ground")
                state[key] = fraction >= 1.0 ? end : start;  // switches at the point that sets it
            else if (key == "hdg" || key == "mag")
                state[key] = headingBetween(start, end, fraction);
            else
                state[key] = start + (end - start) * fraction;
        }
        return state;
    }
    // Past the last point, its values are held for good.
    return gPath.back().values;
}

void flyFrame() {
    // With no path, the position datarefs keep whatever values they had.
    if (gPath.empty()) return;
    const auto state = stateAt(Sim::get().simTime);
    publish("sim/flightmodel/position/latitude", state.at("lat"));
    publish("sim/flightmodel/position/longitude", state.at("lon"));
    // Example: msl 3280.84 ft is written as 1000 m.
    publish("sim/flightmodel/position/elevation", state.at("msl") / FEET_PER_METRE);
    publish("sim/flightmodel/position/y_agl", state.at("agl") / FEET_PER_METRE);
    publish("sim/cockpit2/gauges/indicators/altitude_ft_pilot", state.at("alt"));
    // ground is never blended between points, so it is always a value some point gave; any nonzero
    // value counts as on the ground.
    publish("sim/flightmodel/failures/onground_any", state.at("ground") != 0 ? 1 : 0);
    publish("sim/flightmodel/position/psi", state.at("hdg"));
    publish("sim/flightmodel/position/mag_psi", state.at("mag"));
    publish("sim/flightmodel/position/indicated_airspeed", state.at("ias"));
    // Example: gs 100 kt is written as about 51.44 m/s.
    publish("sim/flightmodel/position/groundspeed", state.at("gs") / KNOTS_PER_MPS);
    publish("sim/flightmodel/position/vh_ind_fpm", state.at("vs"));
}

double readDouble(const char* name) { return toDouble(getDataRefText(name, -1), name); }

// The wind at the aircraft is that of the lowest layer at or above it, or the top one.
void feelWind() {
    // Without layers, or when the relative-wind dataref does not exist, nothing is written.
    if (gWind.empty() || !dataRefExists("sim/weather/view/wind_relative_heading_deg")) return;
    // Reads back the elevation flyFrame wrote just before in the same hook, so the layer follows
    // the flown altitude.
    const double feet = readDouble("sim/flightmodel/position/elevation") * FEET_PER_METRE;
    // Kept when every layer is below the aircraft.
    const WindLayer* layer = &gWind.back();
    // Relies on the ascending sort. Example: layers at 0, 3000 and 9000 ft with the aircraft at
    // 4000 ft give the 9000 ft layer.
    for (const WindLayer& candidate : gWind)
        if (candidate.altitudeFeet >= feet) {
            layer = &candidate;
            break;
        }
    const double heading = readDouble("sim/flightmodel/position/psi");
    // Adding 540 keeps the fmod argument positive for directions and headings within 0..360.
    publish("sim/weather/view/wind_relative_heading_deg", std::fmod(layer->fromTrue - heading + 540.0, 360.0));
    publish("sim/weather/view/wind_base_speed_kts", layer->knots);
    publish("sim/weather/view/wind_gust_kts", layer->gustKnots);
}

void writeLayers() {
    // Skipped when the regional wind datarefs do not exist.
    if (!dataRefExists("sim/weather/region/wind_direction_degt")) return;
    Args altitudes, directions, speeds, shears;
    // All thirteen slots are written on each call. Example: with two layers, slots 2 to 12 get
    // altitude 0, direction 0 and speed -1.
    for (int slot = 0; slot < WIND_SLOTS; ++slot) {
        const bool used = slot < static_cast<int>(gWind.size());
        const WindLayer layer = used ? gWind[slot] : WindLayer{0, 0, -1, 0};
        altitudes.push_back(number(layer.altitudeFeet / FEET_PER_METRE));
        directions.push_back(number(layer.fromTrue));
        speeds.push_back(number(used ? layer.knots / KNOTS_PER_MPS : -1));
        // The gust goes in as the slot's shear speed in metres per second, and is 0 in unused
        // slots.
        shears.push_back(number(layer.gustKnots / KNOTS_PER_MPS));
    }
    setDataRef("sim/weather/region/wind_altitude_msl_m", 0, altitudes);
    setDataRef("sim/weather/region/wind_direction_degt", 0, directions);
    setDataRef("sim/weather/region/wind_speed_msc", 0, speeds);
    setDataRef("sim/weather/region/shear_speed_msc", 0, shears);
}

Registrar registrar([] {
    addDataRefPresets({{"sim/flightmodel/position/psi", xplmType_Float, 45, 0, false}});
    // After the timed steps, so that a step may start a path in the same frame.
    registerFrameHook(12, [] {
        flyFrame();
        feelWind();
    });
    registerStep({"fly", "fly [+]<seconds> key=value...: the aircraft's state at that time, or that long from now "
                         "(see FlightPath.h)",
                  [](const Args& args) {
                      if (args.empty()) throw std::runtime_error("usage: fly [+]<seconds> key=value...");
                      // toSimTime turns the first argument, with or without '+', into a sim time;
                      // the rest are key=value pairs.
                      addPathPoint(toSimTime(args[0], "fly"), Args(args.begin() + 1, args.end()));
                  }});
    registerStep({"wind", "wind <altitude-ft> <from-degrees-true> <knots> [gust-knots]: a wind layer",
                  [](const Args& args) {
                      if (args.size() < 3 || args.size() > 4)
                          throw std::runtime_error("usage: wind <altitude-ft> <from-degrees-true> <knots> [gust-knots]");
                      // With three arguments the gust is 0.
                      addWindLayer(toDouble(args[0], "wind altitude"), toDouble(args[1], "wind direction"),
                                   toDouble(args[2], "wind speed"), args.size() == 4 ? toDouble(args[3], "gust") : 0);
                  }});
});

}  // namespace

void addPathPoint(double seconds, const Args& values) {
    PathPoint point{seconds, {}};
    // Equal times are allowed. The point is only stored at the end, so any throw leaves the path
    // unchanged.
    if (!gPath.empty() && seconds < gPath.back().time) throw std::runtime_error("fly: times must not go back");
    if (!gPath.empty()) {
        point.values = gPath.back().values;
    } else {
        // The first point starts at the current latitude and longitude, on the ground, with every
        // other value 0.
        for (const char* key : KEYS) point.values[key] = 0;
        point.values["lat"] = readDouble("sim/flightmodel/position/latitude");
        point.values["lon"] = readDouble("sim/flightmodel/position/longitude");
        point.values["ground"] = 1;
    }
    bool altimeterGiven = false, magneticGiven = false;
    for (const std::string& value : values) {
        const size_t equals = value.find('=');
        const std::string key = value.substr(0, equals);
        // An argument without '=' or with a key outside KEYS throws.
        if (equals == std::string::npos || std::find(std::begin(KEYS), std::end(KEYS), key) == std::end(KEYS))
            throw std::runtime_error("fly: unknown value '" + value + "'");
        // A key given twice takes its last value.
        point.values[key] = toDouble(value.substr(equals + 1), key);
        altimeterGiven |= key == "alt";
        magneticGiven |= key == "mag";
    }
    // alt copies this point's msl, carried or given. Example: point one has alt=5000 msl=4900,
    // point two only msl=6000, so point two's alt is 6000.
    if (!altimeterGiven) point.values["alt"] = point.values["msl"];
    // Example: hdg 350 with variation 15 gives (350 + 15 + 360) mod 360 = 5.
    if (!magneticGiven) point.values["mag"] = std::fmod(point.values["hdg"] + variation() + 360.0, 360.0);
    gPath.push_back(point);
}

void addWindLayer(double altitudeFeet, double fromTrue, double knots, double gustKnots) {
    // The fourteenth layer throws before anything is added.
    if (static_cast<int>(gWind.size()) >= WIND_SLOTS) throw std::runtime_error("wind: at most 13 layers");
    gWind.push_back({altitudeFeet, fromTrue, knots, gustKnots});
    // Sorting after each add keeps feelWind's lowest-first search valid.
    std::sort(gWind.begin(), gWind.end(),
              [](const WindLayer& a, const WindLayer& b) { return a.altitudeFeet < b.altitudeFeet; });
    writeLayers();
}

void clearFlightPath() {
    // Only the vectors are emptied; datarefs already written keep their values.
    gPath.clear();
    gWind.clear();
}

}  // namespace sim
