#include "Transmission.h"

#include <cctype>
#include <cstdlib>

#include "common/CLocale.h"
#include "nav/Airport.h"

namespace {
const char* const DIGIT_WORDS[] = {"Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Niner"};
const char* const LETTER_WORDS[] = {"Alpha",  "Bravo",   "Charlie", "Delta",  "Echo",    "Foxtrot", "Golf",
                                    "Hotel",  "India",   "Juliet",  "Kilo",   "Lima",    "Mike",    "November",
                                    "Oscar",  "Papa",    "Quebec",  "Romeo",  "Sierra",  "Tango",   "Uniform",
                                    "Victor", "Whiskey", "Xray",    "Yankee", "Zulu"};
constexpr size_t MAX_SPELLED = 1999;
}  // namespace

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

std::string Transmission::phonetic(int number) { return phonetic(std::to_string(number), false); }

std::string Transmission::headingText(int heading) {
    return phonetic(formatC("%03d", heading == 0 ? 360 : heading), false);
}

std::string Transmission::runwayText(const std::string& source) {
    if (source.empty()) return {};
    if (source[0] < '0' || source[0] > '9') return phonetic(source, false);
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(source.back())));
    const char* suffix = last == 'L' ? " Left" : last == 'C' ? " Center" : last == 'R' ? " Right" : nullptr;
    if (!suffix && (last < '0' || last > '9')) return phonetic(source, false);
    return phonetic(formatC("%02d", std::atoi(source.c_str())), false) + (suffix ? suffix : "");
}

std::string Transmission::getFrequency(int kHz) {
    std::string text = formatC("%7.3f", kHz / 1000.0);
    for (int i = 0; i < 2 && text.size() > 3 && text.back() == '0'; ++i) text.pop_back();
    return phonetic(text, false);
}

std::string Transmission::getFrequency(const cFrequency& frequency) { return getFrequency(frequency.freq); }
