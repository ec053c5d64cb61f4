/*
 * Follows the AI traffic published through simulator datarefs and turns its events into radio
 * exchanges. getInstance builds the single manager, and init looks up every dataref, shares the
 * shared ones and loads the airline names. Each processUpdates goes idle when traffic, the setting
 * or suitable voices are missing. Otherwise it reads keys, phases and positions, and it rereads
 * the per-aircraft strings only when the roster changed. It then derives phase changes, reads
 * runways and gates only when a change needs them, speaks the transmissions and advances the taxi
 * trackers. keyToIndex, lastFlightPhase, the taxi maps and the previous read's keys and phases
 * carry state from one frame to the next.
 */
#include "TGManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "FacilityEvaluation.h"
#include "Settings.h"
#include "TrafficArrays.h"
#include "common/Common.h"
#include "host/XplmData.h"
#include "nav/Airport.h"
#include "nav/Facility.h"
#include "speech/VoiceManager.h"

namespace {

// The single manager; getInstance creates it and release clears it.
TGManager* gInstance = nullptr;

// Binds a dataref enum value to its name and to whether it is registered with XPLMShareData.
struct TableEntry {
    TGManager::DataRefIndex index;
    const char* name;
    bool shared;
};

// The constructor copies these into DataRefMap; the Name pointers keep pointing at these string
// literals for the program's life.
const TableEntry kDataRefs[] = {
    {TGManager::DR_AIPosition_X, "trafficglobal/ai/position_x", false},
    {TGManager::DR_AIPosition_Y, "trafficglobal/ai/position_y", false},
    {TGManager::DR_AIPosition_Z, "trafficglobal/ai/position_z", false},
    {TGManager::DR_AIPosition_Pitch, "trafficglobal/ai/position_pitch", false},
    {TGManager::DR_AIPosition_Roll, "trafficglobal/ai/position_roll", false},
    {TGManager::DR_AIPosition_Heading, "trafficglobal/ai/position_heading", false},
    {TGManager::DR_AIPosition_Lat, "trafficglobal/ai/position_lat", false},
    {TGManager::DR_AIPosition_Long, "trafficglobal/ai/position_long", false},
    {TGManager::DR_AIPosition_ElevM, "trafficglobal/ai/position_elev", false},
    {TGManager::DR_AIType_Aircraft, "trafficglobal/ai/aircraft_code", false},
    {TGManager::DR_AIType_Airline, "trafficglobal/ai/airline_code", false},
    {TGManager::DR_AIType_TailNo, "trafficglobal/ai/tail_number", false},
    {TGManager::DR_AIType_TrafficType, "trafficglobal/ai/ai_type", false},
    {TGManager::DR_AIInstance_Key, "trafficglobal/ai/instance_key", false},
    {TGManager::DR_AIType_SizeClass, "trafficglobal/ai/ai_class", false},
    {TGManager::DR_AIInstance_TCASIndex, "trafficglobal/ai/tcas_index", false},
    {TGManager::DR_AIInstance_FlightNum, "trafficglobal/ai/flight_num", false},
    {TGManager::DR_AIInstance_SourceICAO, "trafficglobal/ai/source_icao", false},
    {TGManager::DR_AIInstance_DestICAO, "trafficglobal/ai/dest_icao", false},
    {TGManager::DR_AIInstance_FlightPhase, "trafficglobal/ai/flight_phase", false},
    {TGManager::DR_AIInstance_Runway, "trafficglobal/ai/runway", false},
    {TGManager::DR_Active_AIInstance_Key, "trafficglobal/active_instance_key", true},
    {TGManager::DR_Custom_Camera, "trafficglobal/custom_camera", true},
    {TGManager::DR_NearbyFlows, "trafficglobal/airport_flows", true},
    {TGManager::DR_AIInstance_Parking, "trafficglobal/ai/parking", false},
    {TGManager::DR_CommandAI, "trafficglobal/command_ai", false},
    {TGManager::DR_User_Parking, "trafficglobal/user_parking", true},
    {TGManager::DR_AIInstance_TaxiRoute, "trafficglobal/ai/taxi_route", false},
};

// Notification callback for the shared datarefs; it only makes sure the manager exists and ignores
// the index passed as refcon.
void SharedDatarefUpdated(void*) { TGManager::getInstance(); }

// Values 0 to 12 map straight to the enum; anything else becomes FP_Unknown, e.g. 7 gives
// FP_TaxiOut while 13 or -5 give FP_Unknown.
TGManager::FlightPhase toPhase(int value) {
    return value >= TGManager::FP_Cruise && value <= TGManager::FP_Holding ? static_cast<TGManager::FlightPhase>(value)
                                                                           : TGManager::FP_Unknown;
}

// A change into any of these phases makes processUpdates read the runway array that frame.
bool needsRunway(TGManager::FlightPhase phase) {
    switch (phase) {
        case TGManager::FP_TaxiOut:
        case TGManager::FP_Depart:
        case TGManager::FP_Climbout:
        case TGManager::FP_Cruise:
        case TGManager::FP_Approach:
        case TGManager::FP_Final:
        case TGManager::FP_Braking:
        case TGManager::FP_TaxiIn:
        case TGManager::FP_GoAround: return true;
        default: return false;
    }
}

// A change into any of these phases makes processUpdates read the parking array that frame.
bool needsGate(TGManager::FlightPhase phase) {
    return phase == TGManager::FP_TaxiOut || phase == TGManager::FP_Startup || phase == TGManager::FP_TaxiIn;
}

// Flat-earth metres: only used to rule out far-away runways before the exact distance.
double roughMetres(double lat1, double lon1, double lat2, double lon2) {
    // Equirectangular approximation: the longitude difference is shrunk by the cosine of the mean
    // latitude, so 0.001 degrees of latitude comes to about 111 metres.
    const double x = toRadians(lon2 - lon1) * cos(toRadians((lat1 + lat2) / 2));
    const double y = toRadians(lat2 - lat1);
    return TGManager::EARTH_RADIUS_M * sqrt(x * x + y * y);
}

// East (x) and north (y) metres from the reference point on a plane tangent at its latitude; this
// is accurate only over runway-sized distances.
void latLonToLocalXY(double lat, double lon, double refLat, double refLon, double& x, double& y) {
    x = TGManager::EARTH_RADIUS_M * toRadians(lon - refLon) * cos(toRadians(refLat));
    y = TGManager::EARTH_RADIUS_M * toRadians(lat - refLat);
}

// Rejects control bytes below 0x20 and DEL but accepts bytes of 0x80 and above, so UTF-8 names
// pass; an empty string passes.
bool isAirlineText(const char* text) {
    for (const char* at = text; *at; ++at)
        if (static_cast<unsigned char>(*at) < 0x20 || *at == 0x7f) return false;
    return true;
}

}  // namespace

// Later calls return the same object until release.
TGManager* TGManager::getInstance() {
    if (!gInstance) {
        // Set before init: a shared dataref's notification during init must find it.
        gInstance = new TGManager();
        gInstance->init();
    }
    return gInstance;
}

// The global is cleared before the delete, so a getInstance after this builds and initialises a
// fresh manager.
void TGManager::release() {
    TGManager* instance = gInstance;
    gInstance = nullptr;
    delete instance;
}

// Only the names and share flags are filled here; Ref and Type stay null and unknown until init.
TGManager::TGManager() {
    for (const auto& entry : kDataRefs) {
        OneDataref& dataRef = DataRefMap[entry.index];
        dataRef.Name = entry.name;
        dataRef.bShared = entry.shared;
    }
}

// Only shared datarefs that init actually found are unshared, with the same callback and refcon
// that registered them.
TGManager::~TGManager() {
    for (auto& [index, dataRef] : DataRefMap)
        if (dataRef.bShared && dataRef.Ref)
            XPLMUnshareData(dataRef.Name, dataRef.Type, SharedDatarefUpdated,
                            reinterpret_cast<void*>(static_cast<intptr_t>(index)));
}

// A dataref that is not found keeps a null Ref and is skipped; the refcon carries the enum index
// as a pointer-sized integer.
void TGManager::init() {
    for (auto& [index, dataRef] : DataRefMap) {
        dataRef.Ref = XPLMFindDataRef(dataRef.Name);
        if (!dataRef.Ref) continue;
        dataRef.Type = XPLMGetDataRefTypes(dataRef.Ref);
        if (dataRef.bShared)
            XPLMShareData(dataRef.Name, dataRef.Type, SharedDatarefUpdated,
                          reinterpret_cast<void*>(static_cast<intptr_t>(index)));
    }
    readAirlineCodes(makePluginFileName("Doc8585.csv"));
}

// Installation is judged only by whether the flight-phase dataref was found.
bool TGManager::isTGInstalled() const {
    auto it = DataRefMap.find(DR_AIInstance_FlightPhase);
    return it != DataRefMap.end() && it->second.Ref != nullptr;
}

// Holds the voice manager's lock while scanning; a single voice flagged both ATC and traffic pilot
// satisfies both tests.
bool TGManager::hasVoices() const {
    VoiceManager* manager = getVoiceManager();
    VoiceManager::Lock lock(manager->m_Lock);
    bool atc = false, pilot = false;
    for (const Voice& voice : manager->m_Voices) {
        atc = atc || voice.m_Atc;
        pilot = pilot || voice.m_TrafficPilot;
    }
    return atc && pilot;
}

// A voice with both flags is counted once.
int TGManager::countVoices() const {
    VoiceManager* manager = getVoiceManager();
    VoiceManager::Lock lock(manager->m_Lock);
    return static_cast<int>(std::count_if(manager->m_Voices.begin(), manager->m_Voices.end(),
                                          [](const Voice& voice) { return voice.m_Atc || voice.m_TrafficPilot; }));
}

TGManager::AircraftContext& TGManager::getAircraftContext(int key) {
    // try_emplace creates a default context only for an unseen key and stamps the key into it; an
    // existing context is returned untouched, and references into the map stay valid as other keys
    // are added.
    auto [it, created] = aircraftContexts.try_emplace(key);
    if (created) it->second.instanceKey = key;
    return it->second;
}

// Copies the int's bytes in memory order and stops at the first zero byte. For example, bytes
// '0','9','L',0 give "09L", while any non-alphanumeric byte before the zero, such as a space,
// makes the whole result empty.
std::string TGManager::runwayName(int packed) {
    char bytes[4];
    memcpy(bytes, &packed, sizeof bytes);
    std::string name;
    for (char byte : bytes) {
        if (byte == '\0') break;
        if (!isalnum(static_cast<unsigned char>(byte))) return {};
        name += byte;
    }
    return name;
}

double TGManager::distanceToRunwayCenterline(double lat, double lon, double lat1, double lon1, double lat2,
                                             double lon2) {
    double px, py, bx, by;
    // Both the aircraft and the far end are placed in a plane around the first end; t is the
    // aircraft's projection along the segment, clamped to 0..1. For example, with the far end at
    // (1000,0), a point at (500,30) gives t 0.5 and 30 metres, and (1200,0) clamps to t 1 and
    // gives 200. A segment whose squared length is below 1e-9 keeps t 0, which measures to the
    // first end.
    latLonToLocalXY(lat, lon, lat1, lon1, px, py);
    latLonToLocalXY(lat2, lon2, lat1, lon1, bx, by);
    const double lengthSquared = bx * bx + by * by;
    double t = 0;
    if (lengthSquared >= 1e-9) t = std::clamp((px * bx + py * by) / lengthSquared, 0.0, 1.0);
    const double dx = px - t * bx, dy = py - t * by;
    return sqrt(dx * dx + dy * dy);
}

void TGManager::readAirlineCodes(const std::string& path) {
    // The old table is cleared first, so a missing or unreadable file leaves no airline names at
    // all.
    icaoToAirlineName.clear();
    damagedAirlineRows = 0;
    if (!fileExists(path)) {
        sLogMsg("WARNING: %s does not exist", path.c_str());
        return;
    }
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        sLogMsg("WARNING: Unable to open %s", path.c_str());
        return;
    }
    // fgets splits a line longer than 4999 characters into pieces, and each piece is parsed as its
    // own row.
    char line[5000];
    while (fgets(line, sizeof line, file)) {
        line[strcspn(line, "\r\n")] = '\0';
        std::vector<std::string> fields;
        // Empty fields are dropped, so "AB,,Name" yields the fields "AB" and "Name", with the name
        // still in second place.
        for (char* at = line; *at;) {
            const size_t length = strcspn(at, ",");
            if (length) fields.emplace_back(at, length);
            at += length;
            if (*at == ',') ++at;
        }
        if (fields.empty()) continue;
        // Designators are a few letters or digits; a row that is not text is damaged, not a name.
        const std::string& designator = fields[0];
        // A designator passes only if it is up to four alphanumeric characters; control bytes
        // anywhere in the row also mark it damaged.
        const bool designatorOk = designator.size() <= 4 && std::all_of(designator.begin(), designator.end(), [](char c) {
                                      return isalnum(static_cast<unsigned char>(c)) != 0;
                                  });
        if (!designatorOk || !isAirlineText(line)) {
            ++damagedAirlineRows;
            continue;
        }
        // emplace keeps the first row for a repeated designator; a row with only a designator uses
        // it as its own name.
        icaoToAirlineName.emplace(designator, fields.size() > 1 ? fields[1] : designator);
    }
    fclose(file);
    if (damagedAirlineRows) sLogMsg("Skipped %d damaged lines in %s", damagedAirlineRows, path.c_str());
}

// Clearing the keys, the last phases and the count forces the next active frame to treat every
// aircraft as new, recording their phases without reporting changes. The taxi maps and aircraft
// contexts are kept.
void TGManager::idle() {
    keyToIndex.clear();
    lastFlightPhase.clear();
    lastMaxAircraftReturned = 0;
    InstanceKey.clear();
    FlightPhases.clear();
}

void TGManager::noteBrokenCount(int count) {
    // Once per spell of bad counts, not every frame.
    if (m_BrokenCountLogged) return;
    // readPerFrameArrays resets this flag once a count within the limit is read.
    m_BrokenCountLogged = true;
    sLogMsg("Traffic Global reports %d aircraft; only the first %d are read", count, MAX_AIRCRAFT);
}

int TGManager::readPerFrameArrays() {
    int count = arrayCount(DataRefMap[DR_AIInstance_Key].Ref);
    if (count > MAX_AIRCRAFT) {
        // The reads below return what there is, up to the limit.
        noteBrokenCount(count);
        count = MAX_AIRCRAFT;
    } else {
        m_BrokenCountLogged = false;
    }
    // After the swaps, m_Keys and m_PrevPhases hold the previous read, which rosterChanged and
    // checkForFlightPhaseChanges compare against.
    m_Keys.swap(InstanceKey);
    m_PrevPhases.swap(FlightPhases);
    readInts(DataRefMap[DR_AIInstance_Key].Ref, count, InstanceKey);
    readInts(DataRefMap[DR_AIInstance_FlightPhase].Ref, count, FlightPhases);
    // Positions are not trimmed to the usable count; positionOf bounds-checks them instead.
    readDoubles(DataRefMap[DR_AIPosition_Lat].Ref, count, dLatitude);
    readDoubles(DataRefMap[DR_AIPosition_Long].Ref, count, dLongitude);
    readDoubles(DataRefMap[DR_AIPosition_ElevM].Ref, count, dAltitude);
    // The count may change between two reads: only positions both arrays cover are aircraft.
    const size_t usable = std::min(InstanceKey.size(), FlightPhases.size());
    InstanceKey.resize(usable);
    FlightPhases.resize(usable);
    return static_cast<int>(usable);
}

bool TGManager::rosterChanged(int count) const {
    // keyToIndex was built from the previous keys, so comparing the arrays is the same test, but cheaper.
    return count != lastMaxAircraftReturned || InstanceKey != m_Keys || keyToIndex.empty() != InstanceKey.empty();
}

void TGManager::readRosterArrays(int count) {
    keyToIndex.clear();
    for (int i = 0; i < count; ++i) {
        // A key seen twice in one read belongs to its first position.
        const int key = InstanceKey[static_cast<size_t>(i)];
        if (!keyToIndex.emplace(key, i).second) continue;
        // Aircraft already in taxi-out when indexed are tracked with the tower hand-off pending;
        // emplace leaves an existing entry's flag alone.
        if (toPhase(FlightPhases[static_cast<size_t>(i)]) == FP_TaxiOut) activeTaxiOut.emplace(key, true);
    }
    readInts(DataRefMap[DR_AIType_TrafficType].Ref, count, mTrafficType);
    readInts(DataRefMap[DR_AIInstance_FlightNum].Ref, count, FlightNumber);
    // The string arrays are read whole rather than up to count, so their lengths can differ from
    // the keys'; stringAt checks the position.
    safeReadStrings(DataRefMap[DR_AIType_Aircraft].Ref, acTypeStrings);
    safeReadStrings(DataRefMap[DR_AIType_Airline].Ref, airlineStrings);
    safeReadStrings(DataRefMap[DR_AIType_TailNo].Ref, tailNumberStrings);
    safeReadStrings(DataRefMap[DR_AIInstance_SourceICAO].Ref, sourceAirportStrings);
    safeReadStrings(DataRefMap[DR_AIInstance_DestICAO].Ref, destAirportStrings);
    lastMaxAircraftReturned = count;
    // A rebuilt roster makes processUpdates read runways this frame; it relies on processUpdates
    // having reset the flag before calling here.
    m_NeedRunways = true;
}

// False for a key that is not indexed and for a repeat of a key at a later position.
bool TGManager::isFirstPosition(int key, size_t position) const {
    auto it = keyToIndex.find(key);
    return it != keyToIndex.end() && static_cast<size_t>(it->second) == position;
}

std::vector<TGManager::PhaseChange> TGManager::checkForFlightPhaseChanges(bool rosterChange) {
    std::vector<PhaseChange> changes;
    // Returns false only for a key never seen before, so the caller learns that new aircraft
    // arrived; a known key's phase is updated in place and any change is recorded.
    auto emit = [&](size_t i) -> bool {
        const int key = InstanceKey[i];
        if (!isFirstPosition(key, i)) return true;
        auto it = lastFlightPhase.find(key);
        if (it == lastFlightPhase.end()) return false;
        const FlightPhase phase = toPhase(FlightPhases[i]);
        if (it->second != phase) {
            changes.push_back({key, it->second, phase});
            it->second = phase;
        }
        return true;
    };
    if (!rosterChange && m_PrevPhases.size() == FlightPhases.size() && lastFlightPhase.size() == keyToIndex.size()) {
        // Same aircraft as last frame, all of them known: only positions whose phase moved can change.
        for (size_t i = 0; i < FlightPhases.size(); ++i)
            if (FlightPhases[i] != m_PrevPhases[i]) emit(i);
        return changes;
    }
    bool newAircraft = false;
    // emit is called before the || so every position is visited; the other order would stop
    // calling it after the first new aircraft.
    for (size_t i = 0; i < FlightPhases.size(); ++i) newAircraft = !emit(i) || newAircraft;
    // Departed keys lose their phase and taxi tracking; then emplace adds each new key with its
    // current phase without overwriting known ones. For example, with 5 and 9 known and a read of
    // 5, 9 and 12, key 12 is only recorded, and its changes are reported from the next frame on.
    if (newAircraft || lastFlightPhase.size() != keyToIndex.size()) {
        for (auto it = lastFlightPhase.begin(); it != lastFlightPhase.end();) {
            if (keyToIndex.count(it->first)) {
                ++it;
                continue;
            }
            activeTaxiOut.erase(it->first);
            activeTaxiIn.erase(it->first);
            it = lastFlightPhase.erase(it);
        }
        for (const auto& [key, position] : keyToIndex)
            lastFlightPhase.emplace(key, toPhase(FlightPhases[static_cast<size_t>(position)]));
    }
    return changes;
}

void TGManager::processUpdates() {
    if (!isTGInstalled() || !gSettings.useTrafficGlobal || !hasVoices()) {
        idle();
        return;
    }
    const int count = readPerFrameArrays();
    const bool rosterChange = rosterChanged(count);
    // Reset before readRosterArrays, which may set it again for a rebuilt roster.
    m_NeedRunways = false;
    bool needGates = false;
    if (rosterChange) readRosterArrays(count);
    const std::vector<PhaseChange> changes = checkForFlightPhaseChanges(rosterChange);
    for (const PhaseChange& change : changes) {
        AircraftContext& context = getAircraftContext(change.key);
        // A change is only emitted for a key's first position, so the key is present and
        // operator[] inserts nothing.
        context.instanceIndex = keyToIndex[change.key];
        context.lastPhase = change.lastPhase;
        context.currentPhase = change.newPhase;
        m_NeedRunways = m_NeedRunways || needsRunway(change.newPhase);
        needGates = needGates || needsGate(change.newPhase);
    }
    if (m_NeedRunways) readInts(DataRefMap[DR_AIInstance_Runway].Ref, count, RunwayAssignments);
    if (needGates) safeReadStrings(DataRefMap[DR_AIInstance_Parking].Ref, gateStrings);
    // Transmissions for this frame's phase changes are made before the taxi trackers run.
    generateTransmissions(changes);
    checkActiveTaxi();
}

// A position beyond a shorter array gives an empty string.
std::string TGManager::stringAt(const std::vector<std::string>& strings, const AircraftContext& context) const {
    const auto position = static_cast<size_t>(context.instanceIndex);
    return position < strings.size() ? strings[position] : std::string();
}

std::string TGManager::runwayOf(const AircraftContext& context) const {
    const auto position = static_cast<size_t>(context.instanceIndex);
    // Out-of-range positions and packed values that are not runway names both give an empty
    // string.
    return position < RunwayAssignments.size() ? runwayName(RunwayAssignments[position]) : std::string();
}

bool TGManager::positionOf(const AircraftContext& context, double& lat, double& lon, double& elevation) const {
    const auto position = static_cast<size_t>(context.instanceIndex);
    if (position >= dLatitude.size() || position >= dLongitude.size()) return false;
    lat = dLatitude[position];
    lon = dLongitude[position];
    // An elevation no aircraft flies at is another plug-in's garbage, not a number to speak.
    elevation = position < dAltitude.size() && dAltitude[position] >= -2000 && dAltitude[position] <= 40000
                    ? dAltitude[position]
                    : 0.0;
    // Fails on missing, non-finite or out-of-range coordinates; a rejected elevation only becomes
    // 0 and does not fail the call.
    return std::isfinite(lat) && std::isfinite(lon) && fabs(lat) <= 90 && fabs(lon) <= 180;
}

void TGManager::checkActiveTaxi() {
    // With no tuned facility the taxi maps are neither advanced nor pruned this frame.
    pFacility = getTunedFacility();
    if (!pFacility) return;
    checkTaxiOut();
    checkTaxiIn();
}

void TGManager::checkTaxiOut() {
    // An entry is dropped once its aircraft leaves the roster or taxi-out. The pending flag clears
    // the first time the aircraft comes within 200 of an end of its assigned runway, whether or
    // not the hand-off is spoken, so it is spoken at most once.
    for (auto it = activeTaxiOut.begin(); it != activeTaxiOut.end();) {
        auto position = keyToIndex.find(it->first);
        if (position == keyToIndex.end() ||
            toPhase(FlightPhases[static_cast<size_t>(position->second)]) != FP_TaxiOut) {
            it = activeTaxiOut.erase(it);
            continue;
        }
        if (it->second) {
            AircraftContext probe;
            probe.instanceIndex = position->second;
            const std::string source = stringAt(sourceAirportStrings, probe);
            const std::string runway = runwayOf(probe);
            double lat, lon, elevation;
            // Without a usable runway name the airport is not looked up and the entry waits for a
            // later frame.
            const cAirport* airport = runway.empty() ? nullptr : cAirport::getAirport(source);
            if (airport && positionOf(probe, lat, lon, elevation)) {
                for (const cRunway& end : airport->runways) {
                    if (end.number != runway) continue;
                    // The exact distance only for runways that may be close enough.
                    if (roughMetres(end.latitude, end.longitude, lat, lon) > 400) continue;
                    if (getDistanceVincenty(end.latitude, end.longitude, lat, lon) >= 200) continue;
                    it->second = false;
                    // The hand-off is spoken only when the user is on ground at the departure
                    // airport.
                    if (strcmp(pFacility->type, "Gnd") == 0 && source == pFacility->icaoCode) {
                        AircraftContext& context = getAircraftContext(it->first);
                        context.instanceIndex = position->second;
                        context.pFacility = pFacility;
                        contact(context, FILTER_TWR, "Monitor");
                    }
                    break;
                }
            }
        }
        ++it;
    }
}

void TGManager::checkTaxiIn() {
    for (auto it = activeTaxiIn.begin(); it != activeTaxiIn.end();) {
        auto position = keyToIndex.find(it->first);
        // An entry whose exchange is done is removed here, so each aircraft's taxi-in is handled
        // once per tracking entry.
        if (position == keyToIndex.end() || it->second ||
            toPhase(FlightPhases[static_cast<size_t>(position->second)]) != FP_TaxiIn) {
            it = activeTaxiIn.erase(it);
            continue;
        }
        AircraftContext probe;
        probe.instanceIndex = position->second;
        const std::string destination = stringAt(destAirportStrings, probe);
        const std::string runway = runwayOf(probe);
        const cAirport* airport = runway.empty() ? nullptr : cAirport::getAirport(destination);
        double lat, lon, elevation;
        if (airport && positionOf(probe, lat, lon, elevation)) {
            const std::vector<GeoPoint> ends = airport->getRunwayEndPoints(runway);
            // Requires exactly two runway end points and fires once the aircraft is more than 20
            // metres from the segment between them.
            if (ends.size() == 2 &&
                distanceToRunwayCenterline(lat, lon, ends[0].latitude, ends[0].longitude, ends[1].latitude, ends[1].longitude) > 20) {
                it->second = true;
                AircraftContext& context = getAircraftContext(it->first);
                context.instanceIndex = position->second;
                context.pFacility = pFacility;
                // At the destination a tower hands the aircraft to ground and a ground controller
                // gives taxi-in; other facility types speak nothing, but the entry is still marked
                // done.
                if (destination == pFacility->icaoCode) {
                    if (strcmp(pFacility->type, "Twr") == 0) contact(context, FILTER_GND, "Contact");
                    else if (strcmp(pFacility->type, "Gnd") == 0) taxiIn(context);
                }
            }
        }
        ++it;
    }
}

void TGManager::updateVoiceIndex(AircraftContext& context) {
    if (!pFacility) {
        logMsg("Error: Unexpected null facility pointer in TGManager::updateVoiceIndex()");
        return;
    }
    VoiceManager* manager = getVoiceManager();
    // The lock is held for the whole choice, so the indexes refer to the voice list as it stands
    // now.
    VoiceManager::Lock lock(manager->m_Lock);
    const std::vector<Voice>& voices = manager->m_Voices;
    const int count = static_cast<int>(voices.size());
    auto isAtc = [&](int index) { return index >= 0 && index < count && voices[static_cast<size_t>(index)].m_Atc; };
    auto isPilot = [&](int index) {
        return index >= 0 && index < count && voices[static_cast<size_t>(index)].m_TrafficPilot;
    };
    // The facility keeps one controller voice across aircraft; it is dropped if it is no longer an
    // ATC voice.
    if (pFacility->currentVoiceIndex >= 0) {
        if (!isAtc(pFacility->currentVoiceIndex)) pFacility->currentVoiceIndex = -1;
        else context.controllerVoiceIndex = pFacility->currentVoiceIndex;
    }
    if (!isAtc(context.controllerVoiceIndex)) context.controllerVoiceIndex = -1;
    if (!isPilot(context.pilotVoiceIndex)) context.pilotVoiceIndex = -1;

    std::vector<int> atc, pilots;
    for (int i = 0; i < count; ++i) {
        if (isAtc(i)) atc.push_back(i);
        if (isPilot(i)) pilots.push_back(i);
    }
    if (context.controllerVoiceIndex < 0 && !atc.empty()) {
        // With no valid controller voice, one is drawn at random from the ATC voices and stored on
        // the facility for later aircraft.
        context.controllerVoiceIndex = atc[static_cast<size_t>(getUniformRandomNumber(0, static_cast<int>(atc.size()) - 1))];
        pFacility->currentVoiceIndex = context.controllerVoiceIndex;
    }
    // A new controller may have drawn the aircraft's own voice.
    if (context.pilotVoiceIndex == context.controllerVoiceIndex) context.pilotVoiceIndex = -1;
    if (context.pilotVoiceIndex < 0 && !pilots.empty()) {
        // Up to ten draws try to avoid the controller's voice; if it is the only pilot voice, the
        // result still equals it.
        for (int draw = 0; draw < 10; ++draw) {
            context.pilotVoiceIndex =
                pilots[static_cast<size_t>(getUniformRandomNumber(0, static_cast<int>(pilots.size()) - 1))];
            if (context.pilotVoiceIndex != context.controllerVoiceIndex) break;
        }
    }
}
