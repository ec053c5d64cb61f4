/*
 * Runs the chatter thread. Each round plays waiting traffic exchanges, then one clip for the
 * active controller and a random pause. Every decoded clip is handed to the flight loop through
 * gSoundFile, and the thread then watches until the flight loop reports the clip has ended.
 * canPlay gathers each reason to stay silent, posts a caption, and publishes the play flag and
 * status under gStateMutex. All sleeps use one condition variable, so clearing playEnabled ends
 * any wait early. resetPause sets a flag that makes the next pause start at full length.
 */
#include "Scheduler.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "Controllers.h"
#include "FacilityEvaluation.h"
#include "Integrations.h"
#include "Quillon.h"
#include "SayIntentions.h"
#include "Settings.h"
#include "SimState.h"
#include "atc/RadioHandOff.h"
#include "audio/Clips.h"
#include "audio/Sound.h"
#include "audio/wave.h"
#include "common/CLocale.h"
#include "common/Common.h"
#include "common/Guard.h"
#include "nav/Facility.h"
#include "traffic/TrafficChatter.h"

namespace {

std::mutex gWakeMutex;
std::condition_variable gWake;

// A single lock covers both the state and the clip name, because canPlay builds the status text
// from the name.
std::mutex gStateMutex;
StateOfPlay gStateOfPlay;
std::string gCurrentClipName;

// playNextClip leaves this flag set and only skips its clip; waitPause's exchange clears it, so
// the next pause runs at full length.
std::atomic<bool> gResetPauseLength{false};

void setCurrentClipName(const std::string& name) {
    std::lock_guard<std::mutex> lock(gStateMutex);
    gCurrentClipName = name;
}

void handOver(WaveData* waveData) {
    // A stop asked for the audio before must not cut this one in its first frame.
    gSoundFile.stopRequest = false;
    // Audio the flight loop never took (a round that failed) is freed, not lost.
    freeWaveData(gSoundFile.waveData.exchange(waveData));
    // Set last, because the flight loop takes waveData only after it sees playSound.
    gSoundFile.playSound = true;
}

// Every 10 ms while the audio is handed over or playing, cut it off when `stop` says so.
template <typename Stop>
void watchPlayback(Stop&& stop) {
    // A stop only raises stopRequest. The loop keeps going until the flight loop has cleared both
    // flags.
    while (gSoundFile.playSound || gSoundFile.isPlaying) {
        if (stop()) gSoundFile.stopRequest = true;
        // chatterSleep returns false only when play was disabled. In that case the loop leaves if
        // nothing is handed over or playing, and the next check leaves it anyway.
        if (!chatterSleep(10) && !gSoundFile.playSound && !gSoundFile.isPlaying) break;
        if (!playEnabled) break;
    }
}

bool mustDropTraffic() {
    return !canPlay() || !playEnabled || checkForAtisOnOtherRadio() || !gSettings.useTrafficGlobal;
}

void playTrafficGlobal() {
    auto& queue = trafficChatterAudio();
    while (!queue.empty() && canPlay() && playEnabled && gSettings.useTrafficGlobal) {
        TrafficChatter item;
        if (!queue.Consume(item)) break;
        // An item without a facility counts as frequency 0 and plays only if that equals the
        // current frequency. Any item that is not played is freed here.
        const int frequency = item.pFacility ? item.pFacility->freq : 0;
        if (item.pWaveData && frequency == getCurrentFrequency()) {
            item.pWaveData->volume = gSettings.volume;
            gSoundFile.addStatic = false;
            handOver(item.pWaveData);
            setCurrentClipName("Traffic Global");
            // The frequency is captured when the exchange starts, so retuning cuts the exchange
            // off.
            watchPlayback([frequency] {
                return !canPlay() || !playEnabled || checkForAtisOnOtherRadio() || getCurrentFrequency() != frequency;
            });
            setCurrentClipName("");
            resetPause();
        } else {
            freeWaveData(item.pWaveData);
        }
        // Once chatter must be silent, the whole queue is dropped rather than kept for later.
        if (mustDropTraffic()) drainTrafficAudio();
    }
}

void playNextClip() {
    Clip clip = getClipManager().getNextClip(static_cast<Controllers>(getActiveController()));
    // A pending pause reset also skips the clip, so the round goes straight to a full pause.
    if (!clip.m_pPath || gResetPauseLength) return;
    setCurrentClipName(clip.getFileName());
    WaveData* waveData = loadWaveData(clip.m_pPath->c_str());
    waveData->volume = gSettings.volume;
    // Chatter clips carry no static. Transmissions take static from the settings instead.
    gSoundFile.addStatic = false;
    handOver(waveData);
    // Logged through the queue, because the flight loop does the writing.
    if (gSettings.debugOutput)
        loggerQue.Produce(formatC("Clip started: %s %s", getControllerName(getActiveController()),
                                  clip.getFileName().c_str()));
}

// Plays the Zuruvo ZEV call that waits for the radio, if any.
bool playWaitingTransmission() {
    RadioCall call;
    if (!radio::take(call)) return false;
    playTransmission(call);
    return true;
}

void waitPause() {
    // The counter counts 100 ms ticks. For example, a maximum delay of 30 seconds gives 300 ticks.
    int counter = getPauseLength(false);
    for (;;) {
        if (counter-- <= 0 || !playEnabled || !canPlay()) break;
        // A call that plays or is under way restarts the pause at full length, as does a requested
        // reset.
        if (playWaitingTransmission() || radio::isCallUnderWay())
            counter = getPauseLength(true);
        else if (gResetPauseLength.exchange(false))
            counter = getPauseLength(true);
        chatterSleep(100);
        if (!trafficChatterAudio().empty()) break;  // a waiting exchange ends the pause at once
    }
}

}  // namespace

void playTransmission(const RadioCall& call) {
    // Blocks until the flight loop reports the transmission has ended. Only disabling play cuts it
    // short.
    WaveData* waveData = loadWaveData(call.audioPath.c_str());
    waveData->volume = gSettings.sapiVolume;
    gSoundFile.addStatic = gSettings.addStatic.load();
    handOver(waveData);
    loggerQue.Produce("Transmitting:" + call.audioPath + ":" + call.text);
    watchPlayback([] { return !playEnabled; });
    radio::played();
    loggerQue.Produce("Transmission Complete: " + call.text);
}

bool chatterSleep(int milliseconds) {
    std::unique_lock<std::mutex> lock(gWakeMutex);
    // Returns true after a full sleep. It returns false, at once if already so, when playEnabled
    // is 0.
    return !gWake.wait_for(lock, scaledDuration(milliseconds), [] { return playEnabled.load() == 0; });
}

void wakeChatter() {
    std::lock_guard<std::mutex> lock(gWakeMutex);
    // Woken waiters recheck playEnabled, so this ends a sleep only after playEnabled has been
    // cleared.
    gWake.notify_all();
}

int getPauseLength(bool max) {
    // Whatever the record holds, the pause neither overflows nor asks for a reversed range.
    const int maxDelay = std::clamp<int>(gSettings.maxDelay, 0, MAX_DELAY_SECONDS);
    const int minDelay = std::clamp<int>(gSettings.minDelay, 0, maxDelay);
    // The result is in 100 ms ticks. For example, a minimum of 5 and maximum of 20 gives between
    // 50 and 200 ticks. A minimum of 40 with a maximum of 20 is clamped to 20.
    return (max ? maxDelay : getUniformRandomNumber(minDelay, maxDelay)) * 10;
}

void resetPause() { gResetPauseLength = true; }

StateOfPlay getStateOfPlay() {
    std::lock_guard<std::mutex> lock(gStateMutex);
    return gStateOfPlay;
}

std::string getCurrentClipName() {
    std::lock_guard<std::mutex> lock(gStateMutex);
    return gCurrentClipName;
}

bool canPlay() {
    bool playable = gSettings.playChatter;
    if (playable && isExternalPauseSet()) {
        playable = false;
        setFixedCaption("External Pause Dataref is Set");
    }
    if (playable && gSettings.radioPower && !isRadioOn()) {
        playable = false;
        setFixedCaption("No Radio Power - Paused");
    }
    if (playable && gSettings.useAudioPanel && !isRadioMonitored()) {
        playable = false;
        setFixedCaption("Radio not Monitored - Paused");
    }
    // Automatic and simulator pauses leave the caption as it stands.
    if (playable && isAutomaticPause()) playable = false;
    if (playable && isSimPaused()) playable = false;
    if (playable && isExternalView() && gSettings.interiorOnlySound) {
        playable = false;
        setFixedCaption("External Camera Pause");
    }
    if (playable && isSoundPlaying(TTS_SOURCE)) {
        playable = false;
        setFixedCaption("Text to Speech Active");
    }

    // Only one source is consulted, in this order. Its checks run even when an earlier check
    // already failed, so its caption replaces the earlier one.
    if (gSettings.enableExternalIntegrations) {
        const int mode = getIntegrationMode();
        if (mode == INTEGRATION_CONTROL_OFF) {
            playable = false;
            setFixedCaption(formatC("%s ATC Off", getIntegrationPrefix().c_str()).c_str());
        } else if (mode == INTEGRATION_PAUSE) {
            playable = false;
            setFixedCaption(formatC("%s Pause", getIntegrationPrefix().c_str()).c_str());
            // Each frame of integration pause resets the pause, so the clip after it waits the
            // full length.
            resetPause();
        }
    } else if (gSettings.useXPlaneATC && hasXPlaneATCDataRefs()) {
        const XPlaneATCState atc = getXPlaneATCState();
        const bool useCOM1 = gSettings.useCOM1;
        if (useCOM1 ? atc.com1Active : atc.com2Active) {
            playable = false;
            setFixedCaption("Pause for ATC Transmission");
        }
        // A missing facility caption replaces the transmission caption.
        if (useCOM1 && atc.com1Facility == 0) {
            playable = false;
            setFixedCaption("No Facility Tuned On COM1");
        } else if (!useCOM1 && atc.com2Facility == 0) {
            playable = false;
            setFixedCaption("No Facility Tuned On COM2");
        }
    } else if (gSettings.useSayIntentions) {
        SayIntentions* sayIntentions = SayIntentions::getInstance();
        const bool pause = sayIntentions->getPause();
        const bool hasController = sayIntentions->getController() != 0;
        if (pause || !hasController) {
            playable = false;
            setFixedCaption(hasController ? "SayIntentions.AI Pause" : "SayIntentions.AI No Controller");
            if (pause) resetPause();
        }
    }

    std::lock_guard<std::mutex> lock(gStateMutex);
    std::string status = getFacilityCaption();
    if (playable && !gCurrentClipName.empty()) status += " - " + gCurrentClipName;
    // Status changes are logged once each, not on every call.
    if (status != gStateOfPlay.status && gSettings.debugOutput) loggerQue.Produce("Status: " + status);
    gStateOfPlay.play = playable;
    gStateOfPlay.status = std::move(status);
    return playable;
}

namespace {

// One round: the waiting exchanges, then a clip and the pause after it.
void chatterRound() {
    playTrafficGlobal();
    evaluateFacility();
    // No clip starts while a Zuruvo ZEV call is under way, and the next one waits the full pause.
    const bool callUnderWay = radio::isCallUnderWay();
    if (callUnderWay) resetPause();
    // In this silent branch, waiting calls still go out, roughly once every 100 ms for about a
    // second, before the round ends.
    if (!canPlay() || getClipManager().getWorkingClipCount() == 0 || callUnderWay) {
        for (int tick = 0; tick < 10 && playEnabled; ++tick) {
            playWaitingTransmission();
            chatterSleep(100);
        }
        return;
    }
    playNextClip();
    watchPlayback([] { return !canPlay() || !playEnabled || checkForAtisOnOtherRadio(); });
    // Evaluated again because the facility may have changed while the clip played.
    evaluateFacility();
    setCurrentClipName("");
    waitPause();
}

}  // namespace

void playChatter() {
    srand(static_cast<unsigned>(time(nullptr)));
    // A failure ends its round only; failures that pile up halt the plug-in.
    while (playEnabled && !isPluginHalted()) {
        if (guarded("chatter thread", true, [] {
                chatterRound();
                return true;
            }))
            continue;
        setCurrentClipName("");
        chatterSleep(100);
    }
}
