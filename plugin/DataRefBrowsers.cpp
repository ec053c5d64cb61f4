/*
 * Collects the names of published datarefs and sends them to the two dataref browser plug-ins.
 * Names are noted as they are published. A flight-loop callback scheduled at start sends them once
 * and then stops itself. Cancelling unregisters the callback and forgets the names, so a later
 * start collects them afresh.
 */
#include "DataRefBrowsers.h"

#include "common/Guard.h"
#include "host/XplmProcessing.h"
#include "host/XplmUtilities.h"

namespace {

// Filled by `notePublishedDataRef`, emptied only by `cancelDataRefAnnouncement`.
std::vector<std::string> gNames;

void announceTo(const char* signature) {
    const XPLMPluginID browser = XPLMFindPluginBySignature(signature);
    // A browser that is not installed is skipped; the other is still told.
    if (browser == XPLM_NO_PLUGIN_ID) return;
    for (const std::string& name : gNames)
        XPLMSendMessageToPlugin(browser, MSG_ADD_DATAREF, const_cast<char*>(name.c_str()));
}

// Runs once: returning 0 ends the callback.
float announceDataRefs(float, float, int, void*) {
    guardedVoid("dataref announcement", [] {
        announceTo(DATAREF_EDITOR_SIGNATURE);
        announceTo(DATAREF_TOOL_SIGNATURE);
    });
    // Returning 0 unregisters nothing but stops further calls, making the callback one-shot.
    return 0.0f;
}

}  // namespace

void notePublishedDataRef(const char* name) { gNames.emplace_back(name); }

const std::vector<std::string>& publishedDataRefNames() { return gNames; }

// A negative interval counts flight-loop cycles, so the first call comes on the next cycle, once
// every plug-in is enabled.
void scheduleDataRefAnnouncement() { XPLMRegisterFlightLoopCallback(announceDataRefs, -1.0f, nullptr); }

void cancelDataRefAnnouncement() {
    XPLMUnregisterFlightLoopCallback(announceDataRefs, nullptr);
    // Clearing here lets a restart note the names again without duplicates.
    gNames.clear();
}
