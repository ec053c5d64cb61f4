/*
 * Publishes integer and byte datarefs through which other plug-ins set an integration mode, an
 * external pause, and XLife's ATC position, airport codes and ATC text, then turns what they
 * report into a mode once per frame. Each write lands in an atomic or in the gXLife record. A
 * write to either XLife integer marks XLife as detected, and from then on computeIntegrationMode
 * derives the mode from its position index and a pause sized by word count. Without XLife, the
 * mode comes from the 124th or NextATC datarefs found by initIntegrations, which must run before
 * registration and the flight loop. X-Plane's ATC radio values are copied under a mutex, so
 * getXPlaneATCState always returns one consistent snapshot.
 */
#include "Integrations.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "DataRefBrowsers.h"
#include "Settings.h"
#include "SimState.h"
#include "common/Common.h"
#include "common/Guard.h"
#include "host/XplmData.h"

namespace {

// Written by computeIntegrationMode on the simulator thread and by other plug-ins through the mode
// dataref. canPlay reads it on the chatter thread, which is why it is atomic.
std::atomic<int> gMode{INTEGRATION_CONTROL_OFF};
std::atomic<int> gExternalPause{0};
// The prefix is a string read for captions from another thread, so it is always copied under this
// lock rather than read directly.
std::mutex gPrefixMutex;
std::string gPrefix = "Integration";

// XLife writes these on the simulator thread; the flight loop reads them there.
struct XLifeState {
    int positionIndex = atcpos_NON;
    int silent = 0;
    // Four code characters plus a terminator. Readers use strnlen, so a code written without a
    // terminator still ends inside the array.
    char icaoNow[5] = {};
    char center[500] = {};
    char atcText[500] = {};
    bool detected = false;
    bool airportLoaded = false;
    std::string originIcao;
    // Milliseconds of pause owed for ATC text. It grows with each text write and is turned into a
    // pause window by xlifeMode.
    int64_t pendingDelay = 0;
    bool pauseActive = false;
    int64_t pauseEnd = 0;
} gXLife;

enum AddOn { ADDON_NONE, ADDON_124TH, ADDON_NEXTATC };
AddOn gAddOn = ADDON_NONE;
XPLMDataRef gRadioInUse = nullptr;
XPLMDataRef gFacilityId = nullptr;

// Order is COM1 active, COM1 facility, COM2 active, COM2 facility, matching the values array in
// updateXPlaneATC.
XPLMDataRef gXPATC[4] = {};
std::mutex gXPATCMutex;
XPlaneATCState gXPATCState;

// Kept so that unregisterIntegrationDataRefs can remove every accessor that
// registerIntegrationDataRefs created.
XPLMDataRef gPublished[7] = {};

void setPrefix(const char* prefix) {
    std::lock_guard<std::mutex> lock(gPrefixMutex);
    gPrefix = prefix;
}

// Once set, detection lasts until initIntegrations resets gXLife, so XLife keeps precedence over
// the other add-ons for the rest of the run.
void detectXLife() {
    gXLife.detected = true;
    setPrefix("X-Life");
}

// The XLife byte datarefs: reads and writes stay inside the dataref's size.
char* xlifeBuffer(intptr_t which, int& size) {
    // Any refcon other than the two ICAO selectors gets the ATC text buffer.
    switch (which) {
        case XLIFE_ICAO_NOW:
            size = sizeof gXLife.icaoNow;
            return gXLife.icaoNow;
        case XLIFE_ICAO_CTR:
            size = sizeof gXLife.center;
            return gXLife.center;
        default:
            size = sizeof gXLife.atcText;
            return gXLife.atcText;
    }
}

int readBytesUnguarded(void* refcon, void* out, int offset, int maxLength) {
    int size;
    const char* buffer = xlifeBuffer(reinterpret_cast<intptr_t>(refcon), size);
    // A null destination is the simulator asking for the size, so the full buffer size is returned
    // instead of a byte count.
    if (!out) return size;
    if (offset < 0 || offset >= size || maxLength <= 0) return 0;
    // The copy is clipped to the buffer. For example, offset 3 with maxLength 10 on the 5-byte
    // ICAO buffer copies 2 bytes.
    int count = std::min(size - offset, maxLength);
    memcpy(out, buffer + offset, static_cast<size_t>(count));
    return count;
}

void writeBytesUnguarded(void* refcon, void* value, int offset, int length) {
    const intptr_t which = reinterpret_cast<intptr_t>(refcon);
    int size;
    char* buffer = xlifeBuffer(which, size);
    // Out-of-range writes change nothing, and long ones are cut off. For example, 8 bytes at
    // offset 0 into the ICAO buffer store only 5.
    if (value && offset >= 0 && offset < size && length > 0)
        memcpy(buffer + offset, value, static_cast<size_t>(std::min(size - offset, length)));
    // The first ICAO code written after an airport load becomes the origin, which xlifeMode later
    // uses to tell departure from destination. This step runs even when the write itself stored
    // nothing.
    if (which == XLIFE_ICAO_NOW && gXLife.airportLoaded) {
        gXLife.originIcao.assign(gXLife.icaoNow, strnlen(gXLife.icaoNow, 4));
        gXLife.airportLoaded = false;
    } else if (which == XLIFE_ATC_TEXT) {
        const std::string text(gXLife.atcText, strnlen(gXLife.atcText, sizeof gXLife.atcText));
        // Delays add up across writes. For example, 12 words at 300 ms per word adds 3600 ms to
        // whatever is still pending.
        gXLife.pendingDelay += static_cast<int64_t>(countWords(text)) * gSettings.xlifeMSPerWord;
    }
}

// Integer datarefs: the integration mode and external pause (0, 1) and
// XLife's position index and silent flag (2, 3).
int readIntUnguarded(void* refcon) {
    // The silent flag's selector falls through to the default case.
    switch (reinterpret_cast<intptr_t>(refcon)) {
        case INTEGRATION_DATAREF_MODE: return gMode;
        case INTEGRATION_DATAREF_EXTERNAL_PAUSE: return gExternalPause;
        case XLIFE_ATC_INDEX: return gXLife.positionIndex;
        default: return gXLife.silent;
    }
}

void writeIntUnguarded(void* refcon, int value) {
    switch (reinterpret_cast<intptr_t>(refcon)) {
        case INTEGRATION_DATAREF_MODE: gMode = value; break;
        case INTEGRATION_DATAREF_EXTERNAL_PAUSE: gExternalPause = value; break;
        // Writing either XLife integer is what switches the mode source over to XLife.
        case XLIFE_ATC_INDEX:
            gXLife.positionIndex = value;
            detectXLife();
            break;
        default:
            gXLife.silent = value;
            detectXLife();
            break;
    }
}

// What other plug-ins call goes through the barrier like every simulator callback.
int readInt(void* refcon) { return guarded("integration dataref", 0, [=] { return readIntUnguarded(refcon); }); }
void writeInt(void* refcon, int value) {
    guardedVoid("integration dataref", [=] { writeIntUnguarded(refcon, value); });
}
int readBytes(void* refcon, void* out, int offset, int maxLength) {
    return guarded("integration dataref", 0, [=] { return readBytesUnguarded(refcon, out, offset, maxLength); });
}
void writeBytes(void* refcon, void* value, int offset, int length) {
    guardedVoid("integration dataref", [=] { writeBytesUnguarded(refcon, value, offset, length); });
}

// The same refcon goes to both the reader and the writer, so it alone chooses the variable served.
XPLMDataRef publishInt(const char* name, intptr_t refcon) {
    void* ref = reinterpret_cast<void*>(refcon);
    notePublishedDataRef(name);
    return XPLMRegisterDataAccessor(name, xplmType_Int, 1, readInt, writeInt, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ref, ref);
}

XPLMDataRef publishBytes(const char* name, intptr_t refcon) {
    void* ref = reinterpret_cast<void*>(refcon);
    notePublishedDataRef(name);
    return XPLMRegisterDataAccessor(name, xplmType_Data, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, readBytes, writeBytes, ref, ref);
}

int xlifeMode() {
    const int64_t now = getElapsedMilliSeconds();
    // Pending delay starts a window only when no pause is running; delay that arrives during a
    // pause starts a new window after it ends. For example, now 10000 with 3600 pending gives a
    // pauseEnd of 13600.
    if (!gXLife.pauseActive && gXLife.pendingDelay > 0) {
        gXLife.pauseEnd = now + gXLife.pendingDelay;
        gXLife.pendingDelay = 0;
        gXLife.pauseActive = true;
    }
    if (gXLife.pauseActive) {
        // The call that finds the window over still returns pause; clips resume on the following
        // frame.
        if (now > gXLife.pauseEnd) gXLife.pauseActive = false;
        return INTEGRATION_PAUSE;
    }
    const std::string icao(gXLife.icaoNow, strnlen(gXLife.icaoNow, sizeof gXLife.icaoNow));
    // A ground or tower position counts as the destination when the current code is non-empty and
    // differs, ignoring case, from the origin. With no origin recorded, any non-empty code counts.
    const bool atDestination = (gXLife.positionIndex == atcpos_GROUND || gXLife.positionIndex == atcpos_TOWER) &&
                               !icao.empty() && !iequals(icao, gXLife.originIcao);
    switch (gXLife.positionIndex) {
        case atcpos_ATIS: return INTEGRATION_PAUSE;
        case atcpos_DELIVERY: return INTEGRATION_PLAY_CONTROLLER_CLR;
        case atcpos_GROUND:
            return atDestination ? INTEGRATION_PLAY_CONTROLLER_DEST_GND : INTEGRATION_PLAY_CONTROLLER_DEP_GND;
        case atcpos_TOWER:
            return atDestination ? INTEGRATION_PLAY_CONTROLLER_DEST_TWR : INTEGRATION_PLAY_CONTROLLER_DEP_TWR;
        case atcpos_APPROACH: return INTEGRATION_PLAY_CONTROLLER_APP;
        case atcpos_CENTER: return INTEGRATION_PLAY_CONTROLLER_CTR;
        // Unknown position indices turn chatter off.
        default: return INTEGRATION_CONTROL_OFF;
    }
}

int addOnMode() {
    // The prefix is set on every call because addOnMode is reached only when XLife is not
    // detected.
    setPrefix(gAddOn == ADDON_124TH ? "124th" : "NextATC");
    double latitude, longitude, originLatitude, originLongitude;
    getLocation(latitude, longitude);
    getOrigin(originLatitude, originLongitude);
    const bool near = distanceLatLon(originLatitude, originLongitude, latitude, longitude, 'N') < 10;
    // A radio in use overrides every facility value.
    if (gRadioInUse && XPLMGetDatai(gRadioInUse) == 1) return INTEGRATION_PAUSE;
    // The facility always comes from the 124th dataref, even with NextATC. A missing dataref reads
    // as 0 and ends in pause.
    switch (gFacilityId ? XPLMGetDatai(gFacilityId) : 0) {
        case 1: return INTEGRATION_PLAY_CONTROLLER_CLR;
        case 2: return near ? INTEGRATION_PLAY_CONTROLLER_DEP_GND : INTEGRATION_PLAY_CONTROLLER_DEST_GND;
        case 3: return near ? INTEGRATION_PLAY_CONTROLLER_DEP_TWR : INTEGRATION_PLAY_CONTROLLER_DEST_TWR;
        case 4: return INTEGRATION_PLAY_CONTROLLER_DEP;
        case 5: return INTEGRATION_PLAY_CONTROLLER_CTR;
        // Near the origin, this facility plays departure; farther away, it plays approach.
        case 6: return near ? INTEGRATION_PLAY_CONTROLLER_DEP : INTEGRATION_PLAY_CONTROLLER_APP;
        default: return INTEGRATION_PAUSE;
    }
}

}  // namespace

void initIntegrations() {
    setPrefix("Integration");
    gMode = INTEGRATION_CONTROL_OFF;
    gExternalPause = 0;
    gXLife = XLifeState();
    XPLMDataRef next = XPLMFindDataRef("NextATC/radio_in_use");
    XPLMDataRef ours = XPLMFindDataRef("124thATC/radio_in_use");
    // When both add-ons are present, NextATC wins.
    gAddOn = next ? ADDON_NEXTATC : ours ? ADDON_124TH : ADDON_NONE;
    gRadioInUse = next ? next : ours;
    gFacilityId = XPLMFindDataRef("124thATC/radio_facility_id");
    const char* atc[4] = {"sim/atc/com1_active", "sim/atc/com1_tuned_facility", "sim/atc/com2_active",
                          "sim/atc/com2_tuned_facility"};
    for (int i = 0; i < 4; ++i) gXPATC[i] = XPLMFindDataRef(atc[i]);
    std::lock_guard<std::mutex> lock(gXPATCMutex);
    gXPATCState = XPlaneATCState();
}

void registerIntegrationDataRefs() {
    gPublished[0] = publishInt("Orvan/Quillon/integration/mode", INTEGRATION_DATAREF_MODE);
    gPublished[1] = publishInt("Orvan/Quillon/external_pause", INTEGRATION_DATAREF_EXTERNAL_PAUSE);
    gPublished[2] = publishInt("Orvan/Quillon/xlife/pos_index", XLIFE_ATC_INDEX);
    gPublished[3] = publishInt("Orvan/Quillon/xlife/atc_silent", XLIFE_PAUSE);
    gPublished[4] = publishBytes("Orvan/Quillon/xlife/icao_now", XLIFE_ICAO_NOW);
    gPublished[5] = publishBytes("Orvan/Quillon/xlife/icao_centr", XLIFE_ICAO_CTR);
    gPublished[6] = publishBytes("Orvan/Quillon/xlife/atc_text", XLIFE_ATC_TEXT);
}

void unregisterIntegrationDataRefs() {
    for (XPLMDataRef& ref : gPublished) {
        if (ref) XPLMUnregisterDataAccessor(ref);
        ref = nullptr;
    }
}

// With neither XLife nor an add-on, gMode keeps whatever another plug-in last wrote to the mode
// dataref.
void computeIntegrationMode() {
    if (gXLife.detected)
        gMode = xlifeMode();
    else if (gAddOn != ADDON_NONE)
        gMode = addOnMode();
}

int getIntegrationMode() { return gMode; }

std::string getIntegrationPrefix() {
    std::lock_guard<std::mutex> lock(gPrefixMutex);
    return gPrefix;
}

bool isExternalPauseSet() { return gExternalPause != 0; }
void clearExternalPause() { gExternalPause = 0; }
void markAirportLoaded() { gXLife.airportLoaded = true; }

bool updateXPlaneATC() {
    // Without COM1 active, nothing is sampled. Other missing datarefs read as 0.
    if (!gXPATC[0]) return false;
    int values[4];
    for (int i = 0; i < 4; ++i) values[i] = gXPATC[i] ? XPLMGetDatai(gXPATC[i]) : 0;
    std::lock_guard<std::mutex> lock(gXPATCMutex);
    XPlaneATCState& state = gXPATCState;
    const bool useCOM1 = gSettings.useCOM1;
    // Only the chosen radio's facility counts as a change. For example, with COM1 in use, a move
    // from 5 to 7 returns true and leaves lastCom1Facility at 5.
    const bool changed = (useCOM1 && values[1] != state.com1Facility) || (!useCOM1 && values[3] != state.com2Facility);
    state.lastCom1Facility = state.com1Facility;
    state.lastCom2Facility = state.com2Facility;
    state.com1Active = values[0];
    state.com1Facility = values[1];
    state.com2Active = values[2];
    state.com2Facility = values[3];
    return changed;
}

XPlaneATCState getXPlaneATCState() {
    std::lock_guard<std::mutex> lock(gXPATCMutex);
    return gXPATCState;
}
