/*
 * Publishes five chatter datarefs whose accessors are shared by type: each dataref is registered
 * with its index in `gDataRefs` as refcon, and the accessor switches on that index. Every accessor
 * runs inside `guarded`/`guardedVoid`, falling back to 0 or 0.0f. `registerChatterDataRefs`
 * registers the table and notes each name for the dataref browsers. `unregisterChatterDataRefs`
 * undoes it and may be called whether or not registration ran.
 */
#include "ChatterDataRefs.h"

#include <cstdint>

#include "DataRefBrowsers.h"
#include "Quillon.h"
#include "Settings.h"
#include "SimState.h"
#include "audio/Sound.h"
#include "common/Guard.h"
#include "host/XplmData.h"

namespace {

struct PublishedDataRef {
    const char* name;
    XPLMDataTypeID type;
    bool writable;
    XPLMDataRef ref;
};

// Order must match the `ChatterDataRefs` enumeration, since each entry's index is its refcon and
// the accessors switch on it.
PublishedDataRef gDataRefs[MAX_CHATTER_DATAREFS] = {
    {"Orvan/Quillon/chatter_volume", xplmType_Float, true, nullptr},
    {"Orvan/Quillon/use_simple_atc_altitude_change", xplmType_Int, true, nullptr},
    {"Orvan/Quillon/simple_atc_altitude_change", xplmType_Int, true, nullptr},
    {"Orvan/Quillon/use_com", xplmType_Int, true, nullptr},
    {"Orvan/Quillon/Clip_Is_Playing", xplmType_Float, false, nullptr},
};

// Recovers the dataref index that registration stored as the refcon.
intptr_t which(void* refcon) { return reinterpret_cast<intptr_t>(refcon); }

int readInt(void* refcon) {
    return guarded("chatter dataref", 0, [refcon] {
        switch (which(refcon)) {
            case DATAREF_CHATTER_USE_SIMPLE_ATC_ALTITUDE_CHANGE: return isAltitudeChangeRequested() ? 1 : 0;
            case DATAREF_CHATTER_SIMPLE_ATC_ALTITUDE_CHANGE: return getAltitudeChangeRequest();
            // Reads 0 while COM1 is used and 1 for COM2.
            case DATAREF_USE_COM: return gSettings.useCOM1 ? 0 : 1;
            default: return 0;
        }
    });
}

void writeInt(void* refcon, int value) {
    guardedVoid("chatter dataref", [refcon, value] {
        switch (which(refcon)) {
            case DATAREF_CHATTER_USE_SIMPLE_ATC_ALTITUDE_CHANGE:
                // Keeps the requested altitude and changes only whether a change is requested; the
                // next case does the reverse.
                setAltitudeChangeRequest(value != 0, getAltitudeChangeRequest());
                break;
            case DATAREF_CHATTER_SIMPLE_ATC_ALTITUDE_CHANGE:
                setAltitudeChangeRequest(isAltitudeChangeRequested(), value);
                break;
            case DATAREF_USE_COM:
                // 0 selects COM1 and 1 selects COM2, the same meaning `readInt` reports; any other
                // value is ignored.
                if (value == 0 || value == 1) selectChatterRadio(value == 0);
                break;
            default: break;
        }
    });
}

float readFloat(void* refcon) {
    return guarded("chatter dataref", 0.0f, [refcon] {
        // Reports playing only once the sim is initialized, so the sound layer is not asked before
        // then.
        if (which(refcon) == DATAREF_CLIP_IS_PLAYING) return simInitialized && isSoundPlaying(CLIP_SOURCE) ? 1.0f : 0.0f;
        // Any other float index reads the chatter volume, and each read applies it to the clip
        // source again.
        const float volume = gSettings.volume;
        setVolume(volume, CLIP_SOURCE);
        return volume;
    });
}

void writeFloat(void* refcon, float value) {
    guardedVoid("chatter dataref", [refcon, value] {
        // NaN fails both comparisons and is refused with the rest.
        if (which(refcon) != DATAREF_CHATTER_VOLUME || !(value >= 0.0f && value <= 1.0f)) return;
        gSettings.volume = value;
        setVolume(value, CLIP_SOURCE);
    });
}

}  // namespace

void registerChatterDataRefs() {
    for (intptr_t index = 0; index < MAX_CHATTER_DATAREFS; ++index) {
        PublishedDataRef& dataRef = gDataRefs[index];
        void* refcon = reinterpret_cast<void*>(index);
        const bool isInt = dataRef.type == xplmType_Int;
        const bool writable = dataRef.writable;
        // Int datarefs get only the int accessors and float datarefs only the float ones; writers
        // are passed only for writable entries, and the same index serves as read and write
        // refcon.
        dataRef.ref = XPLMRegisterDataAccessor(
            dataRef.name, dataRef.type, writable ? 1 : 0, isInt ? readInt : nullptr, isInt && writable ? writeInt : nullptr,
            isInt ? nullptr : readFloat, !isInt && writable ? writeFloat : nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, refcon, refcon);
        notePublishedDataRef(dataRef.name);
    }
}

void unregisterChatterDataRefs() {
    for (PublishedDataRef& dataRef : gDataRefs) {
        // Entries never registered stay null and are skipped, so a second call does nothing.
        if (dataRef.ref) XPLMUnregisterDataAccessor(dataRef.ref);
        dataRef.ref = nullptr;
    }
}
