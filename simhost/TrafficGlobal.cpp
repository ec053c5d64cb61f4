/*
 * Serves the Traffic Global datarefs from in-memory arrays. publishTrafficGlobal registers one
 * read accessor per kArrays entry, with that entry's name string as refcon, and shares the kShared
 * names with a no-op callback. Each read calls the beforeRead hook, then looks up its array by
 * name in trafficGlobal(). Scenario steps add, change, move and remove AIAircraft; a frame hook
 * moves them and layOutTrafficGlobal rebuilds the int and byte arrays from the list.
 * withdrawTrafficGlobal, registered as an end hook, unregisters everything and resets all state.
 */
#include "TrafficGlobal.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "DataRefs.h"
#include "Sim.h"
#include "host/XplmData.h"

namespace sim {
namespace {

// Kind picks the dataref type and accessor slot an array is registered with: Ints as an int array,
// Floats as a float array, Bytes as data.
enum class Kind { Ints, Floats, Bytes };

struct Published {
    const char* name;
    Kind kind;
};

// Every array the add-on publishes per AI aircraft.
const Published kArrays[] = {
    {"trafficglobal/ai/position_x", Kind::Floats},      {"trafficglobal/ai/position_y", Kind::Floats},
    {"trafficglobal/ai/position_z", Kind::Floats},      {"trafficglobal/ai/position_pitch", Kind::Floats},
    {"trafficglobal/ai/position_roll", Kind::Floats},   {"trafficglobal/ai/position_heading", Kind::Floats},
    {"trafficglobal/ai/position_lat", Kind::Bytes},     {"trafficglobal/ai/position_long", Kind::Bytes},
    {"trafficglobal/ai/position_elev", Kind::Bytes},    {"trafficglobal/ai/aircraft_code", Kind::Bytes},
    {"trafficglobal/ai/airline_code", Kind::Bytes},     {"trafficglobal/ai/tail_number", Kind::Bytes},
    {"trafficglobal/ai/ai_type", Kind::Ints},           {"trafficglobal/ai/instance_key", Kind::Ints},
    {"trafficglobal/ai/ai_class", Kind::Ints},          {"trafficglobal/ai/tcas_index", Kind::Ints},
    {"trafficglobal/ai/flight_num", Kind::Ints},        {"trafficglobal/ai/source_icao", Kind::Bytes},
    {"trafficglobal/ai/dest_icao", Kind::Bytes},        {"trafficglobal/ai/flight_phase", Kind::Ints},
    {"trafficglobal/ai/runway", Kind::Ints},            {"trafficglobal/ai/parking", Kind::Bytes},
    {"trafficglobal/command_ai", Kind::Ints},           {"trafficglobal/ai/taxi_route", Kind::Bytes},
};

// Shared with whoever else shares them; the add-on writes them, nobody here reads them.
const std::pair<const char*, XPLMDataTypeID> kShared[] = {
    {"trafficglobal/active_instance_key", xplmType_Int},
    {"trafficglobal/custom_camera", xplmType_Int},
    {"trafficglobal/airport_flows", xplmType_Data},
    {"trafficglobal/user_parking", xplmType_Data},
};

// Refs returned by registration, in kArrays order, kept so withdrawTrafficGlobal can unregister
// each one; a function-local static, built on first use.
std::vector<XPLMDataRef>& registered() {
    static std::vector<XPLMDataRef> refs;
    return refs;
}

// The refcon given at registration points at a string in names(), so every accessor recovers its
// dataref name this way.
const std::string& nameOf(void* refcon) { return *static_cast<const std::string*>(refcon); }

// One string per kArrays entry, built once; their addresses serve as refcons, and nothing in this
// file adds to or erases from the vector, so those pointers stay valid.
std::vector<std::string>& names() {
    static std::vector<std::string> list = [] {
        std::vector<std::string> all;
        for (const auto& entry : kArrays) all.emplace_back(entry.name);
        return all;
    }();
    return list;
}

// The hook runs before the array is looked up, so a change it makes is already seen by this same
// read.
void announceRead(const std::string& name) {
    auto& arrays = trafficGlobal();
    if (arrays.beforeRead) arrays.beforeRead(name);
}

// Follows the accessor convention: a null buffer asks for the length; otherwise up to max elements
// from offset are copied and their count returned. With 5 elements, offset 3 and max 4 the count
// is min(4, 5 - 3) = 2; a negative offset, an offset at or past the end, or a max of zero gives 0.
template <typename T>
int serve(const std::vector<T>& source, T* out, int offset, int max) {
    if (!out) return static_cast<int>(source.size());
    if (offset < 0 || max <= 0 || offset >= static_cast<int>(source.size())) return 0;
    const int count = std::min(max, static_cast<int>(source.size()) - offset);
    memcpy(out, source.data() + offset, sizeof(T) * static_cast<size_t>(count));
    return count;
}

// A length set in reportedLengths wins over the real size; only length queries use it, so actual
// reads still return the real data.
int reportedLength(const std::string& name, int actual) {
    auto& lengths = trafficGlobal().reportedLengths;
    auto it = lengths.find(name);
    return it != lengths.end() ? it->second : actual;
}

// The map's operator[] adds an empty array for a name that was never filled, so such a name reads
// as length 0.
int readInts(void* refcon, int* out, int offset, int max) {
    announceRead(nameOf(refcon));
    if (!out) return reportedLength(nameOf(refcon), static_cast<int>(trafficGlobal().ints[nameOf(refcon)].size()));
    return serve(trafficGlobal().ints[nameOf(refcon)], out, offset, max);
}

// Same as readInts for data arrays; lengths and offsets are in bytes.
int readBytes(void* refcon, void* out, int offset, int max) {
    announceRead(nameOf(refcon));
    if (!out) return reportedLength(nameOf(refcon), static_cast<int>(trafficGlobal().bytes[nameOf(refcon)].size()));
    return serve(trafficGlobal().bytes[nameOf(refcon)], static_cast<uint8_t*>(out), offset, max);
}

// Screen positions are not simulated: as many zeros as there are aircraft.
int readFloats(void*, float* out, int offset, int max) {
    // The aircraft count is taken from the length of instance_key, so these arrays follow the
    // number of aircraft laid out.
    const int count = static_cast<int>(trafficGlobal().ints["trafficglobal/ai/instance_key"].size());
    if (!out) return count;
    // Zeros are written from the start of out. With 3 aircraft, offset 1 and max 10 this serves
    // min(10, 2) = 2 values; the clamp keeps the count between 0 and the aircraft count.
    const int served = std::clamp(std::min(max, count - offset), 0, count);
    std::fill(out, out + served, 0.0f);
    return served;
}

// No-op callback; XPLMUnshareData is given the same function and refcon as XPLMShareData so that
// the share it drops matches.
void ignoreShared(void*) {}

// Strings go into byte arrays zero-terminated, one after another; an empty text adds just the
// zero, so every aircraft still has one entry.
void appendString(std::vector<uint8_t>& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

// A double is appended as its sizeof(double) raw bytes in host byte order.
void appendDouble(std::vector<uint8_t>& bytes, double value) {
    uint8_t raw[sizeof value];
    memcpy(raw, &value, sizeof value);
    bytes.insert(bytes.end(), raw, raw + sizeof value);
}

// Throws for an unknown key. The reference points into the aircraft vector and is only good until
// the list is next changed.
AIAircraft& findAircraft(int key) {
    for (AIAircraft& aircraft : trafficGlobal().aircraft)
        if (aircraft.key == key) return aircraft;
    throw std::runtime_error("no AI aircraft with key " + std::to_string(key));
}

// A lone "-" becomes an empty string; any other text passes unchanged.
std::string orEmpty(const std::string& text) { return text == "-" ? std::string() : text; }

// Linear interpolation between the from and to values over [moveStart, moveEnd]. Aircraft with
// moveEnd <= moveStart (the defaults 0 and 0 included) or whose move has not begun are left where
// they are. Example: a move from lat 50 to 52 between 10 s and 20 s puts the aircraft at 51 at 15
// s; past 20 s t stays 1, so it sits at the target.
void move() {
    const double now = Sim::get().simTime;
    for (AIAircraft& aircraft : trafficGlobal().aircraft) {
        if (aircraft.moveEnd <= aircraft.moveStart || now < aircraft.moveStart) continue;
        const double t = std::min(1.0, (now - aircraft.moveStart) / (aircraft.moveEnd - aircraft.moveStart));
        aircraft.lat = aircraft.fromLat + t * (aircraft.toLat - aircraft.fromLat);
        aircraft.lon = aircraft.fromLon + t * (aircraft.toLon - aircraft.fromLon);
        aircraft.elevation = aircraft.fromElevation + t * (aircraft.toElevation - aircraft.fromElevation);
    }
}

Registrar registrar([] {
    // After the scenario's steps, before the flight loops: the plug-in reads this frame's state.
    registerFrameHook(15, [] {
        // Nothing is laid out while unpublished or with no scripted aircraft, so arrays a test
        // fills by hand in trafficGlobal() are left as they are.
        if (!trafficGlobal().published || trafficGlobal().aircraft.empty()) return;
        move();
        layOutTrafficGlobal();
    });
    registerEndHook(withdrawTrafficGlobal);
    registerStep({"traffic-global", "traffic-global: the Traffic Global add-on publishes its datarefs",
                  [](const Args&) { publishTrafficGlobal(); }});
    registerStep({"ai",
                  "ai <key> <airline> <flight number> <tail number> <traffic type> <from> <to> <parking> <runway> "
                  "<phase> <lat> <lon> <elevation m>: an AI aircraft (\"-\" for an empty text)",
                  [](const Args& args) {
                      // The 13 values are positional; airline, tail number, source, destination,
                      // parking and runway go through orEmpty, while the aircraft code is fixed at
                      // A320.
                      if (args.size() != 13) throw std::runtime_error("ai takes 13 values");
                      AIAircraft aircraft;
                      aircraft.key = toInt(args[0], "key");
                      aircraft.airline = orEmpty(args[1]);
                      aircraft.flightNumber = toInt(args[2], "flight number");
                      aircraft.tailNumber = orEmpty(args[3]);
                      aircraft.trafficType = toInt(args[4], "traffic type");
                      aircraft.source = orEmpty(args[5]);
                      aircraft.destination = orEmpty(args[6]);
                      aircraft.parking = orEmpty(args[7]);
                      aircraft.runway = orEmpty(args[8]);
                      aircraft.phase = trafficPhase(args[9]);
                      aircraft.lat = toDouble(args[10], "lat");
                      aircraft.lon = toDouble(args[11], "lon");
                      aircraft.elevation = toDouble(args[12], "elevation");
                      aircraft.aircraftCode = "A320";
                      // Nothing is laid out here; the frame hook does that on the next frame.
                      auto& list = trafficGlobal().aircraft;
                      // An aircraft with the same key is replaced: it is removed and the new one
                      // appended, so it moves to the end of the list and its tcas_index changes.
                      list.erase(std::remove_if(list.begin(), list.end(),
                                                [&](const AIAircraft& a) { return a.key == aircraft.key; }),
                                 list.end());
                      list.push_back(aircraft);
                  }});
    registerStep({"ai-phase",
                  "ai-phase <key> <phase> [<lat> <lon> <elevation m> <seconds>]: a new phase, and a straight "
                  "move to the position taking that long",
                  [](const Args& args) {
                      // Two values change only the phase; six also start a move.
                      if (args.size() != 2 && args.size() != 6)
                          throw std::runtime_error("usage: ai-phase <key> <phase> [<lat> <lon> <elevation> <seconds>]");
                      AIAircraft& aircraft = findAircraft(toInt(args[0], "key"));
                      aircraft.phase = trafficPhase(args[1]);
                      if (args.size() == 2) return;
                      const double now = Sim::get().simTime;
                      // The move starts from the current position, which move() may have left
                      // partway through an earlier move, so the new move takes over without a
                      // jump.
                      aircraft.fromLat = aircraft.lat;
                      aircraft.fromLon = aircraft.lon;
                      aircraft.fromElevation = aircraft.elevation;
                      aircraft.toLat = toDouble(args[2], "lat");
                      aircraft.toLon = toDouble(args[3], "lon");
                      aircraft.toElevation = toDouble(args[4], "elevation");
                      aircraft.moveStart = now;
                      // The duration is at least 1 ms so moveEnd stays above moveStart; otherwise
                      // a zero or negative duration would make move() skip the aircraft. With 0
                      // seconds the aircraft reaches the target on the first frame at least 1 ms
                      // later.
                      aircraft.moveEnd = now + std::max(toDouble(args[5], "seconds"), 1e-3);
                  }});
    registerStep({"ai-runway", "ai-runway <key> <runway>: the runway the AI aircraft is assigned",
                  [](const Args& args) {
                      if (args.size() != 2) throw std::runtime_error("usage: ai-runway <key> <runway>");
                      // The runway is taken as given: unlike the ai step, "-" is not mapped to an
                      // empty text.
                      findAircraft(toInt(args[0], "key")).runway = args[1];
                  }});
    registerStep({"ai-remove", "ai-remove <key>: the AI aircraft leaves the simulation",
                  [](const Args& args) {
                      if (args.size() != 1) throw std::runtime_error("usage: ai-remove <key>");
                      const int key = toInt(args[0], "key");
                      auto& list = trafficGlobal().aircraft;
                      list.erase(std::remove_if(list.begin(), list.end(), [&](const AIAircraft& a) { return a.key == key; }),
                                 list.end());
                      // Laid out at once because, when the last aircraft leaves, the frame hook
                      // returns early on the empty list and the removed aircraft would stay in the
                      // arrays.
                      layOutTrafficGlobal();
                  }});
});

}  // namespace

// One instance for the whole run, created on first use; withdrawTrafficGlobal resets it to default
// values.
TrafficGlobalArrays& trafficGlobal() {
    static TrafficGlobalArrays arrays;
    return arrays;
}

void publishTrafficGlobal() {
    // A second call does nothing, so no dataref is registered twice.
    if (trafficGlobal().published) return;
    trafficGlobal().published = true;
    for (size_t i = 0; i < std::size(kArrays); ++i) {
        void* refcon = &names()[i];
        XPLMDataRef ref = nullptr;
        switch (kArrays[i].kind) {
            case Kind::Ints:
                // The reader goes in the int-array read slot; every setter is null and the
                // writable flag is 0, so the dataref is read-only.
                ref = XPLMRegisterDataAccessor(kArrays[i].name, xplmType_IntArray, 0, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, readInts, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               refcon, nullptr);
                break;
            case Kind::Floats:
                ref = XPLMRegisterDataAccessor(kArrays[i].name, xplmType_FloatArray, 0, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr, readFloats, nullptr,
                                               nullptr, nullptr, refcon, nullptr);
                break;
            case Kind::Bytes:
                ref = XPLMRegisterDataAccessor(kArrays[i].name, xplmType_Data, 0, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, readBytes, nullptr,
                                               refcon, nullptr);
                break;
        }
        registered().push_back(ref);
    }
    for (const auto& [name, type] : kShared) XPLMShareData(name, type, ignoreShared, nullptr);
    // Laid out right away so the arrays exist, empty when there are no aircraft, before the first
    // frame.
    layOutTrafficGlobal();
}

void withdrawTrafficGlobal() {
    auto& arrays = trafficGlobal();
    // Only a published add-on has refs and shares to undo.
    if (arrays.published) {
        for (XPLMDataRef ref : registered()) XPLMUnregisterDataAccessor(ref);
        for (const auto& [name, type] : kShared) XPLMUnshareData(name, type, ignoreShared, nullptr);
    }
    registered().clear();
    // Assigning a default object also drops beforeRead, reportedLengths, the aircraft and the
    // published flag, so a later publish starts from nothing.
    arrays = TrafficGlobalArrays();
}

void layOutTrafficGlobal() {
    auto& arrays = trafficGlobal();
    const auto& list = arrays.aircraft;
    auto& ints = arrays.ints;
    auto& bytes = arrays.bytes;
    // Only these names are cleared and refilled; command_ai and taxi_route are never written here,
    // so they keep whatever a test put there. Clearing first drops the entries of removed
    // aircraft.
    for (const char* name : {"trafficglobal/ai/instance_key", "trafficglobal/ai/flight_phase",
                             "trafficglobal/ai/ai_type", "trafficglobal/ai/flight_num", "trafficglobal/ai/runway",
                             "trafficglobal/ai/ai_class", "trafficglobal/ai/tcas_index"})
        ints[name].clear();
    for (const char* name : {"trafficglobal/ai/position_lat", "trafficglobal/ai/position_long",
                             "trafficglobal/ai/position_elev", "trafficglobal/ai/aircraft_code",
                             "trafficglobal/ai/airline_code", "trafficglobal/ai/tail_number",
                             "trafficglobal/ai/source_icao", "trafficglobal/ai/dest_icao", "trafficglobal/ai/parking"})
        bytes[name].clear();
    int index = 0;
    for (const AIAircraft& aircraft : list) {
        ints["trafficglobal/ai/instance_key"].push_back(aircraft.key);
        ints["trafficglobal/ai/flight_phase"].push_back(aircraft.phase);
        ints["trafficglobal/ai/ai_type"].push_back(aircraft.trafficType);
        ints["trafficglobal/ai/flight_num"].push_back(aircraft.flightNumber);
        ints["trafficglobal/ai/runway"].push_back(packRunway(aircraft.runway));
        // ai_class is always 2 for scripted aircraft; tcas_index is the aircraft's position in the
        // list, counted from 0.
        ints["trafficglobal/ai/ai_class"].push_back(2);
        ints["trafficglobal/ai/tcas_index"].push_back(index++);
        // Each aircraft adds one element to every int array and one entry to every byte array, so
        // the nth entries across arrays describe the same aircraft. Example: airlines "DLH" and ""
        // give airline_code bytes D, L, H, 0, 0.
        appendDouble(bytes["trafficglobal/ai/position_lat"], aircraft.lat);
        appendDouble(bytes["trafficglobal/ai/position_long"], aircraft.lon);
        appendDouble(bytes["trafficglobal/ai/position_elev"], aircraft.elevation);
        appendString(bytes["trafficglobal/ai/aircraft_code"], aircraft.aircraftCode);
        appendString(bytes["trafficglobal/ai/airline_code"], aircraft.airline);
        appendString(bytes["trafficglobal/ai/tail_number"], aircraft.tailNumber);
        appendString(bytes["trafficglobal/ai/source_icao"], aircraft.source);
        appendString(bytes["trafficglobal/ai/dest_icao"], aircraft.destination);
        appendString(bytes["trafficglobal/ai/parking"], aircraft.parking);
    }
}

// Takes at most the first four bytes of the name and pads with zeros: "27L" becomes '2', '7', 'L',
// 0 in memory; a longer name is cut after four bytes. Copying through a byte buffer fills the int
// without casting pointers.
int packRunway(const std::string& name) {
    char raw[4] = {};
    memcpy(raw, name.data(), std::min<size_t>(name.size(), sizeof raw));
    int packed;
    memcpy(&packed, raw, sizeof packed);
    return packed;
}

// Names map to their numbers; any other text goes to toInt, so "7" gives 7 just as "taxiout" does.
int trafficPhase(const std::string& text) {
    static const std::map<std::string, int> phases = {
        {"cruise", 0}, {"approach", 1}, {"final", 2},    {"taxiin", 3},   {"shutdown", 4},  {"parked", 5},  {"startup", 6},
        {"taxiout", 7}, {"depart", 8},  {"goaround", 9}, {"climbout", 10}, {"braking", 11}, {"holding", 12}};
    auto it = phases.find(text);
    return it != phases.end() ? it->second : toInt(text, "phase");
}

}  // namespace sim
