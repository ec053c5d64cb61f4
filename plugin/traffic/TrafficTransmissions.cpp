// The AI aircraft's radio exchanges: which controller speaks to whom on which
// event, the lines of each exchange, and who speaks them.
#include <cmath>
#include <cstring>
#include <sstream>

#include "FacilityEvaluation.h"
#include "Scheduler.h"
#include "Settings.h"
#include "TGManager.h"
#include "atc/Transmission.h"
#include "common/Common.h"
#include "nav/AirSpaceManager.h"
#include "nav/Airport.h"
#include "nav/Facility.h"
#include "nav/FacilityManager.h"
#include "nav/GeoPoint.h"
#include "speech/VoiceManager.h"

namespace {

// Used both for the aircraft-to-centre distance at the cruise check-in and for the
// destination-to-centre distance at the approach hand-off; it is 100 × 1852 m.
constexpr double CENTER_RANGE_M = 185200.0;  // 100 NM
// Turns the metre elevations that positionOf returns into the feet used in spoken altitudes.
constexpr double FEET_PER_METRE = 3.28084;

// A null facility counts as no match, so callers may pass an untuned facility.
bool isType(const Facility* facility, const char* type) { return facility && strcmp(facility->type, type) == 0; }

bool equalsIgnoringCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Picks which airport string generateTransmission compares with the tuned facility: the
// destination for these phases and the departure airport for all others.
bool isArrivalPhase(TGManager::FlightPhase phase) {
    switch (phase) {
        case TGManager::FP_Approach:
        case TGManager::FP_Final:
        case TGManager::FP_TaxiIn:
        case TGManager::FP_Shutdown:
        case TGManager::FP_GoAround:
        case TGManager::FP_Braking:
        case TGManager::FP_Holding: return true;
        default: return false;
    }
}

// Spoken parts end with blanks and names may hold several: one blank between words.
std::string tidy(const std::string& text) {
    // Drops leading blanks, repeated blanks and any blank before a comma. For example, ' Ground,
    // N1 , at A1 ' becomes 'Ground, N1, at A1'.
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        if (c == ',' && !out.empty() && out.back() == ' ') out.pop_back();
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The second argument is false for every altitude spoken in this file.
std::string altitudeText(double feet) { return Transmission::getAltitudeText(static_cast<float>(feet), false); }

}  // namespace

// Rebuilds a scenery frequency name word by word. Direction words are dropped, and any position
// word becomes 'Departure' for a 'Dep' frequency or 'Approach' otherwise. Each kept word is
// followed by a blank, so 'Boston North App' of type 'App' gives 'Boston Approach ', and an empty
// name gives an empty string. The tidy step in transmit removes the trailing blank.
std::string getCleanAppDepName(const cFrequency& frequency) {
    static const char* const directions[] = {"NORTH", "SOUTH", "EAST", "WEST"};
    static const char* const positions[] = {"APP/DEP", "APCH/DEP", "APPROACH", "DEPARTURE",
                                            "APP",     "DEP",      "APPROACH/DEPARTURE"};
    std::istringstream words(frequency.name);
    std::string word, clean;
    while (words >> word) {
        bool drop = false;
        for (const char* direction : directions) drop = drop || equalsIgnoringCase(word, direction);
        if (drop) continue;
        for (const char* position : positions)
            if (equalsIgnoringCase(word, position)) word = frequency.type == "Dep" ? "Departure" : "Approach";
        clean += word + " ";
    }
    return clean;
}

// Changes are voiced in the order given, so several changes for one aircraft in one batch produce
// their exchanges in sequence.
void TGManager::generateTransmissions(const std::vector<PhaseChange>& changes) {
    for (const PhaseChange& change : changes) generateTransmission(change);
}

void TGManager::generateTransmission(const PhaseChange& change) {
    const FlightPhase phase = change.newPhase;
    // These phases have no exchange. Returning here also leaves the taxi maps and the tuned
    // facility as they were.
    if (phase == FP_Unknown || phase == FP_Parked || phase == FP_Shutdown || phase == FP_Holding) return;
    AircraftContext& context = getAircraftContext(change.key);
    // An empty airport string later stops every non-centre exchange, because the airport check
    // below returns on it.
    const std::string airport = stringAt(isArrivalPhase(phase) ? destAirportStrings : sourceAirportStrings, context);

    // The taxi bookkeeping runs before the tuned-facility checks, so it is kept even when nothing
    // is spoken, and any other phase removes the aircraft's entry. emplace leaves an existing
    // entry's value unchanged.
    if (phase == FP_TaxiOut) activeTaxiOut.emplace(change.key, true);
    else activeTaxiOut.erase(change.key);
    // Only a taxi-in that directly follows braking is recorded.
    if (phase == FP_TaxiIn && change.lastPhase == FP_Braking) activeTaxiIn.emplace(change.key, false);
    else activeTaxiIn.erase(change.key);

    // The facility is stored both in the member and in the context, because transmit and the
    // exchange methods read the context's copy.
    pFacility = getTunedFacility();
    context.pFacility = pFacility;
    if (!pFacility) return;
    // A tuned centre speaks whatever the airport, so this branch comes before the airport
    // comparison.
    if (isType(pFacility, "Ctr")) {
        processCenterComs(context, change);
        return;
    }
    if (airport.empty() || airport != pFacility->icaoCode) return;

    if (isType(pFacility, "Gnd")) {
        if (phase == FP_Startup) engineStart(context);
        else if (phase == FP_TaxiOut) taxiOut(context);
    } else if (isType(pFacility, "Twr")) {
        // The tower takes the approach check-in only at a known airport without radar services.
        // With radar, the approach controller does it on the same phase.
        if (phase == FP_Approach) {
            const cAirport* known = cAirport::getAirport(pFacility->icaoCode);
            if (known && !known->hasRadarServices) approachCheckIn(context);
        } else if (phase == FP_Final) {
            landingClearance(context);
        } else if (phase == FP_Depart) {
            takeOffClearance(context);
        } else if (phase == FP_Climbout) {
            // Climbout hands the aircraft to departure. When departure is tuned, the departure
            // controller's own check-in comes on this same phase.
            contact(context, FILTER_DEP, "Contact");
        }
    } else if (isType(pFacility, "App")) {
        if (phase == FP_Approach) approachCheckIn(context);
        else if (phase == FP_Final) contact(context, FILTER_TWR, "Contact");
    } else if (isType(pFacility, "Dep")) {
        if (phase == FP_Cruise) contact(context, FILTER_CTR, "Contact");
        else if (phase == FP_Climbout) departureCheckIn(context);
    }
}

// Only two transitions speak here. Climbout to cruise checks in when the aircraft is within
// CENTER_RANGE_M of the centre. Cruise to approach hands off to the destination's approach or
// tower when that airport is within the same range. context.pFacility is the centre that
// generateTransmission stored.
void TGManager::processCenterComs(AircraftContext& context, const PhaseChange& change) {
    const Facility* center = context.pFacility;
    double lat, lon, elevation;
    if (change.lastPhase == FP_Climbout && change.newPhase == FP_Cruise) {
        if (positionOf(context, lat, lon, elevation) &&
            getAbsDistanceVincenty(center->lat, center->lon, lat, lon) < CENTER_RANGE_M)
            centerCheckIn(context);
        return;
    }
    if (change.lastPhase != FP_Cruise || change.newPhase != FP_Approach) return;
    const cAirport* airport = cAirport::getAirport(stringAt(destAirportStrings, context));
    if (!airport || getAbsDistanceVincenty(center->lat, center->lon, airport->latitude, airport->longtitude) >=
                        CENTER_RANGE_M)
        return;
    const bool sceneryNames = gSettings.useSceneryFrequencyNames;
    cFrequency next;
    std::string name;
    // Radar services take precedence over a tower. An airport with neither leaves name empty, and
    // nothing is said.
    if (airport->hasRadarServices) {
        next = airport->getApproachFrequency();
        name = sceneryNames ? getCleanAppDepName(next) : "approach";
    } else if (airport->isTowered()) {
        next = airport->getTowerFrequency();
        name = sceneryNames ? airport->getCleanName() + " tower" : "tower";
    }
    // A frequency below 1 counts as unknown.
    if (next.freq < 1 || name.empty()) return;
    instruct("contact " + name + " on " + Transmission::getFrequency(next), context);
}

// updateVoiceIndex runs first so that both indexes are current, and the pilot flag picks which one
// speaks. Nothing is queued when the index is negative, when the context has no facility or when
// canPlay is false; only the first two cases are logged.
void TGManager::transmit(const std::string& text, AircraftContext& context, bool pilot) {
    updateVoiceIndex(context);
    const int voice = pilot ? context.pilotVoiceIndex : context.controllerVoiceIndex;
    if (voice < 0) {
        logMsg("Error: Invalid voice index in TGManager::transmit()");
        return;
    }
    if (!context.pFacility) {
        logMsg("Error: null pFacility in TGManager::transmit()");
        return;
    }
    if (!canPlay()) return;
    // tidy evens out the blanks left by empty parts, such as an unset airport name.
    const std::string line = tidy(text);
    getVoiceManager()->addSpeech(line, voice, 0, false, context.pFacility);
    if (gSettings.debugOutput) sLogMsg("Traffic: %s", line.c_str());
}

// Speaks the controller's line and then the pilot's readback, and the prefix is left out of the
// readback. For example, call sign 'N1', instruction 'continue climb' and prefix 'radar contact, '
// give 'N1, radar contact, continue climb' and then 'continue climb, N1'.
void TGManager::instruct(const std::string& instruction, AircraftContext& context, const std::string& controllerPrefix) {
    const std::string callSign = getCallSign(context);
    transmit(callSign + ", " + controllerPrefix + instruction, context, false);
    transmit(instruction + ", " + callSign, context, true);
}

// Uses the airline name plus the spoken flight number when this instance's traffic type is 0, its
// flight number is non-negative and its airline code is found in icaoToAirlineName. In every other
// case, including an out-of-range instance index, it uses the spoken tail number.
std::string TGManager::getCallSign(const AircraftContext& context) const {
    const auto position = static_cast<size_t>(context.instanceIndex);
    std::string callSign;
    if (position < mTrafficType.size() && mTrafficType[position] == 0 && position < FlightNumber.size() &&
        FlightNumber[position] >= 0) {
        auto airline = icaoToAirlineName.find(stringAt(airlineStrings, context));
        if (airline != icaoToAirlineName.end())
            callSign = airline->second + " " + Transmission::phonetic(FlightNumber[position]);
    }
    if (callSign.empty()) callSign = Transmission::phonetic(stringAt(tailNumberStrings, context), false);
    // Spelled words end with a blank; the phrases put their own separators.
    while (!callSign.empty() && callSign.back() == ' ') callSign.pop_back();
    return callSign;
}

// Empty when no facility is tuned, or when always is false and scenery names are off. Callers then
// rely on tidy to drop the leading blank left before 'Ground'.
std::string TGManager::getTunedAirportName(bool always) const {
    if (!pFacility || !(always || gSettings.useSceneryFrequencyNames)) return {};
    const cAirport* airport = cAirport::getAirport(pFacility->icaoCode);
    return airport ? airport->getCleanName() : std::string();
}

// Resolves a spoken frequency and fills name for the given filter. Centre frequencies come from
// the nearest centre transmitter within 200, falling back to the first entry of the nearest centre
// facilities; every other filter needs the facility's airport. An empty return means no frequency,
// and name may still have been set.
std::string TGManager::getAirportFrequency(const Facility* facility, unsigned filter, std::string& name) const {
    cFrequency frequency;
    if (filter == FILTER_CTR) {
        frequency = AirSpaceManager::findNearestCenterTransmitter(200);
        if (frequency.freq == 0) {
            FacilityDistances centers;
            FacilityManager::getNearestFacilityByType(FILTER_CTR, 200, centers);
            if (!centers.empty()) {
                const Facility* center = centers.begin()->second;
                frequency = cFrequency(center->freq, center->type, center->name);
            }
        }
        name = frequency.name;
    } else {
        const cAirport* airport = facility ? cAirport::getAirport(facility->icaoCode) : nullptr;
        if (!airport) return {};
        if (filter == FILTER_GND) {
            frequency = airport->getGroundFrequency();
            name = airport->getCleanName() + " ground";
        } else if (filter == FILTER_TWR) {
            frequency = airport->getTowerFrequency();
            name = airport->getCleanName() + " tower";
        } else if (filter == FILTER_DEP || filter == FILTER_APP) {
            frequency = filter == FILTER_DEP ? airport->getDepartureFrequency() : airport->getApproachFrequency();
            name = getCleanAppDepName(frequency);
        }
    }
    // A zero or negative frequency gives an empty string, which contact treats as nothing to say.
    return frequency.freq > 0 ? Transmission::getFrequency(frequency) : std::string();
}

// prefix is used only for the tower hand-off; the other branches always say 'Contact'. For
// example, FILTER_DEP with scenery names off gives 'Contact departure on' followed by the
// frequency.
void TGManager::contact(AircraftContext& context, unsigned filter, const std::string& prefix) {
    std::string name;
    const std::string frequency = getAirportFrequency(context.pFacility, filter, name);
    if (frequency.empty()) return;
    const bool sceneryNames = gSettings.useSceneryFrequencyNames;
    std::string instruction;
    if (filter == FILTER_TWR) {
        instruction = prefix + " " + (sceneryNames ? name : std::string("tower")) + " on " + frequency;
    } else if (sceneryNames) {
        instruction = "Contact " + name + " on " + frequency;
    } else {
        // FILTER_APP, and any filter not listed, falls through to 'approach'.
        const char* controller = filter == FILTER_GND   ? "ground"
                                 : filter == FILTER_DEP ? "departure"
                                 : filter == FILTER_CTR ? "center"
                                                        : "approach";
        instruction = std::string("Contact ") + controller + " on " + frequency;
    }
    instruct(instruction, context);
}

// The pilot's request is spoken before the ground controller's approval and the pilot's readback.
void TGManager::engineStart(AircraftContext& context) {
    const std::string callSign = getCallSign(context);
    transmit(getTunedAirportName(false) + " Ground, " + callSign + ", at " + stringAt(gateStrings, context) +
                 ", request engine start",
             context, true);
    instruct("engine start approved", context);
}

// Without a runway the whole exchange is skipped, including the pilot's call.
void TGManager::taxiOut(AircraftContext& context) {
    const std::string runway = runwayOf(context);
    if (runway.empty()) return;
    const std::string callSign = getCallSign(context);
    transmit(getTunedAirportName(false) + " Ground, " + callSign + ", at " + stringAt(gateStrings, context) +
                 ", ready for departure",
             context, true);
    instruct("taxi to runway " + Transmission::runwayText(runway), context);
}

// Needs a runway: the pilot reports clear of it, and the controller sends the aircraft to its gate
// string.
void TGManager::taxiIn(AircraftContext& context) {
    const std::string runway = runwayOf(context);
    if (runway.empty()) return;
    const std::string callSign = getCallSign(context);
    transmit(getTunedAirportName(false) + " Ground, " + callSign + ", clear of runway " +
                 Transmission::runwayText(runway) + ", request taxi to the gate",
             context, true);
    instruct("taxi to " + stringAt(gateStrings, context), context);
}

void TGManager::takeOffClearance(AircraftContext& context) {
    const std::string runway = runwayOf(context);
    if (runway.empty()) return;
    instruct("Cleared for take off runway " + Transmission::runwayText(runway), context);
}

void TGManager::landingClearance(AircraftContext& context) {
    const std::string runway = runwayOf(context);
    double lat, lon, elevation;
    if (runway.empty() || !positionOf(context, lat, lon, elevation)) return;
    const Facility* tower = context.pFacility;
    // The distance to the tower in metres is divided by 1852 and rounded, so 9260 m gives 5 miles.
    const long miles = lround(getAbsDistanceVincenty(tower->lat, tower->lon, lat, lon) / 1852.0);
    const std::string spoken = Transmission::runwayText(runway);
    transmit("Tower, " + getCallSign(context) + ", " + std::to_string(miles) + " miles out on final for runway " +
                 spoken,
             context, true);
    instruct("Cleared to land runway " + spoken, context);
}

void TGManager::approachCheckIn(AircraftContext& context) {
    // context.pFacility is non-null here, because generateTransmission returns earlier when no
    // facility is tuned.
    const cAirport* airport = cAirport::getAirport(context.pFacility->icaoCode);
    const std::string runway = runwayOf(context);
    double lat, lon, elevation;
    if (!airport || runway.empty() || !positionOf(context, lat, lon, elevation)) return;
    const bool sceneryNames = gSettings.useSceneryFrequencyNames;
    const std::string callSign = getCallSign(context);
    // The elevation in metres is turned into whole feet, rounded down: 1000 m gives 3280.84 ft and
    // then 3280.
    const std::string altitude = altitudeText(floor(elevation * FEET_PER_METRE));
    const std::string spoken = Transmission::runwayText(runway);
    // A radar airport gets an approach check-in with 'radar contact'. A towered airport without
    // radar gets a position report to the tower. An airport with neither gets nothing.
    if (airport->hasRadarServices) {
        const std::string controller =
            sceneryNames ? getCleanAppDepName(airport->getApproachFrequency()) + ", " : "Approach, ";
        transmit(controller + callSign + ", at " + altitude + ", in bound for runway " + spoken, context, true);
        instruct("cleared for the runway " + spoken + " approach", context, "radar contact, ");
    } else if (airport->isTowered()) {
        const std::string controller = sceneryNames ? airport->getCleanName() + " Tower, " : "Tower, ";
        const GeoPoint point{lat, lon};
        transmit(controller + callSign + " " + Transmission::getPositionText(airport, false, &point) + ", at " +
                     altitude + ", in bound for full stop landing",
                 context, true);
        instruct("cleared for the runway " + spoken + " approach, report when on final", context);
    }
}

void TGManager::departureCheckIn(AircraftContext& context) {
    const cAirport* airport = cAirport::getAirport(context.pFacility->icaoCode);
    double lat, lon, elevation;
    if (!airport || !positionOf(context, lat, lon, elevation)) return;
    const std::string controller = gSettings.useSceneryFrequencyNames
                                       ? getCleanAppDepName(airport->getDepartureFrequency()) + ", "
                                       : "Departure, ";
    // The target is 5000 ft above the field elevation rounded down to hundreds when that elevation
    // is an integer; for example, 1234 gives 1200 + 5000 = 6200.
    const int climb = airport->elevation / 100 * 100 + 5000;
    transmit(controller + getCallSign(context) + ", at " + altitudeText(floor(elevation * FEET_PER_METRE)) +
                 " climbing to " + altitudeText(climb),
             context, true);
    instruct("climb via the published departure", context, "radar contact, ");
}

void TGManager::centerCheckIn(AircraftContext& context) {
    double lat, lon, elevation;
    if (!positionOf(context, lat, lon, elevation)) return;
    const std::string name = gSettings.useSceneryFrequencyNames ? context.pFacility->name : "Center";
    // Rounded to the nearest hundred feet: 3000 m is 9842.5 ft and gives 9800.
    const double feet = std::round(elevation * FEET_PER_METRE / 100.0) * 100.0;
    transmit(name + ", " + getCallSign(context) + ", at " + altitudeText(feet), context, true);
    instruct("continue climb", context, "radar contact, ");
}
