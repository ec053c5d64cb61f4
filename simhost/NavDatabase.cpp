/*
 * Builds a navigation list from the files under the simulator folder: airports first, then
 * navaids, then fixes. Airports come from each apt.dat in scenery-pack order and are taken once
 * per ID, so the first file listing an ID wins. Navaids come from earth_nav.dat and fixes from
 * earth_fix.dat, with no check for duplicates. navDatabase loads lazily and reloads whenever the
 * folder changes or resetNavDatabase has cleared the flag.
 */
#include "NavDatabase.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "Sim.h"
#include "host/XplmNavigation.h"

namespace sim {
namespace {

// Folder of the last load; navDatabase compares it with the current folder.
std::string gLoadedFolder;
bool gLoaded = false;

std::vector<NavEntry>& entries() {
    static std::vector<NavEntry> list;
    return list;
}

// The rest of the row with its words separated by single blanks.
std::string restOf(std::istringstream& row) {
    // Consumes the rest of the stream; an empty rest gives an empty string.
    std::string rest, word;
    while (row >> word) rest += (rest.empty() ? "" : " ") + word;
    return rest;
}

// One airport of an apt.dat: placed at its datum, else the middle of its first runway or its first helipad.
struct AirportBuilder {
    NavEntry entry;
    bool placed = false;
    // Set once a datum has placed the airport; after that, runway and helipad rows can no longer
    // move it.
    bool datum = false;
    // Held from the datum_lat row until a datum_lon row arrives.
    double datumLatitude = 0;

    // The header row gives elevation, two skipped integers and the ID, with the rest as the name;
    // placement starts over for the new airport.
    void start(std::istringstream& row) {
        int elevation = 0, ignored = 0;
        std::string id;
        row >> elevation >> ignored >> ignored >> id;
        entry = NavEntry{xplm_Nav_Airport, 0, 0, static_cast<float>(elevation), 0, 0, id, restOf(row)};
        placed = datum = false;
        datumLatitude = 0;
    }
    void place(double latitude, double longitude, bool fromDatum) {
        // A datum always places, other rows only place the first time. Example: a runway then a
        // datum ends at the datum; a datum then a runway stays at the datum.
        if (datum || (placed && !fromDatum)) return;
        entry.latitude = static_cast<float>(latitude);
        entry.longitude = static_cast<float>(longitude);
        placed = true;
        datum = fromDatum;
    }
};

void readAirportFile(const std::string& path, std::set<std::string>& known) {
    std::ifstream file(path);
    if (!file) return;
    AirportBuilder airport;
    // Stores the airport only with an ID, a position and an ID not seen before. Clearing the ID
    // stops a second finish from storing it twice.
    auto finish = [&] {
        if (!airport.entry.id.empty() && airport.placed && known.insert(airport.entry.id).second)
            entries().push_back(airport.entry);
        airport.entry.id.clear();
    };
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream row(line);
        int code = 0;
        if (!(row >> code)) continue;
        std::string field;
        double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
        // Each airport header closes the airport before it.
        if (code == 1 || code == 16 || code == 17) {
            finish();
            airport.start(row);
        } else if (code == 99) {
            finish();
        } else if (code == 100) {
            // Runway row: 8 fields are skipped before the first end and 7 more before the second,
            // and the airport goes at the midpoint.
            for (int i = 0; i < 8; ++i) row >> field;
            row >> lat1 >> lon1;
            for (int i = 0; i < 7; ++i) row >> field;
            if (row >> lat2 >> lon2) airport.place((lat1 + lat2) / 2, (lon1 + lon2) / 2, false);
        } else if (code == 101) {
            // Three fields come before the first end and one between the ends; the midpoint is
            // used.
            if (row >> field >> field >> field >> lat1 >> lon1 >> field >> lat2 >> lon2)
                airport.place((lat1 + lat2) / 2, (lon1 + lon2) / 2, false);
        } else if (code == 102) {
            // Helipad row: one field, then its position.
            if (row >> field >> lat1 >> lon1) airport.place(lat1, lon1, false);
        } else if (code == 1302 && row >> field) {
            if (field == "datum_lat") row >> airport.datumLatitude;
            if (field == "datum_lon" && row >> lon1) airport.place(airport.datumLatitude, lon1, true);
        }
    }
    finish();
}

// The apt.dat files in the simulator's order: enabled packs as listed, then the default airports.
std::vector<std::string> airportFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::ifstream packs(folder + "Custom Scenery/scenery_packs.ini");
    std::string line;
    while (std::getline(packs, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        const std::string keyword = "SCENERY_PACK ";
        if (line.compare(0, keyword.size(), keyword) != 0) continue;
        std::string pack = line.substr(keyword.size());
        if (pack == "*GLOBAL_AIRPORTS*") pack = "Global Scenery/Global Airports/";
        if (!pack.empty() && pack.back() != '/') pack += '/';
        // A pack path starting with '/' is kept as is; any other is taken relative to the
        // simulator folder.
        files.push_back((pack[0] == '/' ? pack : folder + pack) + "Earth nav data/apt.dat");
    }
    // The default airports always come last, so scenery packs win on duplicate IDs.
    files.push_back(folder + "Resources/default scenery/default apt dat/Earth nav data/apt.dat");
    return files;
}

// Rows of a nav.dat or fix.dat layout; the first numeric line gives the version.
void readDataFile(const std::string& path, bool (*parse)(const std::string&, int, NavEntry&)) {
    std::ifstream file(path);
    std::string line;
    int version = 0;
    while (std::getline(file, line)) {
        if (version == 0) {
            // The line after the byte-order mark: "810 Version ...", "600 Version ..." or "1200 Version ...".
            std::istringstream row(line);
            // A line with no leading number leaves version at 0, so the next line is tried as the
            // header. Example: "I" then "1100 Version" gives 1100.
            row >> version;
            continue;
        }
        NavEntry entry;
        // Rows the parser rejects, such as the closing "99" line, are dropped.
        if (parse(line, version, entry)) entries().push_back(std::move(entry));
    }
}

// Navigation data updates in Custom Data replace the simulator's own.
std::string dataFile(const std::string& folder, const char* name) {
    const std::string custom = folder + "Custom Data/" + name;
    // The whole file is taken from Custom Data when it opens there; the two sources are never
    // mixed.
    return std::ifstream(custom) ? custom : folder + "Resources/default data/" + name;
}

void load(const std::string& folder) {
    // Loading always starts from an empty list.
    entries().clear();
    std::set<std::string> known;
    for (const std::string& file : airportFiles(folder)) readAirportFile(file, known);
    readDataFile(dataFile(folder, "earth_nav.dat"), parseNavRow);
    readDataFile(dataFile(folder, "earth_fix.dat"), parseFixRow);
    gLoadedFolder = folder;
    gLoaded = true;
}

}  // namespace

bool parseFixRow(const std::string& line, int version, NavEntry& out) {
    std::istringstream row(line);
    double latitude = 0, longitude = 0;
    std::string id;
    if (!(row >> latitude >> longitude >> id)) return false;
    // Rows with latitude or longitude out of range are rejected.
    if (std::fabs(latitude) > 90 || std::fabs(longitude) > 180) return false;
    std::string name;
    // From 1101 on, an airport, region and waypoint type must follow, and from 1200 on the rest is
    // the name; otherwise the name is the ID.
    if (version >= 1101) {
        std::string airport, region, waypointType;
        if (!(row >> airport >> region >> waypointType)) return false;
        if (version >= 1200) name = restOf(row);
    }
    out = NavEntry{xplm_Nav_Fix, static_cast<float>(latitude), static_cast<float>(longitude), 0, 0, 0, id,
                   name.empty() ? id : name};
    return true;
}

bool parseNavRow(const std::string& line, int version, NavEntry& out) {
    std::istringstream row(line);
    int code = 0;
    double latitude = 0, longitude = 0, bearing = 0;
    int elevation = 0, frequency = 0, range = 0;
    std::string id;
    // All eight leading fields must parse, or the row is rejected.
    if (!(row >> code >> latitude >> longitude >> elevation >> frequency >> range >> bearing >> id)) return false;
    const bool regions = version >= 1100;
    std::string airport, region, runway;
    switch (code) {
        case 2:
        case 3:
            out.type = code == 2 ? xplm_Nav_NDB : xplm_Nav_VOR;
            if (regions) row >> airport >> region;
            out.name = restOf(row);
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9: {
            static const int types[] = {xplm_Nav_ILS, xplm_Nav_Localizer, xplm_Nav_GlideSlope,
                                        xplm_Nav_OuterMarker, xplm_Nav_MiddleMarker, xplm_Nav_InnerMarker};
            // Codes 4 to 9 index the table in order, so code 4 is ILS and code 9 is the inner
            // marker.
            out.type = types[code - 4];
            row >> airport;
            if (regions) row >> region;
            row >> runway;
            // Named as the simulator names them, so that "KBOS 04R" finds the runway's ILS.
            out.name = airport + " " + runway + " " + restOf(row);
            // A glideslope packs its angle times 100,000 and newer files pack the
            // magnetic course times 360 in front of the true bearing.
            if (code == 6) bearing = std::fmod(bearing, 100000.0);
            // For a glideslope in a newer file both reductions apply, the 100000 one first.
            if (regions) bearing = std::fmod(bearing, 360.0);
            break;
        }
        case 12:
        case 13:
            out.type = xplm_Nav_DME;
            if (regions) {
                row >> airport >> region;
                // An "ENRT" airport is left out of the name; any other airport is put in front of
                // it.
                out.name = (airport == "ENRT" ? "" : airport + " ") + restOf(row);
            } else {
                out.name = restOf(row);
            }
            // DME rows always have heading 0.
            bearing = 0;
            break;
        default:
            // Any other code, including the end-of-file line, is rejected.
            return false;
    }
    out.latitude = static_cast<float>(latitude);
    out.longitude = static_cast<float>(longitude);
    out.height = static_cast<float>(elevation);
    out.frequency = frequency;
    out.heading = static_cast<float>(bearing);
    out.id = id;
    return true;
}

const std::vector<NavEntry>& navDatabase() {
    const std::string& folder = Sim::get().simFolder;
    // Reloads on first use and whenever the simulator folder differs from the one loaded.
    if (!gLoaded || folder != gLoadedFolder) load(folder);
    return entries();
}

// Only clears the flag; the next navDatabase call reloads.
void resetNavDatabase() { gLoaded = false; }

}  // namespace sim
