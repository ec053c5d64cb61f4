/*
 * Builds the spoken phrases of radio calls: the spelling alphabet in phonetic() carries nearly
 * every other method, which first formats a number or a string read from the ATCManager instance,
 * the settings or the simulator helpers and then spells it out. Distances come from a Vincenty
 * calculation in metres and are rounded to whole nautical miles. True bearings are turned magnetic
 * before they become compass words or clock positions. Greetings and farewells are random and
 * depend on the local hour.
 */
#include "Transmission.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "ATCManager.h"
#include "Settings.h"
#include "SimState.h"
#include "TcasAircraft.h"
#include "common/CLocale.h"
#include "common/Common.h"
#include "nav/Airport.h"

namespace {
// Indexed by the character minus '0'; nine is read as "Niner".
const char* const DIGIT_WORDS[] = {"Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Niner"};
// Indexed by the upper-cased character minus 'A', so its 26 entries must stay in alphabetical
// order.
const char* const LETTER_WORDS[] = {"Alpha",  "Bravo",   "Charlie", "Delta",  "Echo",    "Foxtrot", "Golf",
                                    "Hotel",  "India",   "Juliet",  "Kilo",   "Lima",    "Mike",    "November",
                                    "Oscar",  "Papa",    "Quebec",  "Romeo",  "Sierra",  "Tango",   "Uniform",
                                    "Victor", "Whiskey", "Xray",    "Yankee", "Zulu"};
// phonetic() reads at most this many characters; the rest of a longer source is dropped, not
// refused.
constexpr size_t MAX_SPELLED = 1999;
constexpr double METRES_PER_NM = 1852.0;
constexpr double FEET_PER_METRE = 3.28084;
constexpr double HPA_PER_INHG = 33.8639;

// The eight-point compass word; a limit belongs to the earlier word.
const char* compassWord(double degrees) {
    // Sorted ascending: the loop returns the first sector whose limit is not below the angle, so
    // 67.5 is "North East" and 67.6 is "East". Anything above 337.5 falls through to the final
    // "North".
    static const struct {
        double upTo;
        const char* word;
    } sectors[] = {{67.5, "North East"}, {112.5, "East"},       {157.5, "South East"}, {202.5, "South"},
                   {247.5, "South West"}, {292.5, "West"},      {337.5, "North West"}};
    // 10 gives "North"; 22.5 is not below the limit and reaches "North East".
    if (degrees < 22.5) return "North";
    for (const auto& sector : sectors)
        if (degrees <= sector.upTo) return sector.word;
    return "North";
}

// Rounds to the nearest mile, halves away from zero: 2778 m is 1.5 NM and gives 2.
int nauticalMiles(double metres) { return static_cast<int>(std::lround(metres / METRES_PER_NM)); }

// The text for the part of the day of a local hour; null for the hour after midnight.
const char* partOfDay(int hour, const char* morning, const char* afternoon, const char* evening) {
    // Hour 0 matches no range and yields null; 12 to 16 is afternoon and 17 onwards is evening.
    if (hour >= 1 && hour <= 11) return morning;
    if (hour >= 12 && hour <= 16) return afternoon;
    if (hour >= 17) return evening;
    return nullptr;
}
}  // namespace

// Only ASCII a to z is folded to capitals. Characters with no word, such as spaces or dashes, are
// dropped silently. Every word is followed by a space, so a non-empty result ends with one:
// "n12.5" gives "November One Two Decimal Five ". skipFirst drops the first character.
std::string Transmission::phonetic(const std::string& source, bool skipFirst) {
    std::string spoken;
    const size_t length = source.size() < MAX_SPELLED ? source.size() : MAX_SPELLED;
    for (size_t i = skipFirst ? 1 : 0; i < length; ++i) {
        const char c = source[i] >= 'a' && source[i] <= 'z' ? static_cast<char>(source[i] - 'a' + 'A') : source[i];
        const char* word = c == '.'                 ? "Decimal"
                           : c == '/'               ? "Slant"
                           : c >= '0' && c <= '9'   ? DIGIT_WORDS[c - '0']
                           : c >= 'A' && c <= 'Z'   ? LETTER_WORDS[c - 'A']
                                                    : nullptr;
        if (word) spoken.append(word).append(" ");
    }
    return spoken;
}

// A minus sign has no word, so -5 is read as "Five ".
std::string Transmission::phonetic(int number) { return phonetic(std::to_string(number), false); }

std::string Transmission::headingText(int heading) {
    // Zero padding keeps three digits, so 90 is "Zero Niner Zero", and 0 is read as 360.
    return phonetic(formatC("%03d", heading == 0 ? 360 : heading), false);
}

std::string Transmission::runwayText(const std::string& source) {
    if (source.empty()) return {};
    // A runway name that does not start with a digit is spelled letter by letter.
    if (source[0] < '0' || source[0] > '9') return phonetic(source, false);
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(source.back())));
    const char* suffix = last == 'L' ? " Left" : last == 'C' ? " Center" : last == 'R' ? " Right" : nullptr;
    // A last character that is neither a side letter nor a digit, as in "09X", makes the whole
    // name spelled as written.
    if (!suffix && (last < '0' || last > '9')) return phonetic(source, false);
    // atoi reads only the leading digits and %02d pads them: "27R" gives "Two Seven Right", "9"
    // gives "Zero Niner".
    return phonetic(formatC("%02d", std::atoi(source.c_str())), false) + (suffix ? suffix : "");
}

std::string Transmission::getFrequency(int kHz) {
    // "%7.3f" always leaves three decimals, and at most two trailing zeros are removed: 118250
    // becomes "118.25" and 121500 becomes "121.5", never "121.".
    std::string text = formatC("%7.3f", kHz / 1000.0);
    for (int i = 0; i < 2 && text.size() > 3 && text.back() == '0'; ++i) text.pop_back();
    return phonetic(text, false);
}

std::string Transmission::getFrequency(const cFrequency& frequency) { return getFrequency(frequency.freq); }

std::string Transmission::getCallSign(bool firstCall) {
    const ATCManager* plan = ATCManager::getInstance();
    std::string text;
    // The airline name is spoken on every commercial call, but only on the first call for a
    // private flight.
    if (plan->m_Commercial || firstCall) text = plan->airline_type + " ";
    // A private tail number is spoken without its nationality prefix.
    text += phonetic(plan->flight_tailnumber, !plan->m_Commercial) + " ";
    if (plan->heavy) text += "heavy ";
    return text;
}

std::string Transmission::getRandomHello() {
    // Unless the random draw is 0 there is no greeting.
    if (getUniformRandomNumber(0, 1) != 0) return {};
    const char* hello =
        partOfDay(getLocalHourOfDay(), ", good morning,", ", good afternoon,", ", good evening,");
    // The hour after midnight gives no greeting.
    return hello ? hello : "";
}

std::string Transmission::getRandomGoodbye() {
    if (getUniformRandomNumber(0, 1) != 0) return {};
    const int hour = getLocalHourOfDay();
    // Mornings pick one of two farewells at random.
    if (hour >= 1 && hour <= 11) return getUniformRandomNumber(0, 1) == 1 ? ", have a good morning" : ", have a great day";
    // Morning is handled above, so its text here is null; hour 0 gives nothing.
    const char* goodbye = partOfDay(hour, nullptr, ", have a good afternoon", ", have a good evening");
    return goodbye ? goodbye : "";
}

std::string Transmission::getAltitudeText(float altitude, bool currentAltitude) {
    if (currentAltitude) altitude = getPilotAltimeter();
    // Rounded to hundreds of feet: 12340 gives 123 and reads "One Two thousand 300"; 4950 gives 50
    // and reads "5000".
    const long hundreds = std::lround(altitude / 100.0);
    // With a transition of 18000 ft this is 180, so 18000 ft reads "Flight Level One Eight Zero".
    const long transition = static_cast<long>(ATCManager::getInstance()->getTransisionAltitude() / 100);
    if (hundreds >= transition) return "Flight Level " + phonetic(static_cast<int>(hundreds));
    // From 10000 ft up to the transition the thousands are spelled and any hundreds left as a
    // numeral.
    if (hundreds >= 100) {
        std::string text = phonetic(static_cast<int>(hundreds / 10)) + " thousand ";
        if (hundreds % 10 > 0) text += std::to_string(hundreds % 10 * 100);
        return text;
    }
    // Left as a number for the speech engine to read.
    return std::to_string(hundreds * 100);
}

std::string Transmission::getClimbAltitudeText() {
    const ATCManager* manager = ATCManager::getInstance();
    // VFR flights and a switched-off report setting add nothing.
    if (manager->type == VFR || !gSettings.reportClimbDescend) return {};
    const float altimeter = getPilotAltimeter();
    // Within 100 ft of the cleared altitude nothing is added.
    if (std::fabs(altimeter - manager->clearedToAltitude) <= 100) return {};
    return (altimeter < manager->clearedToAltitude ? ", climbing to " : ", descending to ") +
           getAltitudeText(manager->clearedToAltitude, false);
}

std::string Transmission::getAltimeterText() {
    const double inHg = getBarometricPressure();
    // 29.92 inHg times 33.8639 is 1013.2, read as "Q-N-H One Zero One Three ".
    if (useHpa()) return "Q-N-H " + phonetic(static_cast<int>(std::lround(inHg * HPA_PER_INHG)));
    // Truncated to hundredths; the small allowance keeps 29.92 from reading as 29.91 after
    // the float and pascal conversions.
    return "Altimeter " + phonetic(static_cast<int>(std::floor(inHg * 100 + 1e-3)));
}

std::string Transmission::getSquakText() { return phonetic(ATCManager::getInstance()->m_SquakCode); }

std::string Transmission::getCurrentAtis() {
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int atis = ATCManager::getInstance()->currentATIS;
    // Only 0 to 25 name a letter; anything else is logged and gives an empty text.
    if (atis < 0 || atis >= static_cast<int>(letters.size())) {
        sLogMsg("ATIS letter number %d is out of range; no information letter spoken", atis);
        return {};
    }
    // Index 0 gives "Alpha ".
    return phonetic(letters.substr(static_cast<size_t>(atis), 1), false);
}

std::string Transmission::getPushBackText(const FlightPlan& plan) {
    if (plan.pushBack && plan.engineStart) return "push back and engine start";
    if (plan.pushBack) return "push back";
    if (plan.engineStart) return "engine start";
    return {};
}

std::string Transmission::buildWind(float alt, bool atAircraft) {
    const Wind wind = getWind(alt, atAircraft);
    // Below 4 knots no direction or speed is given.
    if (wind.speedKnots < 4) return " Wind is light and variable ";
    // The direction is cut down to tens: 247 gives 240, and 0 to 9 becomes 360.
    int direction = static_cast<int>(wind.directionMagnetic) / 10 * 10;
    if (direction == 0) direction = 360;
    // phonetic() ends with a space, which separates the digits from "at".
    std::string text = " Wind is " + phonetic(formatC("%03d", direction), false) + "at " +
                       phonetic(formatC("%.0f", wind.speedKnots), false);
    // A gust is spoken, as speed plus windSheer, only when windSheer exceeds 5.
    if (wind.windSheer > 5)
        text += " gusting to " + phonetic(formatC("%.0f", wind.speedKnots + wind.windSheer), false);
    return text;
}

std::string Transmission::getClockText(double relativeBearing) {
    static const char* const hours[] = {"Twelve", "One", "Two",   "Three", "Four",   "Five",
                                        "Six",    "Seven", "Eight", "Nine",  "Ten", "Eleven"};
    // A non-finite bearing counts as dead ahead; fmod keeps the sign, so a negative result is
    // wrapped once.
    double bearing = std::isfinite(relativeBearing) ? std::fmod(relativeBearing, 360.0) : 0;
    if (bearing < 0) bearing += 360;
    // The modulo catches 359.6, which rounds to 360. Then 100 degrees gives (115 / 30) = 3, "Three
    // O'Clock", and 44 gives One while 45 gives Two.
    const int degrees = static_cast<int>(std::lround(bearing)) % 360;
    // Each hour covers 30 degrees centred on it: 345 to 14 is twelve o'clock.
    return std::string(hours[(degrees + 15) / 30 % 12]) + " O'Clock";
}

// Returns the distance to the airport in miles and sets clockText to where it lies relative to the
// aircraft's magnetic heading; a null airport gives 0 and an empty text.
int Transmission::getBearingClockText(const cAirport* pAirport, std::string& clockText) {
    clockText.clear();
    if (!pAirport) return 0;
    double latitude, longitude, bearing = 0;
    getLocation(latitude, longitude);
    const double metres = getAbsDistanceVincenty(latitude, longitude, pAirport->latitude, pAirport->longtitude, &bearing);
    const double magnetic = trueToMagnetic(static_cast<float>(fixAngle(bearing)));
    // The difference may be negative; getClockText wraps it.
    clockText = getClockText(magnetic - std::round(getMagneticHeading()));
    return nauticalMiles(metres);
}

// Returns the miles from the position to the airport and names the direction of the position as
// seen from the airport. The position is the aircraft unless pPoint is given; a null airport gives
// 0 and no word.
int Transmission::getBearingText(const cAirport* pAirport, std::string& compassText, const GeoPoint* pPoint) {
    compassText.clear();
    if (!pAirport) return 0;
    double latitude, longitude, bearing = 0;
    if (pPoint) {
        latitude = pPoint->latitude;
        longitude = pPoint->longitude;
    } else {
        getLocation(latitude, longitude);
    }
    const double metres = getAbsDistanceVincenty(latitude, longitude, pAirport->latitude, pAirport->longtitude, &bearing);
    // The bearing arrives at the airport; turned round it points back at the position.
    compassText = compassWord(trueToMagnetic(static_cast<float>(fixAngle(bearing - 180))));
    return nauticalMiles(metres);
}

std::string Transmission::getDirectionText(double trueCourse) {
    // A course is named by its compass word, such as "North bound".
    return std::string(compassWord(trueToMagnetic(static_cast<float>(trueCourse)))) + " bound";
}

std::string Transmission::getPositionText(const cAirport* pAirport, bool milesOnly, const GeoPoint* pPoint) {
    std::string compass;
    // A null airport yields "0 miles ".
    const int miles = getBearingText(pAirport, compass, pPoint);
    return std::to_string(miles) + " miles " + (milesOnly ? std::string() : compass);
}

std::string Transmission::getTrafficText(const TcasAircraft& aircraft) {
    // The altitude is taken in metres and rounded to hundreds of feet: 1000 m is 3280.84 ft and
    // becomes 3300.
    const double feet = std::round(aircraft.altitude * FEET_PER_METRE / 100) * 100;
    // No aircraft type table is loaded yet, so the type is never named.
    return "Traffic, " + getClockText(aircraft.relativeBearing) + ", " +
           getAltitudeText(static_cast<float>(feet), false) +
           formatC(", %d miles , ", nauticalMiles(aircraft.relativeDistance)) + getDirectionText(aircraft.hpathTrue);
}
