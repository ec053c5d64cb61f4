// The three output channels. Sounds go to the simulator's sound bus when it
// offers one, otherwise to an OpenAL device of the plug-in's own.
#pragma once

#include <mutex>
#include <string>
#include <vector>

struct WaveData;

enum CHATTER_SOUND_SOURCE {
    CLIP_SOURCE = 0,    // chatter clips, Traffic Global exchanges, Zuruvo ZEV calls
    STATIC_SOURCE = 1,  // the static-noise loop
    TTS_SOURCE = 2,     // speech
    MAX_CHATTER_SOUND_SOURCES = 3
};

// Call on the simulator thread: the outputs are the simulator's sound bus and
// a process-wide OpenAL context, which no other thread may touch.
bool startSoundSystem();
void stopSoundSystem();
// The output keeps its own copy: the caller may free waveData right after.
void playSound(const WaveData* waveData, int channel, bool loop);
void stopPlaying(int channel);
void setVolume(float volume, int channel);
// Once per frame: gives up sound-bus channels whose completion is long
// overdue and publishes each channel's state for the other threads.
void updateSoundState();
// The simulator unloads a sound bank: our channels on the bus end now.
void releaseSoundBank();
// Any thread. On the simulator thread the output is asked; elsewhere the
// answer is what the simulator thread last published.
bool isSoundPlaying(int channel);

// Starts (stop false) or stops (stop true) the static-noise loop.
void addStatic(bool stop);

// The choices for the audioDevice setting: "X-Plane Audio" first, then the
// OpenAL devices when the sound bus is not in use and OpenAL can list them.
std::vector<std::string> getAudioDevices();

// Serialises the output calls, the sound-bus channel map and the OpenAL
// context switches, also against completions and the device list.
std::recursive_mutex& soundLock();
