/*
 * Wraps the host's dataref reads so that callers get vectors sized to what was actually returned.
 * Each count comes from a size query with a null buffer. Each read asks for that many elements
 * from offset 0, and the reply is clamped to [0, asked] before resizing, so a short or inflated
 * return leaves no stale or unread slots. Byte arrays are split on zeros into one string per
 * position.
 */
#include "TrafficArrays.h"

#include <algorithm>
#include <cstring>

#include "host/XplmData.h"

int arrayCount(XPLMDataRef ref) {
    if (!ref) return 0;
    // A null buffer asks only for the length, and a negative answer becomes 0.
    return std::max(0, XPLMGetDatavi(ref, nullptr, 0, 0));
}

void readInts(XPLMDataRef ref, int count, std::vector<int>& out) {
    out.resize(static_cast<size_t>(std::max(count, 0)));
    if (!ref || out.empty()) {
        out.clear();
        return;
    }
    const int returned = XPLMGetDatavi(ref, out.data(), 0, count);
    out.resize(static_cast<size_t>(std::clamp(returned, 0, count)));
}

void readDoubles(XPLMDataRef ref, int count, std::vector<double>& out) {
    out.resize(static_cast<size_t>(std::max(count, 0)));
    if (!ref || out.empty()) {
        out.clear();
        return;
    }
    const int bytes = count * static_cast<int>(sizeof(double));
    const int returned = XPLMGetDatab(ref, out.data(), 0, bytes);
    out.resize(static_cast<size_t>(std::clamp(returned, 0, bytes)) / sizeof(double));
}

void safeReadStrings(XPLMDataRef ref, std::vector<std::string>& out) {
    out.clear();
    if (!ref) return;
    const int length = XPLMGetDatab(ref, nullptr, 0, 0);
    if (length <= 0 || length > MAX_TRAFFIC_STRING_BYTES) return;
    std::vector<char> buffer(static_cast<size_t>(length), '\0');
    const int returned = std::clamp(XPLMGetDatab(ref, buffer.data(), 0, length), 0, length);
    if (returned == 0) return;
    // Forcing the last byte to zero bounds every strlen below. For example, 'AB\0C\0' gives 'AB'
    // and 'C', while 'AB\0\0' gives 'AB' and an empty string.
    buffer[static_cast<size_t>(returned) - 1] = '\0';
    const char* at = buffer.data();
    const char* end = buffer.data() + returned - 1;
    while (at <= end) {
        const size_t size = strlen(at);
        out.emplace_back(at, size);
        at += size + 1;
    }
}
