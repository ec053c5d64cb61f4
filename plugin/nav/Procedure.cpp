/*
 * Resolves procedure waypoints by identifier through the host's navaid search, and builds the
 * keys, labels and spoken names of procedures; NavAid::clear resets a localizer record to zeros
 * and empty strings.
 */
#include "Procedure.h"

#include "common/Common.h"
#include "host/XplmNavigation.h"

namespace {
constexpr double METERS_PER_NM = 1852.0;
constexpr double RESOLVE_RANGE_NM = 100.0;
}  // namespace

void Waypoint::resolve(const std::string& wayPointID, float searchLat, float searchLon) {
    resolved = false;
    name.clear();
    if (wayPointID.empty()) return;
    name = wayPointID;
    // Fixes are searched first; VORs, NDBs and DMEs are searched together only when no fix of that
    // name lies within range.
    const XPLMNavType searches[] = {xplm_Nav_Fix, xplm_Nav_VOR | xplm_Nav_NDB | xplm_Nav_DME};
    for (XPLMNavType types : searches) {
        float latitude = searchLat, longitude = searchLon;
        XPLMNavRef ref = XPLMFindNavAid(nullptr, name.c_str(), &latitude, &longitude, nullptr, types);
        if (ref == XPLM_NAV_NOT_FOUND) continue;
        XPLMGetNavAidInfo(ref, nullptr, &lat, &lon, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        // The Vincenty distance is in metres and is converted to NM here: 185,200 m gives exactly
        // 100 NM, which is rejected. A rejected hit's position still stays in lat and lon.
        if (getDistanceVincenty(searchLat, searchLon, lat, lon) / METERS_PER_NM < RESOLVE_RANGE_NM) {
            resolved = true;
            return;
        }
    }
}

const char* cProcedure::typeName(ProcedureType type) {
    switch (type) {
        case SID:
            return "SID";
        case STAR:
            return "STAR";
        case APPROACH:
            return "APPROACH";
    }
    return "UNKNOWN";
}

// A STAR named ABC1 gives STAR_ABC1, so a SID and a STAR of the same name get different keys.
std::string cProcedure::getKey() const { return std::string(typeName(m_type)) + "_" + m_Name; }

bool cProcedure::supportsVectors() const {
    return m_type == APPROACH &&
           (m_Name == "Back Course" || m_Name == "ILS" || m_Name == "Localizer" || m_Name == "MLS");
}

std::string cProcedure::getSpeechText() const {
    std::string text = alias.empty() ? m_Name : alias;
    switch (m_type) {
        case SID:
            return text + " Departure";
        case STAR:
            return text + " Arrival";
        case APPROACH:
            return text + " Approach";
    }
    return text;
}

void NavAid::clear() {
    localizerFreq = 0;
    heading = 0;
    localizerID.clear();
    localizerName.clear();
}
