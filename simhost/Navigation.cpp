// Navigation database searches, FMS and magnetic variation.
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "NavDatabase.h"
#include "Sim.h"
#include "host/XplmNavigation.h"

namespace sim {
namespace {
// Counts every XPLMFindNavAid call; atomic because navAidSearches reads it without the
// simulator-thread check the search makes.
std::atomic<long> gSearches{0};

// The variation is one value everywhere, or, once positions are given, that of the nearest position.
struct VariationPoint {
    double latitude, longitude, degrees;
};
// Degrees added to a true heading to give the magnetic one: Boston is 14.5 west.
double gVariation = 14.5;
// Each three-argument magnetic-variation step appends here, and the one-argument form empties it.
// While it holds any point, gVariation is never returned, since every distance is below the 1e9
// start.
std::vector<VariationPoint> gVariationPoints;

// Haversine central angle between two positions, in degrees of arc rather than a distance: (0,0)
// to (0,90) gives 90, and the largest result is 180.
double greatCircleDegrees(double lat1, double lon1, double lat2, double lon2) {
    const double rad = M_PI / 180;
    const double a = std::sin((lat2 - lat1) * rad / 2) * std::sin((lat2 - lat1) * rad / 2) +
                     std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin((lon2 - lon1) * rad / 2) *
                         std::sin((lon2 - lon1) * rad / 2);
    return 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)) / rad;
}

// Takes the nearest given point by central angle; with no points the loop never runs and the
// single value comes back. On equal distances the earlier point wins, since only a strictly
// smaller distance replaces it.
double variationAt(double latitude, double longitude) {
    double best = gVariation, bestDistance = 1e9;
    for (const auto& point : gVariationPoints) {
        const double distance = greatCircleDegrees(latitude, longitude, point.latitude, point.longitude);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = point.degrees;
        }
    }
    return best;
}

// A null fragment matches everything, and so does an empty one: with length 0 the first window
// already reaches j == length. Otherwise each window is compared after toupper, with a cast to
// unsigned char so bytes above 127 stay in toupper's range.
bool containsIgnoringCase(const std::string& text, const char* fragment) {
    if (!fragment) return true;
    const size_t length = strlen(fragment);
    if (length > text.size()) return false;
    for (size_t i = 0; i + length <= text.size(); ++i) {
        size_t j = 0;
        while (j < length && std::toupper(static_cast<unsigned char>(text[i + j])) ==
                                 std::toupper(static_cast<unsigned char>(fragment[j])))
            ++j;
        if (j == length) return true;
    }
    return false;
}

Registrar registrar([] {
    registerStep({"magnetic-variation",
                  "magnetic-variation <degrees> | <latitude> <longitude> <degrees>: the variation everywhere, or at "
                  "a position (elsewhere the nearest given position's)",
                  [](const Args& args) {
                      // One value also drops every position, so a later three-argument line starts
                      // a fresh set of points.
                      if (args.size() == 1) {
                          gVariation = toDouble(args[0], "magnetic-variation");
                          gVariationPoints.clear();
                      } else if (args.size() == 3) {
                          gVariationPoints.push_back({toDouble(args[0], "latitude"), toDouble(args[1], "longitude"),
                                                      toDouble(args[2], "magnetic-variation")});
                      } else {
                          throw std::runtime_error("usage: magnetic-variation <degrees> | <lat> <lon> <degrees>");
                      }
                  }});
});

}  // namespace

long navAidSearches() { return gSearches; }

namespace {

// Copies at most size - 1 bytes and always ends with a NUL, so size must be at least 1.
void copyText(char* out, size_t size, const std::string& text) {
    const size_t length = std::min(text.size(), size - 1);
    memcpy(out, text.data(), length);
    out[length] = '\0';
}

}  // namespace
}  // namespace sim

extern "C" {

// The nearest match to the position when both coordinates are given, else the last match.
// Airports and fixes carry no frequency, so a frequency filter does not screen them out.
XPLMNavRef XPLMFindNavAid(const char* nameFragment, const char* idFragment, float* latitude, float* longitude,
                          int* frequency, XPLMNavType type) {
    SIMULATOR_THREAD_ONLY();
    ++sim::gSearches;
    const auto& database = sim::navDatabase();
    const bool near = latitude && longitude;
    // Refs are indexes into the vector navDatabase returns, so a ref names the same entry only
    // until the database is read again.
    XPLMNavRef found = XPLM_NAV_NOT_FOUND;
    double bestDistance = 0;
    for (size_t i = 0; i < database.size(); ++i) {
        const sim::NavEntry& entry = database[i];
        // The requested type is used as a bit mask, so one search can combine several xplm_Nav_*
        // kinds.
        if (!(entry.type & type)) continue;
        // The frequency is compared exactly, in the file's units: kHz for NDBs, 10 kHz for the
        // others.
        if (frequency && entry.type != xplm_Nav_Airport && entry.type != xplm_Nav_Fix && entry.frequency != *frequency) continue;
        if (!sim::containsIgnoringCase(entry.name, nameFragment) || !sim::containsIgnoringCase(entry.id, idFragment))
            continue;
        if (near) {
            const double distance = sim::greatCircleDegrees(*latitude, *longitude, entry.latitude, entry.longitude);
            // With a position, a match replaces the current one only when strictly nearer, so the
            // earliest of equally near matches stays. Without one, every match overwrites found,
            // which leaves the last.
            if (found != XPLM_NAV_NOT_FOUND && distance >= bestDistance) continue;
            bestDistance = distance;
        }
        found = static_cast<XPLMNavRef>(i);
    }
    return found;
}

void XPLMGetNavAidInfo(XPLMNavRef ref, XPLMNavType* outType, float* outLatitude, float* outLongitude,
                       float* outHeight, int* outFrequency, float* outHeading, char* outID, char* outName,
                       char* outReg) {
    SIMULATOR_THREAD_ONLY();
    const auto& database = sim::navDatabase();
    // A negative or out-of-range ref, XPLM_NAV_NOT_FOUND included, reads a default entry: zero
    // numbers, empty texts and type xplm_Nav_Unknown.
    const bool valid = ref >= 0 && static_cast<size_t>(ref) < database.size();
    const sim::NavEntry none;
    const sim::NavEntry& entry = valid ? database[static_cast<size_t>(ref)] : none;
    if (outType) *outType = valid ? entry.type : xplm_Nav_Unknown;
    if (outLatitude) *outLatitude = entry.latitude;
    if (outLongitude) *outLongitude = entry.longitude;
    if (outHeight) *outHeight = entry.height;
    if (outFrequency) *outFrequency = entry.frequency;
    if (outHeading) *outHeading = entry.heading;
    // The caller's buffers are taken as 32 bytes for the id and 256 for the name; longer texts are
    // cut.
    if (outID) sim::copyText(outID, 32, entry.id);
    if (outName) sim::copyText(outName, 256, entry.name);
    // No region is kept, so the region comes back as an empty string.
    if (outReg) *outReg = 0;
}

// The FMS holds no entries, and XPLMGetFMSEntryInfo answers every index with an empty entry of
// unknown type.
int XPLMCountFMSEntries(void) {
    SIMULATOR_THREAD_ONLY();
    return 0;
}

void XPLMGetFMSEntryInfo(int, XPLMNavType* outType, char* outID, XPLMNavRef* outRef, int* outAltitude, float* outLat,
                         float* outLon) {
    SIMULATOR_THREAD_ONLY();
    if (outType) *outType = xplm_Nav_Unknown;
    if (outID) *outID = '\0';
    if (outRef) *outRef = XPLM_NAV_NOT_FOUND;
    if (outAltitude) *outAltitude = 0;
    if (outLat) *outLat = 0;
    if (outLon) *outLon = 0;
}

float XPLMGetMagneticVariation(double latitude, double longitude) {
    SIMULATOR_THREAD_ONLY();
    return static_cast<float>(sim::variationAt(latitude, longitude));
}

}  // extern "C"
