/*
 * Loads the region letters and the ident-to-country table from plugin files, and once a minute
 * selects the clip collections that match the nearest airport. getInstance creates the single
 * instance lazily, and its constructor reads both files. removeInstance deletes it, and the
 * destructor then writes RegionMap.txt unless that file existed but could not be read. checkRegion
 * uses selectRegion to find the country and the regions whose letters contain the first letter of
 * the airport code. It then sets the collection flags and rebuilds the clip working set when any
 * flag changed.
 */
#include "nav/RegionMap.h"

#include <cerrno>
#include <cstring>
#include <sstream>

#include "Settings.h"
#include "audio/Clips.h"
#include "common/Common.h"
#include "common/Files.h"
#include "nav/Airport.h"

namespace {

const char* const DEFAULT_REGION_LETTERS[MAX_REGIONS] = {"GDFHF", "RZV", "CB", "ELUO", "YNWA", "MS", "KP", ""};
constexpr int64_t REGION_CHECK_INTERVAL = 60000;  // ms
// Longer lines are cut to this many characters before parsing, so a region's letters end at that
// point.
constexpr size_t MAX_REGION_MAP_LINE = 499;

RegionMapManager* gInstance = nullptr;

// The lines of a text without their line ends.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        // Strips the carriage return that CRLF files leave behind, so values keep no trailing
        // '\r'.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Sets the flag of every collection of the type; true when one changed.
template <typename Selected>
bool selectCollections(ClipCollections& type, Selected isSelected) {
    bool changed = false;
    for (auto& entry : type.m_ControllerSets) {
        const bool selected = isSelected(entry.first);
        if (entry.second.selected != selected) {
            entry.second.selected = selected;
            changed = true;
        }
    }
    return changed;
}

}  // namespace

RegionMapManager* RegionMapManager::getInstance() {
    if (!gInstance) gInstance = new RegionMapManager();
    return gInstance;
}

void RegionMapManager::removeInstance() {
    delete gInstance;
    gInstance = nullptr;
}

// Starting one interval before zero lets the first checkRegion act at once.
RegionMapManager::RegionMapManager() : m_LastCheck(-REGION_CHECK_INTERVAL) {
    for (int region = 0; region < MAX_REGIONS; ++region) {
        regionNames[region] = ::regionNames[region];
        regionToIndex[regionNames[region]] = region;
    }
    readMapping();
}

RegionMapManager::~RegionMapManager() { saveMapping(); }

void RegionMapManager::readMapping() {
    readRegionMap();
    readIdentToCountry();
}

void RegionMapManager::readRegionMap() {
    const std::string path = makePluginFileName("RegionMap.txt");
    std::string text;
    if (!readTextFile(path, text)) {
        const int error = errno;
        // The defaults are used for any read failure, but only a missing file is then written out
        // with them.
        for (int region = 0; region < MAX_REGIONS; ++region) regionIcaoMap[region] = DEFAULT_REGION_LETTERS[region];
        if (error == ENOENT) {
            logMsg("Creating Default RegionMap.txt");
            saveMapping();
            return;
        }
        m_Writable = false;
        sLogMsg("Unable to read %s (%s): the default region letters are used and the file is left as it is",
                path.c_str(), strerror(error));
        return;
    }
    // A file that reads cleanly replaces every region's letters. Regions absent from it get none
    // and so match no airport, and a repeated region name keeps its last line.
    for (int region = 0; region < MAX_REGIONS; ++region) regionIcaoMap[region].clear();
    for (std::string line : splitLines(text)) {
        if (line.size() > MAX_REGION_MAP_LINE) line.resize(MAX_REGION_MAP_LINE);
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const auto region = regionToIndex.find(line.substr(0, equals));
        // The text before the first '=' must equal a region name exactly; lines without '=' or
        // with an unknown name are skipped.
        if (region != regionToIndex.end()) regionIcaoMap[region->second] = line.substr(equals + 1);
    }
}

void RegionMapManager::readIdentToCountry() {
    const std::string path = makePluginFileName("IdentToCountry.csv");
    std::string text;
    if (!readTextFile(path, text)) {
        sLogMsg("Unable to open %s", path.c_str());
        return;
    }
    const std::vector<std::string> lines = splitLines(text);
    // Starts at 1 to skip the header line; emplace keeps the first country of a repeated ident.
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t comma = lines[i].find(',');
        if (comma != std::string::npos) icaoToCountry.emplace(lines[i].substr(0, comma), lines[i].substr(comma + 1));
    }
}

bool RegionMapManager::saveMapping() {
    if (!m_Writable) {
        sLogMsg("%s was not saved: it could not be read at start", makePluginFileName("RegionMap.txt").c_str());
        return false;
    }
    std::string text;
    for (int region = 0; region < MAX_REGIONS; ++region) text += regionNames[region] + "=" + regionIcaoMap[region] + "\n";
    if (writeFileAtomically(makePluginFileName("RegionMap.txt"), text)) return true;
    logMsg("Error writing RegionMap.txt");
    return false;
}

std::string RegionMapManager::findCountry(const std::string& ident) const {
    const auto found = icaoToCountry.find(ident);
    return found == icaoToCountry.end() ? std::string() : found->second;
}

int RegionMapManager::selectRegion(std::string& country, std::map<std::string, bool>& matchingRegions) {
    matchingRegions.clear();
    country.clear();
    if (!gSettings.autoSelectRegionAndCountry) return 0;
    const cAirport* airport = cAirport::getClosestAirport(true, true);
    if (!airport || airport->trueIcaoCode.empty()) return 0;
    country = findCountry(airport->trueIcaoCode);
    // For example, a code starting with K matches every region whose letter string contains K, so
    // one airport can match several regions.
    const char first = airport->trueIcaoCode[0];
    for (int region = 0; region < MAX_REGIONS; ++region)
        if (regionIcaoMap[region].find(first) != std::string::npos) matchingRegions[regionNames[region]] = true;
    return static_cast<int>(matchingRegions.size());
}

void RegionMapManager::checkRegion() {
    const int64_t now = getElapsedMilliSeconds();
    // m_LastCheck advances only when a check runs, so turning automatic selection on acts at once
    // if a minute has passed.
    if (now - m_LastCheck < REGION_CHECK_INTERVAL || !gSettings.autoSelectRegionAndCountry) return;
    ClipManager& clips = getClipManager();
    std::string country;
    std::map<std::string, bool> matchingRegions;
    for (auto& entry : clips.m_ClipsCollectionTypes.m_ClipCollections) {
        ClipCollections& type = entry.second;
        if (!type.selected) continue;
        if (entry.first == CLIP_TYPE_REGIONS) {
            // With no matching region, the current selection is left alone.
            if (selectRegion(country, matchingRegions) == 0) continue;
            if (selectCollections(type, [&](const std::string& name) { return matchingRegions.count(name) > 0; }))
                clips.buildWorkingSet();
        } else if (entry.first == CLIP_TYPE_COUNTRIES) {
            selectRegion(country, matchingRegions);
            // A country without a collection of its name leaves the selection unchanged instead of
            // deselecting every collection.
            if (type.m_ControllerSets.count(country) == 0) continue;
            if (selectCollections(type, [&](const std::string& name) { return name == country; }))
                clips.buildWorkingSet();
        }
    }
    m_LastCheck = now;
}

void RegionMapManager::resetRegionCheck() { m_LastCheck = -REGION_CHECK_INTERVAL; }
