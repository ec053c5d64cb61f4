// The placeholders every queued text may hold, filled in just before it is queued.
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "SimState.h"
#include "SpokenText.h"
#include "TextToSpeech.h"
#include "atc/FlightPlan.h"

namespace {

// Indexed directly for 0 to 19. Together with tens, these cover exactly the 0 to 59 that
// numberWords accepts.
const char* const smallNumbers[] = {"zero",    "one",     "two",       "three",    "four",
                                    "five",    "six",     "seven",     "eight",    "nine",
                                    "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                    "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// The two empty entries keep the index equal to the tens digit. numberWords never reads them,
// because it handles values under 20 on its own.
const char* const tens[] = {"", "", "twenty", "thirty", "forty", "fifty"};

// 0..59 in words.
std::string numberWords(int n) {
    if (n < 20) return smallNumbers[n];
    std::string words = tens[n / 10];
    // For example, 47 gives "forty seven" and 30 gives "thirty".
    if (n % 10 != 0) words += std::string(" ") + smallNumbers[n % 10];
    return words;
}

// Round half away from zero of value / step, times step.
long long roundTo(long long value, long long step) {
    // With step 100, 1250 gives 12.5, which rounds to 13 and so to 1300. For -1250 the result is
    // -1300.
    return static_cast<long long>(std::llround(static_cast<double>(value) / static_cast<double>(step))) * step;
}

}  // namespace

std::string TextToSpeech::timeToSpeech(int hour, int minute, bool use24hr) {
    if (hour < 0 || hour > 23) throw std::invalid_argument("Hour must be between 0 and 23");
    if (minute < 0 || minute > 59) throw std::invalid_argument("Minute must be between 0 and 59");
    if (use24hr) {
        // 24-hour times are spoken as two numbers, each below ten given a leading zero: 9:05
        // becomes zero nine zero five, and 14:00 becomes fourteen hundred.
        std::string words = (hour < 10 ? "zero " : "") + numberWords(hour);
        if (minute == 0) return words + " hundred";
        return words + " " + (minute < 10 ? "zero " : "") + numberWords(minute);
    }
    if (hour == 0 && minute == 0) return "midnight";
    if (hour == 12 && minute == 0) return "noon";
    // Hours 0 and 12 are spoken as twelve: 0:07 gives twelve oh seven AM, and 13:15 gives quarter
    // past one PM.
    const std::string h = numberWords(hour % 12 == 0 ? 12 : hour % 12);
    const std::string period = hour >= 12 ? "PM" : "AM";
    if (minute == 0) return h + " o'clock " + period;
    if (minute < 10) return h + " oh " + numberWords(minute) + " " + period;
    if (minute == 15) return "quarter past " + h + " " + period;
    if (minute == 30) return "half past " + h + " " + period;
    return h + " " + numberWords(minute) + " " + period;
}

std::string TextToSpeech::manualFormat(long long n) {
    // Negation is done in unsigned arithmetic, so even the most negative long long has a positive
    // magnitude to print.
    const std::string digits = std::to_string(n < 0 ? -static_cast<unsigned long long>(n) : n);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it. For 1234567
        // the commas fall before the 2 and the 5, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return n < 0 ? "-" + grouped : grouped;
}

void TextToSpeech::doFlightPlanReplacements(const FlightPlan* plan) {
    int hour = 0, minute = 0;
    getLocalTime(hour, minute);
    // The simulator's clock is trusted but not blindly: a bad value leaves the time unsaid.
    std::string local12, local24;
    // When the clock is out of range, both times stay empty, so timeToSpeech is never called with
    // values that would make it throw.
    if (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59) {
        local12 = timeToSpeech(hour, minute, false);
        local24 = timeToSpeech(hour, minute, true);
    }
    const double altitude = getTrueAltitude();
    // A non-finite or very large altitude becomes 0 before the cast, which could not represent it.
    const long long feet = std::isfinite(altitude) && std::fabs(altitude) < 1e9 ? static_cast<long long>(altitude) : 0;
    // Metres are computed from the already truncated feet and are again cut toward zero: 1000 ft
    // gives 304 m, which is spoken rounded to 300.
    const long long metres = static_cast<long long>(static_cast<double>(feet) / 3.28084);
    const std::pair<const char*, std::string> replacements[] = {
        {"{Airline}", plan ? plan->airline_type : std::string()},
        {"{Flight}", plan ? replaceDigitsWithWords(plan->flight_tailnumber) : std::string()},
        {"{Origin}", plan ? plan->m_OriginName : std::string()},
        {"{Destination}", plan ? plan->m_DestinationName : std::string()},
        {"{Local12Hour}", local12},
        {"{Local24Hour}", local24},
        {"{AltitudeFeet}", manualFormat(roundTo(feet, 100))},
        {"{AltitudeMeters}", manualFormat(roundTo(metres, 30))},
    };
    // The replacements are applied to text one after another in the listed order. With no flight
    // plan, the four plan placeholders are replaced by empty text.
    for (const auto& [placeholder, value] : replacements) text = replaceSubstring(text, placeholder, value);
}
