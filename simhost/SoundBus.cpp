// The simulator's sound bus. Every sound is mixed, in simulator time, into one
// mono recording ("radio.wav" in the output folder) at its volume; a sound
// ends after its duration or when stopped, and its completion callback then
// runs on the main thread at the end of that frame's sound update. Each event
// is also listed in "sound-events.txt". --no-sound-bus and --xp11 hide the
// functions, as an older simulator would; --stop-completes-at-once runs a
// stopped sound's completion inside XPLMStopAudio, as the simulator may.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "PluginLoader.h"
#include "Sim.h"
#include "host/XplmSound.h"

namespace sim {
namespace {

constexpr int kOutputRate = 44100;
constexpr FMOD_RESULT kErrFormat = 25;
constexpr FMOD_RESULT kErrInvalidHandle = 30;
// A non-null marker passed as the bank in the radio-bank messages; only its identity is used.
void* const kRadioBank = reinterpret_cast<void*>(intptr_t{1});

// The channel handle a plug-in receives is the Sound's own address. position is fractional and
// advances by rate/44100 for each output sample.
struct Sound {
    int id;
    std::vector<int16_t> pcm;  // interleaved
    int channels;
    int rate;
    bool loop;
    int bus;
    float volume = 1.0f;
    XPLMPCMComplete_f done;
    void* refcon;
    double position = 0;  // in source frames
    size_t frames() const { return pcm.size() / static_cast<size_t>(channels); }
};

// Owns the playing sounds; erasing one frees it, and find no longer knows its handle.
std::vector<std::unique_ptr<Sound>> gPlaying;
// Pending completions as callback, refcon and status; they are held until runCompletions.
std::vector<std::pair<XPLMPCMComplete_f, std::pair<void*, FMOD_RESULT>>> gCompletions;
// One 32-bit sum per output sample since simTime 0, so overlapping sounds do not wrap before
// writeRecording clips them.
std::vector<int32_t> gMix;
int gNextId = 1;

void event(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends one line per event, stamped with simTime to three decimals. It writes nothing when there
// is no output folder.
void event(const char* format, ...) {
    const Sim& sim = Sim::get();
    if (sim.outputFolder.empty()) return;
    if (FILE* file = fopen((sim.outputFolder + "sound-events.txt").c_str(), "a")) {
        fprintf(file, "%.3f ", sim.simTime);
        va_list args;
        va_start(args, format);
        vfprintf(file, format, args);
        va_end(args);
        fputc('\n', file);
        fclose(file);
    }
}

// Compares the handle with each owned Sound; a stopped, ended or unknown handle gives null.
Sound* find(FMOD_CHANNEL* channel) {
    for (auto& sound : gPlaying)
        if (sound.get() == channel) return sound.get();
    return nullptr;
}

// Queues the completion, then destroys the sound, so the pointer is dangling afterwards.
void finish(Sound* sound, FMOD_RESULT status, const char* why) {
    event("%s id=%d", why, sound->id);
    gCompletions.push_back({sound->done, {sound->refcon, status}});
    gPlaying.erase(std::remove_if(gPlaying.begin(), gPlaying.end(), [&](const auto& s) { return s.get() == sound; }),
                   gPlaying.end());
}

void runCompletions() {
    // The queue is moved out first, so completions queued by the callbacks themselves wait for the
    // next runCompletions.
    auto completions = std::move(gCompletions);
    gCompletions.clear();
    for (auto& completion : completions)
        if (completion.first) completion.first(completion.second.first, completion.second.second);
}

// One frame of the source, its channels averaged; silence outside a sound
// that does not loop.
double frameValue(const Sound& sound, long frame) {
    const long frames = static_cast<long>(sound.frames());
    // Looping wraps negative indices too: with 100 frames, frame -3 reads frame 97.
    if (sound.loop) frame = ((frame % frames) + frames) % frames;
    if (frame < 0 || frame >= frames) return 0;
    int32_t sum = 0;
    for (int c = 0; c < sound.channels; ++c)
        sum += sound.pcm[static_cast<size_t>(frame) * static_cast<size_t>(sound.channels) + static_cast<size_t>(c)];
    // Channels are averaged: a stereo frame of 1000 and -200 gives 400.
    return static_cast<double>(sum) / sound.channels;
}

// The source between its frames, as a mixer resamples: a Blackman-windowed
// sinc whose cut-off (`cutoff`, a fraction of the source's Nyquist rate) is
// the lower of the two rates' limits, so that no images of the source's band
// fold into the recording.
double interpolate(const Sound& sound, double position, double cutoff) {
    constexpr int kTaps = 16;  // on each side
    const long base = static_cast<long>(std::floor(position));
    double sum = 0;
    // Sixteen source frames on each side of position: base-15 through base+16.
    for (long k = base - kTaps + 1; k <= base + kTaps; ++k) {
        const double t = position - static_cast<double>(k);
        const double x = M_PI * cutoff * t;
        const double sinc = std::fabs(x) < 1e-9 ? 1.0 : std::sin(x) / x;
        const double w = 0.42 + 0.5 * std::cos(M_PI * t / kTaps) + 0.08 * std::cos(2 * M_PI * t / kTaps);
        // Scaling by cutoff keeps the gain at one when the cut-off is lowered.
        sum += frameValue(sound, k) * cutoff * sinc * w;
    }
    return sum;
}

// Mixes the sounds over the frame that starts now.
void mixFrame() {
    const Sim& sim = Sim::get();
    const size_t start = gMix.size();
    // gMix's length is how far the mix has reached. end is the sample where this frame ends: at
    // simTime 1.0 and 30 fps, llround(1.0333…*44100) = 45570.
    const size_t end = static_cast<size_t>(llround((sim.simTime + sim.frameSeconds()) * kOutputRate));
    if (end > start) gMix.resize(end, 0);
    std::vector<Sound*> ended;
    for (auto& owned : gPlaying) {
        Sound* sound = owned.get();
        const double step = static_cast<double>(sound->rate) / kOutputRate;
        // A 22050 Hz source gives step 0.5 and cutoff 1. A 48000 Hz source gives step 1.088 and
        // cutoff 0.919.
        const double cutoff = std::min(1.0, 1.0 / step);
        const size_t frames = sound->frames();
        for (size_t i = start; i < end; ++i) {
            // A one-shot sound ends at its first output sample past the end. A looping one wraps
            // and keeps its fractional position.
            if (sound->position >= static_cast<double>(frames)) {
                if (!sound->loop || frames == 0) {
                    ended.push_back(sound);
                    break;
                }
                sound->position = fmod(sound->position, static_cast<double>(frames));
            }
            gMix[i] += static_cast<int32_t>(lround(interpolate(*sound, sound->position, cutoff) * sound->volume));
            sound->position += step;
        }
        // Catches a one-shot sound that reached its end on this frame's last sample, so it ends in
        // this frame rather than the next.
        if (!sound->loop && sound->position >= static_cast<double>(frames) &&
            std::find(ended.begin(), ended.end(), sound) == ended.end())
            ended.push_back(sound);
    }
    // Finished only after the loop, because finish erases from gPlaying, which the loop iterates.
    for (Sound* sound : ended) finish(sound, FMOD_OK, "end");
    // Completions run at the end of the sound update, including those queued by stops and refused
    // plays since the last frame.
    runCompletions();
}

void writeRecording() {
    const Sim& sim = Sim::get();
    if (sim.outputFolder.empty()) return;
    FILE* file = fopen((sim.outputFolder + "radio.wav").c_str(), "wb");
    if (!file) return;
    // 16-bit mono PCM at kOutputRate: byte rate rate*2, block align 2. Fields are written in host
    // byte order, and WAV's fields are little-endian.
    const uint32_t dataBytes = static_cast<uint32_t>(gMix.size() * 2);
    auto u32 = [&](uint32_t v) { fwrite(&v, 4, 1, file); };
    auto u16 = [&](uint16_t v) { fwrite(&v, 2, 1, file); };
    fwrite("RIFF", 1, 4, file);
    u32(36 + dataBytes);
    fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(1);
    u16(1);
    u32(kOutputRate);
    u32(kOutputRate * 2);
    u16(2);
    u16(16);
    fwrite("data", 1, 4, file);
    u32(dataBytes);
    for (int32_t sample : gMix) {
        // Each sum is clipped into the 16-bit range: 40000 becomes 32767.
        int16_t clipped = static_cast<int16_t>(std::max(-32768, std::min(32767, sample)));
        fwrite(&clipped, 2, 1, file);
    }
    fclose(file);
}

FMOD_CHANNEL* playPCMOnBus(void* audioBuffer, uint32_t bufferSize, FMOD_SOUND_FORMAT soundFormat, int freqHz,
                           int numChannels, int loop, XPLMAudioBus audioType, XPLMPCMComplete_f callback,
                           void* refcon) {
    requireSimulatorThread("XPLMPlayPCMOnBus");
    // A refused play still queues its callback with an error status and returns null.
    if (!audioBuffer || freqHz <= 0 || numChannels <= 0 || numChannels > 8 || audioType < 0 ||
        audioType >= xplm_Master || (soundFormat != FMOD_SOUND_FORMAT_PCM16 && soundFormat != FMOD_SOUND_FORMAT_PCM8)) {
        event("refused format=%d rate=%d channels=%d bus=%d", soundFormat, freqHz, numChannels, audioType);
        if (callback) gCompletions.push_back({callback, {refcon, kErrFormat}});
        return nullptr;
    }
    auto sound = std::make_unique<Sound>();
    sound->id = gNextId++;
    sound->channels = numChannels;
    sound->rate = freqHz;
    sound->loop = loop != 0;
    sound->bus = audioType;
    sound->done = callback;
    sound->refcon = refcon;
    if (soundFormat == FMOD_SOUND_FORMAT_PCM16) {
        // For 16-bit data a trailing odd byte is dropped.
        sound->pcm.resize(bufferSize / 2);
        memcpy(sound->pcm.data(), audioBuffer, sound->pcm.size() * 2);
    } else {
        const auto* bytes = static_cast<const uint8_t*>(audioBuffer);
        sound->pcm.resize(bufferSize);
        // Unsigned 8-bit samples are centred on 128: 255 becomes 32512 and 0 becomes -32768.
        for (uint32_t i = 0; i < bufferSize; ++i) sound->pcm[i] = static_cast<int16_t>((bytes[i] - 128) << 8);
    }
    // Trims to whole frames: 5 samples with 2 channels keep 4.
    sound->pcm.resize(sound->frames() * static_cast<size_t>(numChannels));
    event("play id=%d bus=%d rate=%d channels=%d frames=%zu loop=%d bits=%d", sound->id, audioType, freqHz,
          numChannels, sound->frames(), sound->loop ? 1 : 0, soundFormat == FMOD_SOUND_FORMAT_PCM16 ? 16 : 8);
    gPlaying.push_back(std::move(sound));
    return gPlaying.back().get();
}

FMOD_RESULT stopAudio(FMOD_CHANNEL* channel) {
    requireSimulatorThread("XPLMStopAudio");
    Sound* sound = find(channel);
    if (!sound) return kErrInvalidHandle;
    // By default the completion waits for the next mixFrame; with --stop-completes-at-once it runs
    // inside this call.
    finish(sound, FMOD_OK, "stop");
    if (Sim::get().flag("stop-completes-at-once")) runCompletions();
    return FMOD_OK;
}

FMOD_RESULT setAudioVolume(FMOD_CHANNEL* channel, float volume) {
    requireSimulatorThread("XPLMSetAudioVolume");
    Sound* sound = find(channel);
    if (!sound) return kErrInvalidHandle;
    // Negative volumes are clamped to 0; there is no upper limit.
    sound->volume = std::max(0.0f, volume);
    event("volume id=%d %.3f", sound->id, sound->volume);
    return FMOD_OK;
}

FMOD_RESULT setAudioPosition(FMOD_CHANNEL* channel, FMOD_VECTOR*, FMOD_VECTOR*) {
    requireSimulatorThread("XPLMSetAudioPosition");
    // Position, fade distance and cone are accepted and ignored; only the handle is checked.
    return find(channel) ? FMOD_OK : kErrInvalidHandle;
}

FMOD_RESULT setAudioFadeDistance(FMOD_CHANNEL* channel, float, float) {
    requireSimulatorThread("XPLMSetAudioFadeDistance");
    return find(channel) ? FMOD_OK : kErrInvalidHandle;
}

FMOD_RESULT setAudioCone(FMOD_CHANNEL* channel, float, float, float, FMOD_VECTOR*) {
    requireSimulatorThread("XPLMSetAudioCone");
    return find(channel) ? FMOD_OK : kErrInvalidHandle;
}

Registrar registrar([] {
    registerOption({"--no-sound-bus", "", "hide the sound bus, as simulators before 12.04 do",
                    [](const std::string&) { Sim::get().flags["no-sound-bus"] = "1"; }});
    registerOption({"--stop-completes-at-once", "",
                    "XPLMStopAudio runs the sound's completion inside the call, as the simulator may",
                    [](const std::string&) { Sim::get().flags["stop-completes-at-once"] = "1"; }});
    // The functions become findable only through these symbols, registered at start unless hidden.
    registerStartHook([] {
        // The sound bus came with X-Plane 12.04.
        if (Sim::get().flag("no-sound-bus") || Sim::get().flag("xp11")) return;
        registerSymbol("XPLMPlayPCMOnBus", reinterpret_cast<void*>(&playPCMOnBus));
        registerSymbol("XPLMStopAudio", reinterpret_cast<void*>(&stopAudio));
        registerSymbol("XPLMSetAudioPosition", reinterpret_cast<void*>(&setAudioPosition));
        registerSymbol("XPLMSetAudioFadeDistance", reinterpret_cast<void*>(&setAudioFadeDistance));
        registerSymbol("XPLMSetAudioVolume", reinterpret_cast<void*>(&setAudioVolume));
        registerSymbol("XPLMSetAudioCone", reinterpret_cast<void*>(&setAudioCone));
    });
    registerStep({"radio-bank", "radio-bank unload|load|lost: unload the radio bank (announced, then its sounds "
                                "end without completions), load it again, or lose its sounds unannounced",
                  [](const Args& args) {
                      // Anything other than exactly one argument counts as "" and throws the usage
                      // message.
                      const std::string how = args.size() == 1 ? args[0] : "";
                      if (how == "unload") sendMessage(XPLM_PLUGIN_XPLANE, XPLM_MSG_FMOD_BANK_UNLOADING, kRadioBank);
                      else if (how == "load") sendMessage(XPLM_PLUGIN_XPLANE, XPLM_MSG_FMOD_BANK_LOADED, kRadioBank);
                      else if (how != "lost") throw std::runtime_error("usage: radio-bank unload|load|lost");
                      // Both unload and lost drop the radio sounds; only unload announces it
                      // first.
                      if (how != "load") dropRadioBankSounds();
                  }});
    registerFrameHook(80, mixFrame);
    // The recording is written once, after the plug-in stops.
    registerEndHook(writeRecording);
});

// Type checks: the functions handed out must match the pointer types plug-ins use.
[[maybe_unused]] XPLMPlayPCMOnBus_f kPlay = &playPCMOnBus;
[[maybe_unused]] XPLMStopAudio_f kStop = &stopAudio;
[[maybe_unused]] XPLMSetAudioPosition_f kPosition = &setAudioPosition;
[[maybe_unused]] XPLMSetAudioFadeDistance_f kFade = &setAudioFadeDistance;
[[maybe_unused]] XPLMSetAudioVolume_f kVolume = &setAudioVolume;
[[maybe_unused]] XPLMSetAudioCone_f kCone = &setAudioCone;

}  // namespace

void dropRadioBankSounds() {
    const auto onRadioBank = [](const std::unique_ptr<Sound>& sound) {
        // Radio-bank sounds are those on buses up to xplm_AudioRadioCopilot, plus ground. They are
        // erased without queuing a completion.
        const bool radio = sound->bus <= xplm_AudioRadioCopilot || sound->bus == xplm_AudioGround;
        if (radio) event("dropped id=%d", sound->id);
        return radio;
    };
    gPlaying.erase(std::remove_if(gPlaying.begin(), gPlaying.end(), onRadioBank), gPlaying.end());
}

void resetSoundBus() {
    gPlaying.clear();
    gCompletions.clear();
    // The recording restarts as silence up to the current time, so the next mixFrame continues
    // from now.
    gMix.assign(static_cast<size_t>(llround(Sim::get().simTime * kOutputRate)), 0);
    gNextId = 1;
}

}  // namespace sim
