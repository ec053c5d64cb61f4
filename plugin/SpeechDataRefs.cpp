/*
 * Publishes the speech datarefs to other plug-ins and serves their reads and writes. Each
 * dataref's enum value travels as its refcon, and the accessors switch on it. The voice index,
 * delay and text are kept in one pending request, while voice counts, play status and the set and
 * announcement choices are read from or passed to the voice manager. Reads and writes reach these
 * accessors only after registerSpeechDataRefs, and queueRequestedSpeech hands the pending request
 * to the voice manager.
 */
#include "SpeechDataRefs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "DataRefBrowsers.h"
#include "audio/Sound.h"
#include "common/Guard.h"
#include "host/XplmData.h"
#include "speech/VoiceManager.h"

namespace {

// Set through the datarefs and copied into the queue; never queued itself.
TextToSpeech gRequest;

// One published dataref: ref is filled at registration and cleared at unregistration, and writable
// decides whether write callbacks are given.
struct PublishedDataRef {
    TextToSpeechDataRefs which;
    const char* name;
    XPLMDataTypeID type;
    bool writable;
    XPLMDataRef ref;
};

// Order does not matter for dispatch, since each entry carries its own enum value as the refcon.
PublishedDataRef gDataRefs[MAX_TEXT_TO_SPEECH_DATAREFS] = {
    {TEXT_TO_SPEECH_VOICE_INDEX, "Orvan/Quillon/tts_voice_index", xplmType_Int, true, nullptr},
    {TEXT_TO_SPEECH_PLAY_DELAY_SECONDS, "Orvan/Quillon/tts_play_delay_seconds", xplmType_Float, true, nullptr},
    {TEXT_TO_SPEECH_VOICE_COUNT, "Orvan/Quillon/tts_voice_count", xplmType_Int, false, nullptr},
    {TEXT_TO_SPEECH_PLAY_STATUS, "Orvan/Quillon/tts_play_status", xplmType_Int, false, nullptr},
    {TEXT_TO_SPEECH_TEXT, "Orvan/Quillon/tts_txt", xplmType_Data, true, nullptr},
    {TEXT_TO_SPEECH_VOICE_DESCRIPTION, "Orvan/Quillon/tts_voice_description", xplmType_Data, false, nullptr},
    {TEXT_TO_SPEECH_CURRENT_VOICE_SET, "Orvan/Quillon/voice_set_index", xplmType_Int, true, nullptr},
    {TEXT_TO_SPEECH_VOICE_SET_NAME, "Orvan/Quillon/voice_set_name", xplmType_Data, false, nullptr},
    {TEXT_TO_SPEECH_ANNOUNCEMENT_SET_NAME, "Orvan/Quillon/voice_announcement_set_name", xplmType_Data, false, nullptr},
    {TEXT_TO_SPEECH_ANNOUNCEMENT_NAME, "Orvan/Quillon/voice_announcement_name", xplmType_Data, false, nullptr},
    {TEXT_TO_SPEECH_CURRENT_ANNOUNCEMENT_SET, "Orvan/Quillon/voice_announcement_set_index", xplmType_Int, true, nullptr},
    {TEXT_TO_SPEECH_CURRENT_ANNOUNCEMENT, "Orvan/Quillon/voice_announcement_index", xplmType_Int, true, nullptr},
};

// Refcons hold the enum value itself, not a pointer to data.
intptr_t which(void* refcon) { return reinterpret_cast<intptr_t>(refcon); }

int readInt(void* refcon) {
    return guarded("speech dataref", 0, [refcon] {
        switch (which(refcon)) {
            case TEXT_TO_SPEECH_VOICE_INDEX: return gRequest.voiceIndex;
            case TEXT_TO_SPEECH_VOICE_COUNT: return getVoiceManager()->countAtcVoices(false);
            case TEXT_TO_SPEECH_PLAY_STATUS:
                // Reads 1 while the speech source plays or speech waits in the voice manager's
                // queue, otherwise 0.
                return isSoundPlaying(TTS_SOURCE) || getVoiceManager()->hasQueuedSpeech() ? 1 : 0;
            case TEXT_TO_SPEECH_CURRENT_VOICE_SET: {
                VoiceManager* manager = getVoiceManager();
                // The current voice set is read directly from the manager's field, so the
                // manager's lock is held for that read.
                VoiceManager::Lock lock(manager->m_Lock);
                return manager->currentvoiceSet;
            }
            case TEXT_TO_SPEECH_CURRENT_ANNOUNCEMENT_SET: return getVoiceManager()->getCurrentAnnouncementSet();
            case TEXT_TO_SPEECH_CURRENT_ANNOUNCEMENT: return getVoiceManager()->getCurrentAnnouncement();
            default: return 0;
        }
    });
}

void writeInt(void* refcon, int value) {
    guardedVoid("speech dataref", [refcon, value] {
        switch (which(refcon)) {
            case TEXT_TO_SPEECH_VOICE_INDEX: gRequest.voiceIndex = value; break;
            case TEXT_TO_SPEECH_CURRENT_VOICE_SET: getVoiceManager()->selectVoiceSet(value); break;
            case TEXT_TO_SPEECH_CURRENT_ANNOUNCEMENT_SET: getVoiceManager()->selectAnnouncementSet(value); break;
            case TEXT_TO_SPEECH_CURRENT_ANNOUNCEMENT: getVoiceManager()->selectAnnouncement(value); break;
            // Writes to any other id, such as the read-only voice count, are ignored.
            default: break;
        }
    });
}

// The delay is the only float dataref, so the refcon is not consulted.
float readFloat(void*) {
    return guarded("speech dataref", 0.0f, [] { return gRequest.delay; });
}

void writeFloat(void*, float value) {
    guardedVoid("speech dataref", [value] {
        // Values outside 0 to 60 seconds leave the previous delay in place: 75 is dropped, 30 is
        // kept.
        if (value >= 0.0f && value <= 60.0f) gRequest.delay = value;
    });
}

// A text dataref's content and the size of the zero-padded buffer readers see;
// names keep the last byte zero, so a reader of the whole buffer gets a terminated text.
std::string textOf(intptr_t dataRef, int& size) {
    if (dataRef == TEXT_TO_SPEECH_TEXT) {
        size = TEXT_TO_SPEECH_TEXT_SIZE;
        return gRequest.text;
    }
    size = TEXT_TO_SPEECH_NAME_SIZE;
    VoiceManager* manager = getVoiceManager();
    std::string name;
    switch (dataRef) {
        case TEXT_TO_SPEECH_VOICE_DESCRIPTION: name = manager->getTTSVoiceDescription(gRequest.voiceIndex); break;
        case TEXT_TO_SPEECH_VOICE_SET_NAME: name = manager->getVoiceSetName(); break;
        case TEXT_TO_SPEECH_ANNOUNCEMENT_SET_NAME: name = manager->getAnnouncementSetName(); break;
        // Any remaining non-text id, including the announcement name, lands here.
        default: name = manager->getAnnouncementName(); break;
    }
    name.resize(std::min<size_t>(name.size(), TEXT_TO_SPEECH_NAME_SIZE - 1));
    return name;
}

int readBytes(void* refcon, void* out, int offset, int maxLength) {
    return guarded("speech dataref", 0, [&] {
        int size;
        const std::string text = textOf(which(refcon), size);
        // A null buffer asks for the size, 5000 for the text and 300 for names, whatever the
        // current length.
        if (!out) return size;
        if (offset < 0 || offset >= size || maxLength <= 0) return 0;
        // For a name read at offset 250 with maxLength 100, count is 50; that span is zeroed
        // first, then the text's bytes from 250 onward fill as much of it as they cover.
        const size_t count = static_cast<size_t>(std::min(size - offset, maxLength));
        const size_t start = static_cast<size_t>(offset);
        char* destination = static_cast<char*>(out);
        memset(destination, 0, count);
        if (start < text.size()) memcpy(destination, text.data() + start, std::min(text.size() - start, count));
        return static_cast<int>(count);
    });
}

// The bytes written, at most the buffer's size counted from the offset,
// become the whole text, up to the first zero byte.
void writeBytes(void*, void* value, int offset, int length) {
    guardedVoid("speech dataref", [&] {
        if (!value || offset < 0 || offset >= TEXT_TO_SPEECH_TEXT_SIZE) return;
        const char* bytes = static_cast<const char*>(value);
        // A negative length gives a count of 0, so the text becomes empty; a 6000-byte write at
        // offset 0 is cut to 5000.
        const int count = std::max(0, std::min(length, TEXT_TO_SPEECH_TEXT_SIZE - offset));
        gRequest.text.assign(bytes, strnlen(bytes, static_cast<size_t>(count)));
    });
}

}  // namespace

void registerSpeechDataRefs() {
    // Every start begins with no text for the pilot's voice, without delay.
    gRequest.text.clear();
    gRequest.voiceIndex = -1;
    gRequest.delay = 0.0f;
    for (PublishedDataRef& dataRef : gDataRefs) {
        void* refcon = reinterpret_cast<void*>(static_cast<intptr_t>(dataRef.which));
        const bool isInt = dataRef.type == xplmType_Int, isFloat = dataRef.type == xplmType_Float;
        const bool isData = dataRef.type == xplmType_Data;
        dataRef.ref = XPLMRegisterDataAccessor(
            dataRef.name, dataRef.type, dataRef.writable ? 1 : 0, isInt ? readInt : nullptr,
            isInt && dataRef.writable ? writeInt : nullptr, isFloat ? readFloat : nullptr,
            isFloat && dataRef.writable ? writeFloat : nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            isData ? readBytes : nullptr, isData && dataRef.writable ? writeBytes : nullptr, refcon, refcon);
        notePublishedDataRef(dataRef.name);
    }
}

void unregisterSpeechDataRefs() {
    // Clearing ref makes a second call harmless.
    for (PublishedDataRef& dataRef : gDataRefs) {
        if (dataRef.ref) XPLMUnregisterDataAccessor(dataRef.ref);
        dataRef.ref = nullptr;
    }
}

void queueRequestedSpeech() {
    // The request is not cleared afterwards, so queueing again repeats the same text, voice and
    // delay.
    getVoiceManager()->addSpeech(gRequest.text, gRequest.voiceIndex, gRequest.delay, true);
}
