// A stand-in for the Traffic Global add-on: its datarefs, with the same names,
// types and array layouts (doubles and zero-separated strings as bytes,
// runway names packed into ints), served through accessors, and AI aircraft
// that a scenario moves through their flight phases.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sim {

struct AIAircraft {
    int key = 0;
    std::string aircraftCode, airline, tailNumber, source, destination, parking, runway;
    int trafficType = 0;  // 0 airline traffic
    int flightNumber = 0;
    int phase = 5;  // parked
    double lat = 0, lon = 0, elevation = 0;  // degrees, metres
    // A straight move to the target, from `moveStart` to `moveEnd` simulator seconds.
    double fromLat = 0, fromLon = 0, fromElevation = 0, toLat = 0, toLon = 0, toElevation = 0;
    double moveStart = 0, moveEnd = 0;
};

struct TrafficGlobalArrays {
    // Int arrays and byte arrays by dataref name, as served.
    std::map<std::string, std::vector<int>> ints;
    std::map<std::string, std::vector<uint8_t>> bytes;
    // A length query (no buffer) of one of these names answers this instead, as a broken add-on might.
    std::map<std::string, int> reportedLengths;
    // Called before every read of one of the arrays (also the length query):
    // a test can change the arrays between two reads of one frame.
    std::function<void(const std::string& name)> beforeRead;
    // The scripted aircraft; when any exist, the arrays are laid out from them every frame.
    std::vector<AIAircraft> aircraft;
    bool published = false;
};

TrafficGlobalArrays& trafficGlobal();
// Registers the add-on's datarefs and shares its shared ones.
void publishTrafficGlobal();
// Unregisters them and forgets every array and aircraft.
void withdrawTrafficGlobal();
// Fills the arrays from the aircraft.
void layOutTrafficGlobal();
// A runway name in the four bytes of an int, in memory order.
int packRunway(const std::string& name);
// "taxiout" or "7": the phase number; throws on anything else.
int trafficPhase(const std::string& text);

}  // namespace sim
