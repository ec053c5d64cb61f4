#include "FacilityManager.h"

#include <algorithm>
#include <cmath>

#include "SimState.h"
#include "common/Common.h"

std::map<int, LatIndex> FacilityManager::index;

namespace {

// Nautical miles per degree of a great circle on the sphere of distanceLatLon.
constexpr double kMilesPerDegree = haversine_mi * 0.868976 * M_PI / 180;

int bandOf(double latitude) { return static_cast<int>(std::floor(latitude)); }

// The angle, in degrees, that a search of maxDistance NM spans, with room for rounding.
double reachDegrees(int maxDistance) { return (maxDistance * 1.01 + 1) / kMilesPerDegree; }

// Longitudes further from the aircraft than this cannot be within reach: a
// cheap test that spares most great-circle distances. From the haversine,
// hav(dLon) <= hav(reach) / (cos lat * cos lat2), worst where lat2 is
// nearest a pole; a search that reaches a pole takes every longitude.
double longitudeReach(double lat, double reach) {
    const double toRad = M_PI / 180;
    const double farthestLatitude = std::fabs(lat) + reach;
    if (farthestLatitude >= 90) return 360;
    const double cosProduct = std::cos(lat * toRad) * std::cos(farthestLatitude * toRad);
    const double bound = std::sin(std::min(reach * toRad / 2, M_PI / 2)) / std::sqrt(cosProduct);
    return bound >= 1 ? 360 : 2 * std::asin(bound) / toRad;
}

}  // namespace

void FacilityManager::addFacility(Facility* facility) {
    if (!facility || !std::isfinite(facility->lat)) return;
    LatIndex& band = index[bandOf(facility->lat)];
    band.byType[facility->type].push_back(facility);
    band.byFreq[facility->freq].push_back(facility);
}

void FacilityManager::clear() { index.clear(); }

namespace {

// Adds the facilities of one list that lie within reach, keyed by distance.
void collect(const std::vector<Facility*>& list, double lat, double lon, double lonReach, int maxDistance,
             FacilityDistances& out) {
    for (Facility* facility : list) {
        double lonDifference = std::fabs(facility->lon - lon);
        if (lonDifference > 180) lonDifference = 360 - lonDifference;
        if (lonDifference > lonReach) continue;
        const float distance = static_cast<float>(distanceLatLon(lat, lon, facility->lat, facility->lon, 'N'));
        if (distance > maxDistance) continue;
        facility->currentDistance = distance;
        out.emplace(distance, facility);  // after its equals: insertion order is kept
    }
}

template <typename Visit>
void forEachBand(int maxDistance, Visit&& visit) {
    double lat, lon;
    getLocation(lat, lon);
    if (!std::isfinite(lat) || !std::isfinite(lon)) return;
    // A great circle of the reach's length changes latitude by the reach at most.
    const double reach = reachDegrees(maxDistance);
    const int first = bandOf(std::max(-90.0, lat - reach)), last = bandOf(std::min(90.0, lat + reach));
    const double lonReach = longitudeReach(lat, reach);
    for (auto it = FacilityManager::index.lower_bound(first); it != FacilityManager::index.end() && it->first <= last;
         ++it)
        visit(it->second, lat, lon, lonReach);
}

}  // namespace

void FacilityManager::getNearestFacilityByType(unsigned filters, int maxDistance, FacilityDistances& out) {
    out.clear();
    forEachBand(maxDistance, [&](const LatIndex& band, double lat, double lon, double lonReach) {
        for (unsigned bit = FILTER_ATIS; bit <= FILTER_UNICOM; bit <<= 1) {
            if (!(filters & bit)) continue;
            auto list = band.byType.find(facilityTypeForFilter(bit));
            if (list != band.byType.end()) collect(list->second, lat, lon, lonReach, maxDistance, out);
        }
    });
}

void FacilityManager::getNearestFacilityByFreq(int frequency, int maxDistance, FacilityDistances& out) {
    out.clear();
    forEachBand(maxDistance, [&](const LatIndex& band, double lat, double lon, double lonReach) {
        auto list = band.byFreq.find(frequency);
        if (list != band.byFreq.end()) collect(list->second, lat, lon, lonReach, maxDistance, out);
    });
}
