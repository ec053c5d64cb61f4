// Controller names as a pilot says them, from the scenery's frequency names.
#include <algorithm>
#include <cctype>

#include "ATCManager.h"
#include "Settings.h"
#include "nav/Facility.h"

namespace {

// Scenery names are cut to this many characters before matching.
constexpr size_t MAX_FACILITY_NAME = 200;

// Cuts the text where the first of the patterns, tried in order, begins; false when none occurs.
bool cutAtFirst(std::string& text, std::initializer_list<const char*> patterns) {
    // Patterns are tried in list order, not by where they occur in the text. With {" APP", "
    // DEP"}, "NORTH DEP APP" is cut at " APP" to "NORTH DEP".
    for (const char* pattern : patterns) {
        const size_t at = text.find(pattern);
        if (at != std::string::npos) {
            text.erase(at);
            return true;
        }
    }
    return false;
}

}  // namespace

// Upper-cases the name, strips one controller-type suffix and appends " Departure" or " Approach".
// Example: "North Approach" becomes "NORTH" plus " Approach". A bare generic name such as
// "APP/DEP" is emptied, which gives " Approach" with its leading space.
std::string ATCManager::fixName(const std::string& name, bool preferDeparture) {
    std::string upper = name.substr(0, MAX_FACILITY_NAME);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper == "APP" || upper == "DEP" || upper == "APPROACH" || upper == "APP/DEP" || upper == "DEPARTURE" ||
        upper == "TWR") {
        upper.clear();
    } else if (!cutAtFirst(upper, {" APPROACH"}) && !cutAtFirst(upper, {" APP/DEP"}) &&
               !cutAtFirst(upper, {" APP", " APCH", " ARR", " DEP", " CNTR", " CTR"})) {
        // A name holding " RADAR" and none of the earlier suffixes is returned upper-cased as it
        // stands, with no Departure or Approach added.
        if (upper.find(" RADAR") != std::string::npos) return upper;
        cutAtFirst(upper, {" ARTCC", " DIRECTOR", " INFORMATION", " INFO", " CONTROL"});
    }
    return upper + (preferDeparture ? " Departure" : " Approach");
}

std::string ATCManager::getFrequencyName(const cFrequency& frequency, bool preferDeparture) const {
    const bool sceneryNames = gSettings.useSceneryFrequencyNames;
    // Phases after DEPARTURE name tower and ground after the destination, and earlier phases name
    // them after the origin.
    const std::string& airport = m_Phase > DEPARTURE ? m_DestinationName : m_OriginName;
    if (frequency.type == "Ctr") return sceneryNames ? frequency.name : "Center";
    if (frequency.type == "Dep") return sceneryNames ? fixName(frequency.name, preferDeparture) : "Departure";
    if (frequency.type == "App") return sceneryNames ? fixName(frequency.name, preferDeparture) : "Approach";
    if (frequency.type == "Twr") return airport + " Tower";
    if (frequency.type == "Gnd") return airport + " Ground";
    if (frequency.type == "Unicom") return "Unicom";
    // Any type other than these six gives an empty name.
    return std::string();
}

cFrequency ATCManager::getNearestFacilityFrequency(std::string& type) const {
    static const std::pair<const char*, const char*> radar[] = {
        {"Ctr", "Center"}, {"Dep", "Departure"}, {"App", "Approach"}};
    // Walks the facilities in range in stored order and returns the first center, departure or
    // approach one, setting type to its spoken word. With none, type stays empty and a default
    // cFrequency comes back.
    type.clear();
    for (int i = 0; i < facilityCount && i < MAX_FACILITIES; ++i) {
        const Facility* facility = facilities[i];
        if (!facility) continue;
        for (const auto& [code, spoken] : radar) {
            if (std::string(facility->type) != code) continue;
            type = spoken;
            return cFrequency(facility->freq, code, facility->name);
        }
    }
    return cFrequency();
}
