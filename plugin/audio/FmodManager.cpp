/*
 * Plays wave data on the simulator's sound bus through six functions looked up by name when the
 * single instance is built. Each busy channel has an FmodActiveSound in `channels` holding a
 * private copy of the samples and a unique token. The entry and its copy are freed when the
 * completion callback hands that token back, when a stop fails, when expireSounds() finds it
 * overdue, or in releaseSounds(). Every path takes the recursive soundLock(), because the
 * simulator may report completion from inside the play or stop call.
 */
#include "FmodManager.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "Sound.h"
#include "common/Common.h"
#include "common/Guard.h"
#include "host/Xplm.h"
#include "wave.h"

namespace {

// Set and cleared under soundLock(); completion() checks it before touching anything.
FmodManager* gInstance = nullptr;
// Tokens are never reused, so a completion that arrives after its sound was
// given up (or after a restart of the manager) cannot hit a newer sound.
std::atomic<uintptr_t> gNextToken{1};
// How long after its samples ran out a sound may still be reported complete.
constexpr double kCompletionMarginSeconds = 5;

// Returns false when the simulator has no function by that name.
template <typename F>
bool findSymbol(F& function, const char* name) {
    function = reinterpret_cast<F>(XPLMFindSymbol(name));
    return function != nullptr;
}

// The samples were taken with malloc and the record with new, so each is released its own way.
void freeSound(FmodActiveSound* sound) {
    free(sound->data);
    delete sound;
}

}  // namespace

FmodManager::FmodManager() {
    // The search stops at the first function the simulator lacks.
    findSymbol(XPLMPlayPCMOnBus, "XPLMPlayPCMOnBus") && findSymbol(XPLMStopAudio, "XPLMStopAudio") &&
        findSymbol(XPLMSetAudioPosition, "XPLMSetAudioPosition") &&
        findSymbol(XPLMSetAudioFadeDistance, "XPLMSetAudioFadeDistance") &&
        findSymbol(XPLMSetAudioVolume, "XPLMSetAudioVolume") && findSymbol(XPLMSetAudioCone, "XPLMSetAudioCone");
}

FmodManager::~FmodManager() { releaseSounds(); }

FmodManager* FmodManager::getInstance() {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    // Created on the first call.
    if (!gInstance) gInstance = new FmodManager;
    return gInstance;
}

void FmodManager::removeInstance() {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    // The pointer is cleared before the delete, so completions fired by the destructor's stop
    // calls find no instance.
    FmodManager* instance = gInstance;
    gInstance = nullptr;
    delete instance;
}

bool FmodManager::XPSoundIsAvail() {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    // The lock is recursive, so getInstance() may take it again.
    return getInstance()->available();
}

bool FmodManager::available() const {
    return XPLMPlayPCMOnBus && XPLMStopAudio && XPLMSetAudioPosition && XPLMSetAudioFadeDistance &&
           XPLMSetAudioVolume && XPLMSetAudioCone;
}

void FmodManager::playSound(const WaveData* waveData, int channel, bool loop) {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    // A busy channel keeps its sound; the new one is dropped.
    if (!available() || channels.count(channel)) return;
    // Only whole sample frames go to the engine.
    const int frame = frameBytes(waveData->format);
    // For stereo 16 bit a frame is 4 bytes, so 1003 bytes are cut to 1000.
    const uint32_t size = frame > 0 && waveData->size > 0 ? uint32_t(waveData->size) / frame * frame : 0;
    if (size == 0 || !waveData->data) return;
    if (waveData->format == FORMAT_MONO8 || waveData->format == FORMAT_STEREO8) {
        sLogMsg("ERROR: The audio file is not 16 bit audio and is not supported by the X-Plane FMOD sound system: %s",
                waveData->path);
        return;
    }
    auto* sound = new FmodActiveSound;
    sound->source = channel;
    sound->token = gNextToken++;
    // The engine reads the samples until it reports completion, so they are copied instead of
    // pointing into the caller's buffer.
    sound->data = static_cast<unsigned char*>(malloc(size));
    if (!sound->data) {
        sLogMsg("ERROR: Unexpected problem playing the audio file: %s", waveData->path);
        delete sound;
        return;
    }
    memcpy(sound->data, waveData->data, size);
    // Registered before the call: the channel reads as playing from now on,
    // and a completion reported during the call finds its sound.
    channels[channel] = sound;
    const uintptr_t token = sound->token;
    FMOD_CHANNEL* handle =
        XPLMPlayPCMOnBus(sound->data, size, FMOD_SOUND_FORMAT_PCM16, waveData->frequency,
                         waveData->format == FORMAT_STEREO16 ? 2 : 1, loop ? 1 : 0, xplm_AudioRadioCom1, completion,
                         reinterpret_cast<void*>(token));
    // Looked up again because a completion during the call may have freed `sound`; it must not be
    // used unless the entry still carries its token.
    auto entry = channels.find(channel);
    const bool stillOurs = entry != channels.end() && entry->second->token == token;
    if (!handle) {
        sLogMsg("ERROR: Unexpected problem playing the audio file: %s", waveData->path);
        if (stillOurs) forget(channel);
        return;
    }
    if (!stillOurs) return;  // already over
    sound->pChannel = handle;
    if (!loop && waveData->frequency > 0)
        sound->expiresAt = XPLMGetElapsedTime() + double(size) / frame / waveData->frequency + kCompletionMarginSeconds;
    XPLMSetAudioVolume(handle, waveData->volume);
}

void FmodManager::stopPlaying(int channel) {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    auto entry = channels.find(channel);
    // A sound without a handle yet cannot be stopped.
    if (entry == channels.end() || !entry->second->pChannel) return;
    const uintptr_t token = entry->second->token;
    // The entry goes when the simulator reports the sound complete, maybe
    // within the call; a sound it no longer knows will never be reported.
    if (XPLMStopAudio(entry->second->pChannel) != FMOD_OK) {
        // The stop call may have run the completion, so the entry is found again and its token
        // checked.
        entry = channels.find(channel);
        if (entry != channels.end() && entry->second->token == token) forget(channel);
    }
}

void FmodManager::expireSounds() {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    const double now = XPLMGetElapsedTime();
    std::vector<int> expired;
    for (const auto& entry : channels)
        if (entry.second->expiresAt >= 0 && now > entry.second->expiresAt) expired.push_back(entry.first);
    for (int channel : expired) {
        sLogMsg("The sound on channel %d was never reported complete; the channel is free again", channel);
        forget(channel);
    }
}

void FmodManager::releaseSounds() {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    std::vector<FMOD_CHANNEL*> playing;
    for (const auto& entry : channels)
        if (entry.second->pChannel) playing.push_back(entry.second->pChannel);
    // The handles are gathered first because completions fired by the stops may erase entries
    // while the map is walked.
    for (FMOD_CHANNEL* channel : playing) XPLMStopAudio(channel);
    // Completions of these sounds, during the calls or later, find nothing.
    while (!channels.empty()) forget(channels.begin()->first);
}

bool FmodManager::isSoundPlaying(int channel) {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    return channels.count(channel) != 0;
}

void FmodManager::setVolume(float volume, int channel) {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    auto entry = channels.find(channel);
    if (entry != channels.end() && entry->second->pChannel) XPLMSetAudioVolume(entry->second->pChannel, volume);
}

// The caller holds soundLock().
void FmodManager::forget(int channel) {
    auto entry = channels.find(channel);
    if (entry == channels.end()) return;
    freeSound(entry->second);
    channels.erase(entry);
}

void FmodManager::completion(void* refcon, FMOD_RESULT) {
    // The refcon carries a token, not a pointer, so a late or repeated completion only searches
    // the map and matches nothing.
    guardedVoid("sound completion", [refcon] {
        std::lock_guard<std::recursive_mutex> lock(soundLock());
        if (!gInstance) return;
        const auto token = reinterpret_cast<uintptr_t>(refcon);
        for (const auto& entry : gInstance->channels) {
            if (entry.second->token == token) {
                gInstance->forget(entry.first);
                return;
            }
        }
    });
}
