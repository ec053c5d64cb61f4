// Procedures of an airport from its CIFP file and the ILS or localizer of each
// runway end from the simulator's navigation database.
#include <cstdio>
#include <map>
#include <string_view>
#include <tuple>

#include "Airport.h"
#include "atc/ATCManager.h"
#include "common/Common.h"
#include "common/LineReader.h"
#include "host/XplmNavigation.h"

// Waypoints named while a file is read are looked up once it is read: a STAR
// names its final fix again on every line, and the same fix is asked for
// again and again from the same runway end.
class FixResolver {
public:
    // Keyed by the waypoint's address, so a later request for the same waypoint replaces the
    // earlier one and only the last fix asked for is resolved. The pointer must stay valid until
    // resolveAll; map nodes do not move, but clearing a runway end's procedures first would leave
    // it dangling.
    void request(Waypoint& waypoint, const std::string& fix, float lat, float lon) {
        m_Requests[&waypoint] = Request{fix, lat, lon};
    }
    // Each distinct (fix, lat, lon) triple is resolved once and the result is copied into every
    // waypoint that asked for it. For example, ten STAR lines of one runway end naming the same
    // fix cost one lookup.
    void resolveAll() {
        std::map<std::tuple<std::string, float, float>, Waypoint> done;
        for (auto& [waypoint, request] : m_Requests) {
            auto key = std::make_tuple(request.fix, request.lat, request.lon);
            auto found = done.find(key);
            if (found == done.end()) {
                found = done.emplace(key, Waypoint()).first;
                found->second.resolve(request.fix, request.lat, request.lon);
            }
            *waypoint = found->second;
        }
        // Dropping the requests leaves the resolver empty and keeps no pointers from a finished
        // read.
        m_Requests.clear();
    }

private:
    struct Request {
        std::string fix;
        float lat, lon;
    };
    std::map<Waypoint*, Request> m_Requests;
};

namespace {

// populateProcedures skips any line longer than this.
constexpr size_t MAX_CIFP_LINE = 5000;
constexpr size_t CIFP_FIELDS = 12;  // fields up to the leg type are used

// The approach kinds by ARINC 424 route type. "A" (transition) and "Z"
// (missed approach) lines name no approach of their own.
const char* approachKind(char routeType) {
    switch (routeType) {
        case 'B': return "Back Course";
        case 'D': return "VOR DME";
        case 'F': return "FMS";
        case 'G': return "IGS";
        case 'H': return "RNAV";
        case 'I': return "ILS";
        case 'J': return "GLS";
        case 'L': return "Localizer";
        case 'M': return "MLS";
        case 'N': return "NDB";
        case 'P': return "GPS";
        case 'Q': return "NDB DME";
        case 'R': return "RNAV";
        case 'S': return "VOR DME";
        case 'T': return "TACAN";
        case 'U': return "SDF";
        case 'V': return "VOR";
        case 'W': return "MLS";
        case 'X': return "LDA";
        case 'Y': return "MLS";
        default: return nullptr;
    }
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Accepts printable ASCII plus tab and carriage return. Any other control byte, and any byte from
// 0x7f up (so any UTF-8 multibyte text), makes the line unusable.
bool isText(const char* line, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if ((c < 0x20 && c != '\t' && c != '\r') || c >= 0x7f) return false;
    }
    return true;
}

// The non-empty comma-separated fields of a line, up to CIFP_FIELDS; returns their count.
size_t splitFields(std::string_view line, std::string_view* fields) {
    size_t count = 0;
    while (count < CIFP_FIELDS) {
        const size_t comma = line.find(',');
        std::string_view field = line.substr(0, comma);
        if (!field.empty()) fields[count++] = field;
        if (comma == std::string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    return count;
}

// An index past the fields that were found gives an empty string, so short lines read as missing
// values rather than failing.
std::string field(const std::string_view* fields, size_t count, size_t index) {
    return index < count ? std::string(trimBlanks(fields[index])) : std::string();
}

// With approaches true only approaches are cleared; with false only SIDs and STARs are, so the two
// kinds of selection are independent.
void clearSelections(std::map<std::string, cProcedure>& procedures, bool approaches) {
    for (auto& entry : procedures)
        if ((entry.second.m_type == APPROACH) == approaches) entry.second.selected = false;
}

// Map order makes "first" the selected procedure with the smallest key.
cProcedure* firstSelected(std::map<std::string, cProcedure>& procedures, bool approaches) {
    for (auto& entry : procedures)
        if (entry.second.selected && (entry.second.m_type == APPROACH) == approaches) return &entry.second;
    return nullptr;
}

}  // namespace

cProcedure* cRunway::getSelectedProcedure() { return firstSelected(procedures, false); }
cProcedure* cRunway::getSelectedApproach() { return firstSelected(procedures, true); }
void cRunway::clearProcedureSelections(bool approaches) { clearSelections(procedures, approaches); }

// Only SID and STAR selections are cleared; a selected approach stays selected.
void cAirport::clearProcedureSelections() {
    for (cRunway& runway : runways) runway.clearProcedureSelections(false);
}

// Copies the procedure out and leaves out untouched when the selected runway or a selected
// procedure is missing.
bool cAirport::getSelectedProcedure(cProcedure& out) {
    cRunway* runway = findRunway(m_SelectedRunway);
    cProcedure* selected = runway ? runway->getSelectedProcedure() : nullptr;
    if (selected) out = *selected;
    return selected != nullptr;
}

bool cAirport::getSelectedApproach(cProcedure& out) {
    cRunway* runway = findRunway(m_SelectedRunway);
    cProcedure* selected = runway ? runway->getSelectedApproach() : nullptr;
    if (selected) out = *selected;
    return selected != nullptr;
}

// A cached airport only has its SID and STAR selections reset. Otherwise every runway end's
// procedures are emptied and re-read.
void cAirport::populateProcedures() {
    if (proceduresCached) {
        clearProcedureSelections();
        return;
    }
    for (cRunway& runway : runways) runway.procedures.clear();
    const std::string system = getSystemPathString();
    const std::string fileName = icaoCode + ".dat";
    // A copy under Custom Data is preferred over the one shipped in the default data.
    FILE* file = fopen((system + "Custom Data/CIFP/" + fileName).c_str(), "rb");
    if (!file) {
        const std::string fallback = system + "Resources/default data/CIFP/" + fileName;
        file = fopen(fallback.c_str(), "rb");
        // proceduresCached stays false here, so every later call tries the files again. The
        // procedures cleared above stay empty.
        if (!file) {
            sLogMsg("WARNING: Unable to find %s", fallback.c_str());
            return;
        }
    }
    // Requests collect over the whole file and are resolved in one pass after it, at the end of
    // this method.
    FixResolver fixes;
    // One byte more than a line may hold shows which lines were cut.
    LineReader reader(file, MAX_CIFP_LINE + 2);
    size_t length = 0;
    std::string_view fields[CIFP_FIELDS];
    while (char* line = reader.next(&length)) {
        std::string_view text(line, length);
        ProcedureType type;
        // Only SID, STAR and approach lines are considered; the type prefix is tested before the
        // cheaper-to-skip length and byte checks.
        if (text.compare(0, 4, "SID:") == 0)
            type = SID;
        else if (text.compare(0, 5, "STAR:") == 0)
            type = STAR;
        else if (text.compare(0, 6, "APPCH:") == 0)
            type = APPROACH;
        else
            continue;
        if (length > MAX_CIFP_LINE || !isText(line, length)) continue;
        // Everything from the first ';' is dropped, and then a trailing carriage return.
        text = text.substr(0, text.find(';'));
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        const size_t count = splitFields(text, fields);
        if (type == APPROACH) {
            // Field 2 is the approach ident and field 1 its route type letter, e.g.
            // "APPCH:010,I,I09L,..." gives addApproach("I09L", "I").
            addApproach(field(fields, count, 2), field(fields, count, 1));
            continue;
        }
        std::string transition = field(fields, count, 3);
        // En-route transitions, most of a big file's lines, add nothing.
        if (transition.size() < 2 || (transition.find("RW") == std::string::npos && transition != "ALL")) continue;
        const std::string name = field(fields, count, 2);
        const std::string fix = field(fields, count, 4);
        // The leg type is read for SIDs only, where a "VM" leg marks the start of an initial turn
        // by vectors.
        const std::string leg = type == SID ? field(fields, count, 11) : std::string();
        // A transition ending in 'B' is tried as the left, right and centre runway. "RW09B"
        // becomes RW09L, RW09R and RW09C, and each is added only if that runway end exists.
        if (transition.back() == 'B') {
            for (char side : {'L', 'R', 'C'}) {
                transition.back() = side;
                addProcedure(type, name, transition, fix, leg, fixes);
            }
        } else {
            addProcedure(type, name, transition, fix, leg, fixes);
        }
    }
    fclose(file);
    // Resolution runs after the file is closed and before the airport is marked cached.
    fixes.resolveAll();
    proceduresCached = true;
}

void cAirport::addProcedure(ProcedureType type, const std::string& name, const std::string& runway,
                            const std::string& waypoint, const std::string& wpType) {
    // A single procedure added from outside a file read gets its own resolver, resolved at once.
    FixResolver fixes;
    addProcedure(type, name, runway, waypoint, wpType, fixes);
    fixes.resolveAll();
}

void cAirport::addProcedure(ProcedureType type, const std::string& name, const std::string& runway,
                            const std::string& waypoint, const std::string& wpType, FixResolver& fixes) {
    // The key is the same on every runway end, so lines of one procedure for different ends build
    // separate entries.
    const std::string key = std::string(cProcedure::typeName(type)) + "_" + name;
    const size_t rw = runway.find("RW");
    // "RW09L" selects end "09L". A transition with no runway end found adds nothing, and "RW"
    // alone falls through to the "ALL" check and adds nothing either.
    if (rw != std::string::npos && rw + 2 < runway.size()) {
        if (cRunway* end = findRunway(runway.substr(rw + 2)))
            addProcedure(*end, type, name, key, waypoint, wpType, fixes);
        return;
    }
    // Only the common route itself: an en-route transition may be named after a fix that holds "ALL".
    if (runway == "ALL") {
        // A common route goes to every named runway end. STARs keep their fix; SIDs get no fix and
        // no leg type.
        const std::string none;
        for (cRunway& end : runways)
            if (!end.number.empty()) addProcedure(end, type, name, key, type == STAR ? waypoint : none, none, fixes);
    }
}

void cAirport::addProcedure(cRunway& end, ProcedureType type, const std::string& name, const std::string& key,
                            const std::string& waypoint, const std::string& wpType, FixResolver& fixes) {
    // The runway end's position goes into the lookup key with the fix name.
    const float lat = static_cast<float>(end.latitude), lon = static_cast<float>(end.longitude);
    auto existing = end.procedures.find(key);
    // The first line for a key creates the procedure; every later line only updates its waypoints.
    if (existing == end.procedures.end()) {
        cProcedure candidate;
        candidate.m_type = type;
        candidate.m_Name = name;
        candidate.alias = ATCManager::aliasFor(icaoCode + "_" + name);
        if (type == SID && wpType == "VM") candidate.initialTurnVectorDetected = true;
        cProcedure& stored = end.procedures.emplace(key, std::move(candidate)).first->second;
        if (type == STAR && !waypoint.empty()) fixes.request(stored.finalWaypoint, waypoint, lat, lon);
        return;
    }
    cProcedure& stored = existing->second;
    if (type == STAR) {
        // Each later STAR line re-requests the final waypoint, so the last fix named that is not
        // the airport's own ident wins.
        if (!waypoint.empty() && waypoint != icaoCode) fixes.request(stored.finalWaypoint, waypoint, lat, lon);
    } else if (type == SID) {
        // After a VM leg, the next line naming a fix supplies the departure vector waypoint. The
        // flag is then reset, so only the first fix after each VM leg is taken.
        if (wpType == "VM") {
            stored.initialTurnVectorDetected = true;
        } else if (stored.initialTurnVectorDetected && !waypoint.empty()) {
            fixes.request(stored.departureVectorWaypoint, waypoint, lat, lon);
            stored.initialTurnVectorDetected = false;
        }
    }
}

// The runway is the ident minus its first letter, cut at the first '-', 'X', 'Y' or 'Z'. For
// example "I09LZ" gives "09L" and "R27-Y" gives "27". Idents of two characters or fewer are
// ignored.
void cAirport::addApproach(const std::string& id, const std::string& type) {
    const char* kind = type.empty() ? nullptr : approachKind(type[0]);
    if (!kind || id.size() <= 2) return;
    std::string number = id.substr(1);
    for (char cut : {'-', 'X', 'Y', 'Z'}) number = number.substr(0, number.find(cut));
    cRunway* end = findRunway(number);
    // An empty number would make findRunway look up the selected runway instead, hence the
    // separate check.
    if (!end || number.empty()) return;
    cProcedure approach;
    approach.m_type = APPROACH;
    approach.m_Name = kind;
    // emplace leaves an existing entry with the same key in place, so the first approach added
    // under a key stays.
    end->procedures.emplace(approach.getKey(), std::move(approach));
}

void cAirport::findNavAids() {
    for (cRunway& end : runways) {
        // Cleared first, so an end without a match keeps an empty navaid rather than an old one.
        end.navAid.clear();
        const std::string fragment = icaoCode + " " + end.number;
        float lat = static_cast<float>(end.latitude), lon = static_cast<float>(end.longitude);
        // The name fragment is the ident plus the runway end, e.g. "KXYZ 09L". The end's position
        // lets the SDK pick the match nearest to it, among ILS and localizers only.
        XPLMNavRef ref = XPLMFindNavAid(fragment.c_str(), nullptr, &lat, &lon, nullptr, xplm_Nav_ILS | xplm_Nav_Localizer);
        if (ref == XPLM_NAV_NOT_FOUND) continue;
        // Zero-initialised buffers keep the ID and name empty where the SDK writes nothing.
        char id[32] = "", name[256] = "";
        XPLMGetNavAidInfo(ref, nullptr, nullptr, nullptr, nullptr, &end.navAid.localizerFreq, &end.navAid.heading, id,
                          name, nullptr);
        end.navAid.localizerID = id;
        end.navAid.localizerName = name;
    }
}
