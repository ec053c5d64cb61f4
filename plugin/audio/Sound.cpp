/*
 * Plays, stops and sets the volume of the three channels, sending each call to the simulator's
 * sound bus when FmodManager reports it available and to OpenAL otherwise. Every output call runs
 * under soundLock(). After each play, stop or per-frame update, askOutput reads the channel's real
 * state and stores it in gPublished, so threads other than the simulator's can answer
 * isSoundPlaying without touching either output. startSoundSystem must come before the other
 * calls, and updateSoundState is meant to run once per frame to keep the published states current.
 */
#include "Sound.h"

#include <atomic>

#include "FmodManager.h"
#include "OpenAL.h"
#include "Settings.h"
#include "common/Common.h"
#include "wave.h"

namespace {

// Last known playing state per channel. It is written only by askOutput under the lock and cleared
// by stopSoundSystem, and read without the lock by isSoundPlaying off the simulator thread.
std::atomic<bool> gPublished[MAX_CHATTER_SOUND_SOURCES] = {};

bool validChannel(int channel) { return channel >= 0 && channel < MAX_CHATTER_SOUND_SOURCES; }

// Asks the output; simulator thread only.
bool askOutput(int channel) {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    // Takes the same back-end choice as playSound, so the answer comes from the output that holds
    // the channel.
    const bool playing = FmodManager::XPSoundIsAvail() ? FmodManager::getInstance()->isSoundPlaying(channel)
                                                       : openal::isPlaying(channel);
    gPublished[channel] = playing;
    return playing;
}

}  // namespace

std::recursive_mutex& soundLock() {
    static std::recursive_mutex lock;
    return lock;
}

bool startSoundSystem() {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    if (FmodManager::XPSoundIsAvail()) {
        logMsg("Using X-Plane FMOD Sound System");
        return true;
    }
    return openal::start(gSettings.audioDevice);
}

void stopSoundSystem() {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    FmodManager::removeInstance();
    openal::stop();
    // Both outputs are gone, so no channel can be playing; the published states are reset without
    // asking either output.
    for (auto& playing : gPublished) playing = false;
}

void playSound(const WaveData* waveData, int channel, bool loop) {
    // A null sound or a channel outside 0..2 is dropped before the lock is taken, with nothing
    // logged.
    if (!waveData || !validChannel(channel)) return;
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    if (FmodManager::XPSoundIsAvail())
        FmodManager::getInstance()->playSound(waveData, channel, loop);
    else
        openal::play(waveData, channel, loop);
    // Publishes the new state at once, so another thread asking right after sees the sound without
    // waiting for the next frame.
    askOutput(channel);
}

void stopPlaying(int channel) {
    if (!validChannel(channel)) return;
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    if (FmodManager::XPSoundIsAvail())
        FmodManager::getInstance()->stopPlaying(channel);
    else
        openal::stopPlaying(channel);
    askOutput(channel);
}

void updateSoundState() {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    if (FmodManager::XPSoundIsAvail()) FmodManager::getInstance()->expireSounds();
    // Expiry runs first, so channels given up this frame are already published as not playing.
    for (int channel = 0; channel < MAX_CHATTER_SOUND_SOURCES; ++channel) askOutput(channel);
}

void releaseSoundBank() {
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    if (FmodManager::XPSoundIsAvail()) FmodManager::getInstance()->releaseSounds();
    // Taking the lock again on this thread is allowed because soundLock is recursive.
    updateSoundState();
}

bool isSoundPlaying(int channel) {
    if (!validChannel(channel)) return false;
    // Off the simulator thread the answer can be up to one update old.
    return isSimulatorThread() ? askOutput(channel) : gPublished[channel].load();
}

void setVolume(float volume, int channel) {
    if (!validChannel(channel)) return;
    std::lock_guard<std::recursive_mutex> lock(soundLock());
    if (FmodManager::XPSoundIsAvail())
        FmodManager::getInstance()->setVolume(volume, channel);
    else
        openal::setVolume(volume, channel);
}

void addStatic(bool stop) {
    if (stop) {
        stopPlaying(STATIC_SOURCE);
        return;
    }
    // loadWaveData returns a record even on failure, so the checks below read fields rather than
    // test for null.
    WaveData* noise = loadWaveData(makePluginFileName("static.mp3").c_str());
    if (noise->format == 0) {
        sLogMsg("Invalid PCM format in %s", noise->path);
    } else if (!noise->data) {
        sLogMsg("Missing PCM data in %s", noise->path);
    } else {
        noise->volume = gSettings.staticVolume;
        playSound(noise, STATIC_SOURCE, true);
    }
    // The output keeps its own copy, so the record is freed on every path, including after
    // playSound.
    freeWaveData(noise);
}

std::vector<std::string> getAudioDevices() {
    // The sound-bus entry is listed even when OpenAL devices follow it.
    std::vector<std::string> names{"X-Plane Audio"};
    if (!FmodManager::XPSoundIsAvail()) openal::appendDevices(names);
    return names;
}
