/*
 * Finds the monitor that new windows should open on, using the simulator's window-positions
 * preferences file, and fills in that monitor's screen bounds. evaluate() scans the text line by
 * line. A "/m_monitor" line sets a pending monitor number, the next normal-visuals usage line
 * binds that number to the line's prefix, and "/proj/off_lat_deg" lines with the same prefix give
 * its lateral offset. The monitor with the smallest absolute offset wins. getBestMonitor() keeps
 * the result in gCache against the file's modification time and gets the winner's bounds from the
 * simulator through receiveBounds.
 */
#include "MonitorEvaluator.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>

#include "common/CLocale.h"
#include "common/Common.h"
#include "common/Files.h"
#include "host/XplmDisplay.h"

namespace {

constexpr size_t kMaxLineLength = 1000;

// One cached result for the whole process; a changed modification time or an unreadable file
// replaces it.
struct Cache {
    bool evaluated = false;
    std::filesystem::file_time_type modified;
    Monitor best;
};
Cache gCache;

// Called once per monitor by XPLMGetAllMonitorBoundsGlobal. Only the monitor whose number matches
// fills in the bounds and sets present, so present stays false when no monitor matches.
void receiveBounds(int index, int left, int top, int right, int bottom, void* refcon) {
    auto* monitor = static_cast<Monitor*>(refcon);
    if (index != monitor->index) return;
    monitor->left = left;
    monitor->top = top;
    monitor->right = right;
    monitor->bottom = bottom;
    monitor->present = true;
}

}  // namespace

Monitor MonitorEvaluator::evaluate(const std::string& text) {
    std::map<std::string, Monitor> monitors;
    std::istringstream lines(text);
    std::string line;
    int pendingIndex = -1;
    bool indexPending = false;
    while (std::getline(lines, line)) {
        if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // The value is whatever follows the first space, or empty when there is none; "x/m_monitor
        // 2" gives "2".
        const size_t space = line.find(' ');
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        size_t at;
        if (line.find("/m_monitor") != std::string::npos) {
            // atoi gives 0 for text that is not a number, so a malformed line selects monitor 0.
            pendingIndex = atoi(value.c_str());
            indexPending = true;
        } else if (indexPending && (at = line.find("/m_usage wmgr_usage_normal_visuals")) != std::string::npos) {
            Monitor& monitor = monitors[line.substr(0, at)];
            monitor.index = pendingIndex;
            indexPending = false;
        } else if ((at = line.find("/proj/off_lat_deg")) != std::string::npos) {
            auto found = monitors.find(line.substr(0, at));
            if (found != monitors.end()) found->second.latOffset = static_cast<float>(parseDoubleC(value.c_str()));
        }
    }
    Monitor best;
    // Offsets of 180 or more, and NaN, never win. On a tie the first key in map order is kept,
    // because the comparison is strict. A monitor without an offset line keeps 0 and therefore
    // wins.
    float bestOffset = 180.0f;
    for (const auto& entry : monitors) {
        const float offset = std::fabs(entry.second.latOffset);
        if (std::isfinite(offset) && offset < bestOffset) {
            bestOffset = offset;
            best = entry.second;
        }
    }
    return best;
}

Monitor MonitorEvaluator::getBestMonitor() {
    const std::string path = getSystemPathString() + "/Output/preferences/X-Plane Window Positions.prf";
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(path, error);
    // A missing file clears the cache and gives a Monitor with index -1 and present false.
    if (error) {
        gCache = Cache{};
        return Monitor{};
    }
    if (gCache.evaluated && modified == gCache.modified) return gCache.best;
    std::string text;
    readTextFile(path, text, 4u << 20);
    Monitor best = evaluate(text);
    // Bounds are only looked up when a monitor was found; otherwise present stays false.
    if (best.index >= 0) XPLMGetAllMonitorBoundsGlobal(receiveBounds, &best);
    gCache.evaluated = true;
    gCache.modified = modified;
    gCache.best = best;
    return best;
}
