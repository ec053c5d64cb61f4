// Questions about an airport and the aircraft: distances, runways, the runway
// for the wind, the gate, the nearest airport and the traffic-pattern position.
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <strings.h>

#include "Airport.h"
#include "Settings.h"
#include "SimState.h"
#include "atc/Transmission.h"
#include "common/Common.h"
#include "host/XplmNavigation.h"

namespace {

double distanceToAircraft(double latitude, double longitude) {
    double aircraftLatitude = 0, aircraftLongitude = 0;
    getLocation(aircraftLatitude, aircraftLongitude);
    return distanceLatLon(latitude, longitude, aircraftLatitude, aircraftLongitude, 'N');
}

// The leading digits of a text as a number (0 when there are none).
int leadingNumber(const std::string& text) {
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        if (value < 100000) value = value * 10 + (c - '0');
    }
    return static_cast<int>(value);
}

}  // namespace

// Only results above 360 are wrapped; a result below 0 is returned as it is.
float cRunway::getMagneticHeading() const {
    float heading = trueHeading + getMagneticVariation(latitude, longitude);
    if (heading > 360) heading -= 360;
    return heading;
}

double cRunway::getDistance() const { return distanceToAircraft(latitude, longitude); }

double cAirport::getDistance() const { return distanceToAircraft(latitude, longtitude); }

// Falls back to the airport's reference position when no selected runway end is found.
double cAirport::getRunwayDistance() const {
    const cRunway* runway = findRunway(m_SelectedRunway);
    return runway ? runway->getDistance() : getDistance();
}

// An empty name means the selected runway. Matching is exact text, so "9" does not find "09"; the
// first matching end is returned.
const cRunway* cAirport::findRunway(const std::string& runwayName) const {
    const std::string& wanted = runwayName.empty() ? m_SelectedRunway : runwayName;
    for (const cRunway& runway : runways)
        if (runway.number == wanted) return &runway;
    return nullptr;
}

cRunway* cAirport::findRunway(const std::string& runwayName) {
    return const_cast<cRunway*>(static_cast<const cAirport*>(this)->findRunway(runwayName));
}

// Gives the named end, then its opposite end, or nothing for an unknown name. A helipad is its own
// opposite, so it yields the same point twice.
std::vector<GeoPoint> cAirport::getRunwayEndPoints(const std::string& runwayName) const {
    std::vector<GeoPoint> points;
    const cRunway* last = nullptr;
    for (const cRunway& runway : runways) {
        if (runway.number != runwayName) continue;
        points.push_back({runway.latitude, runway.longitude});
        last = &runway;
    }
    if (!last) return points;
    const std::string opposite = last->oppositeNumber;
    for (const cRunway& runway : runways)
        if (runway.number == opposite) points.push_back({runway.latitude, runway.longitude});
    return points;
}

float cAirport::getRunwayMagneticHeading(const std::string& runwayName) const {
    for (const cRunway& runway : runways)
        if (runway.number == runwayName) return runway.getMagneticHeading();
    // An unknown runway falls back to its number, unconverted, e.g. "27L" gives 270.
    return static_cast<float>(leadingNumber(runwayName) * 10);
}

std::string cAirport::getRecommendedRunway() const {
    const Wind wind = getWind(static_cast<float>(elevation), false);
    if (gSettings.debugOutput) logMsg("getRecommendedRunway called");
    if (runways.empty()) return "";
    // Below 3 knots the calm rule applies. Of equally long runways the first one is taken, because
    // the comparison is strict.
    if (wind.speedKnots < 3) {
        // Calm: the longest runway, in the direction nearer the aircraft's heading.
        const cRunway* longest = &runways[0];
        for (const cRunway& runway : runways)
            if (runway.lengthInFeet > longest->lengthInFeet) longest = &runway;
        const cRunway* opposite = findRunway(longest->oppositeNumber);
        const float heading = getMagneticHeading();
        if (opposite && diffAngles(heading, opposite->getMagneticHeading()) <
                            diffAngles(heading, longest->getMagneticHeading()))
            return opposite->number;
        return longest->number;
    }
    std::string answer = runways[0].number;
    // Wind is compared in tens of degrees, truncated: 269° gives 26, so "27" differs by 1 and "09"
    // by 17. The difference is not taken round the compass, so a wind of 005° scores runway 36 as
    // 36, which never beats the start value of 36. With only helipads, the answer stays the first
    // runway's number.
    int bestDifference = 36;
    const int windAngle = static_cast<int>(wind.directionMagnetic / 10);
    for (const cRunway& runway : runways) {
        if (runway.type == HELIPAD) continue;
        const int difference = std::abs(leadingNumber(runway.number.substr(0, 2)) - windAngle);
        if (difference < bestDifference) {
            bestDifference = difference;
            answer = runway.number;
        }
    }
    return answer;
}

std::string cAirport::getGateString() const {
    const cStartLocation* nearest = nullptr;
    // Only start locations closer than 5000 NM count; with none, the result is empty.
    double nearestDistance = 5000;
    for (const cStartLocation& location : startLocations) {
        const double distance = distanceToAircraft(location.latitude, location.longtitude);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &location;
        }
    }
    if (!nearest) return "";
    const std::string& name = nearest->name;
    // Names whose characters after the first are all digits, like "A12", are spelled out
    // phonetically. Others have underscores turned into blanks, and a one-letter name is never
    // spelled.
    bool digitsAfterFirst = name.size() > 1;
    for (size_t i = 1; i < name.size() && digitsAfterFirst; ++i) digitsAfterFirst = name[i] >= '0' && name[i] <= '9';
    if (digitsAfterFirst) return Transmission::phonetic(name, false);
    std::string text = name;
    for (char& c : text)
        if (c == '_') c = ' ';
    return text;
}

cAirport* cAirport::getClosestAirport(bool trueIcaoOnly, bool approximateDistance) {
    double latitude = 0, longitude = 0;
    getLocation(latitude, longitude);
    // The SDK's nearest airport is used only when neither flag is set, and only if its ident is in
    // the map; otherwise every airport is scanned.
    if (!trueIcaoOnly && !approximateDistance) {
        float lat = static_cast<float>(latitude), lon = static_cast<float>(longitude);
        const XPLMNavRef ref = XPLMFindNavAid(nullptr, nullptr, &lat, &lon, nullptr, xplm_Nav_Airport);
        if (ref != XPLM_NAV_NOT_FOUND) {
            char ident[32] = "";
            XPLMGetNavAidInfo(ref, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ident, nullptr, nullptr);
            ident[sizeof ident - 1] = '\0';
            if (cAirport* airport = getAirport(ident)) return airport;
        }
    }
    cAirport* best = nullptr;
    double bestDistance = 1000000;
    for (auto& [ident, airport] : airports) {
        if (trueIcaoOnly && airport.trueIcaoCode.empty()) continue;
        double distance;
        // The precise distance is to the nearest start location; without any, the reference
        // position is used. An empty map, or no airport with an official code when one is
        // required, gives null.
        if (!approximateDistance && !airport.startLocations.empty()) {
            distance = 1e300;
            for (const cStartLocation& location : airport.startLocations)
                distance = std::min(distance, distanceLatLon(latitude, longitude, location.latitude,
                                                             location.longtitude, 'N'));
        } else {
            distance = distanceLatLon(latitude, longitude, airport.latitude, airport.longtitude, 'N');
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &airport;
        }
    }
    return best;
}

// The aircraft heading is rounded to whole degrees, and the difference is taken the short way
// round. Target 350 against aircraft 10 gives 20, which fails a tolerance of 20 because the test
// is strict. A non-finite heading never matches.
bool cAirport::isOnHeading(double heading, int tolerance) const {
    const double target = fixAngle(heading);
    const double aircraft = std::round(getMagneticHeading());
    if (!std::isfinite(target) || !std::isfinite(aircraft)) return false;
    int difference = std::abs(static_cast<int>(target) - static_cast<int>(aircraft));
    if (difference > 180) difference = std::abs(difference - 360);
    return difference < tolerance;
}

bool cAirport::isLinedUp() const {
    const cRunway* runway = findRunway(m_SelectedRunway);
    // Without a selected runway end the aircraft counts as lined up.
    return runway ? isOnHeading(runway->getMagneticHeading(), 20) : true;
}

// The pattern legs use this number-based heading, not the runway's measured one. Runway 27,
// left-hand: final 270, downwind 450, base 360, 45° entry 405; each goes through fixAngle in
// isOnHeading.
double cAirport::selectedRunwayHeading() const { return leadingNumber(m_SelectedRunway) * 10.0; }

bool cAirport::isOnFinal() const { return isOnHeading(selectedRunwayHeading(), 20); }
bool cAirport::isOnDownWind() const { return isOnHeading(selectedRunwayHeading() + 180, 20); }
bool cAirport::isOnBase() const { return isOnHeading(selectedRunwayHeading() + (rightPattern ? -90 : 90), 20); }
bool cAirport::isOn45() const { return isOnHeading(selectedRunwayHeading() + (rightPattern ? -135 : 135), 20); }

// Overhead means within 2 NM and farther than at the last call, i.e. just past the runway end. The
// first call compares against 0 and so is never overhead.
bool cAirport::isOverhead() {
    const double distance = getRunwayDistance();
    const bool overhead = distance < 2 && distance > lastOverheadDistance;  // moving away from the runway end
    // Any call that is not overhead resets the elevation to 0.
    overheadElevation = overhead ? getTrueAltitude() : 0;
    lastOverheadDistance = distance;
    return overhead;
}

// After an overhead at 1500 ft this is true below 1300 ft, but only until the next isOverhead call
// that is not overhead, which makes the threshold -200 ft.
bool cAirport::isDecendingDeadSide() const { return getTrueAltitude() < overheadElevation - 200; }

// Words are split on whitespace and compared case-insensitively and whole, so "Springfield Muni"
// gives "Springfield " but "Municipal" is kept.
std::string cAirport::getCleanName() const {
    static const char* const dropped[] = {"Muni", "Muni.", "Intl", "Intl.", "Co", "STN", "AFLD", "ATP", "RGNL", "c."};
    std::istringstream words(name);
    std::string word, clean;
    while (words >> word) {
        bool drop = false;
        for (const char* abbreviation : dropped) drop = drop || strcasecmp(word.c_str(), abbreviation) == 0;
        if (!drop) clean += word + " ";
    }
    return clean;
}
