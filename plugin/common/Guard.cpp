#include "Guard.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

#include "Common.h"

namespace {
std::atomic<bool> gHalted{false};
std::mutex gHandlerMutex;
std::function<void()> gHaltHandler;

// A ring of the latest failure times, in fixed storage as a failure may be an
// allocation that failed: the slot after the newest holds the oldest.
std::mutex gFailureMutex;
int64_t gFailureTimes[MAX_GUARDED_FAILURES];
int64_t gFailureCount = 0;

// Records a failure; true when it is the last of too many within the window.
bool tooManyFailures() {
    const int64_t now = getElapsedMilliSeconds();
    std::lock_guard<std::mutex> lock(gFailureMutex);
    gFailureTimes[gFailureCount++ % MAX_GUARDED_FAILURES] = now;
    const int64_t oldest = gFailureTimes[gFailureCount % MAX_GUARDED_FAILURES];
    return gFailureCount >= MAX_GUARDED_FAILURES && now - oldest < GUARDED_FAILURE_WINDOW_MS;
}
}  // namespace

void reportGuardedFailure(const char* where, const char* what) {
    // Nothing may leave here: the failure may be the heap itself.
    try {
        sLogMsg("Error in %s: %s", where, what);
    } catch (...) {
    }
    if (!tooManyFailures() || gHalted.exchange(true)) return;
    try {
        logMsg("Too many errors: Quillon has stopped its work until the simulator restarts");
        std::function<void()> handler;
        {
            std::lock_guard<std::mutex> lock(gHandlerMutex);
            handler = gHaltHandler;
        }
        if (handler) handler();
    } catch (...) {
    }
}

bool isPluginHalted() { return gHalted.load(); }

void setHaltHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(gHandlerMutex);
    gHaltHandler = std::move(handler);
}

void resetGuard() {
    {
        std::lock_guard<std::mutex> lock(gFailureMutex);
        gFailureCount = 0;
    }
    gHalted = false;
}

// Dear ImGui's assertions (its build configuration names this function) throw
// instead of aborting, so a misused widget ends in the window's barrier.
void quillonImGuiAssert(const char* expression, const char* file, int line) {
    const char* slash = file ? strrchr(file, '/') : nullptr;
    throw std::logic_error(std::string("ImGui check failed: ") + (expression ? expression : "?") + " (" +
                           (slash ? slash + 1 : (file ? file : "?")) + ":" + std::to_string(line) + ")");
}
