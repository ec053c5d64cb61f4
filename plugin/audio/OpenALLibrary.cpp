// The OpenAL functions the plug-in calls, forwarded to libopenal.so.1 opened
// at first use. Only a simulator without a sound bus for plug-ins makes the
// plug-in call them, so the library is neither linked nor needed elsewhere.
// Without it devices cannot be opened and nothing is heard.
#include <AL/al.h>
#include <AL/alc.h>

#include "common/SharedLibrary.h"

#define OPENAL_FUNCTIONS(X)                                                                                    \
    X(alBufferData) X(alDeleteBuffers) X(alDeleteSources) X(alGenBuffers) X(alGenSources) X(alGetError)        \
    X(alGetSourcei) X(alSource3f) X(alSourcePlay) X(alSourceStop) X(alSourcef) X(alSourcei) X(alcCloseDevice) \
    X(alcCreateContext) X(alcDestroyContext) X(alcGetCurrentContext) X(alcGetString) X(alcIsExtensionPresent) \
    X(alcMakeContextCurrent) X(alcOpenDevice)

namespace {

// The resolved functions, or null without OpenAL.
SHARED_LIBRARY_FUNCTIONS(OpenAL, al, OPENAL_FUNCTIONS, "libopenal.so.1",
                         "chatter and speech are silent without the simulator's sound bus")

}  // namespace

extern "C" {

void alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei frequency) {
    if (al()) al()->alBufferData(buffer, format, data, size, frequency);
}

void alDeleteBuffers(ALsizei count, const ALuint* buffers) {
    if (al()) al()->alDeleteBuffers(count, buffers);
}

void alDeleteSources(ALsizei count, const ALuint* sources) {
    if (al()) al()->alDeleteSources(count, sources);
}

// Without OpenAL the names are 0, which the plug-in takes for "none".
void alGenBuffers(ALsizei count, ALuint* buffers) {
    if (al())
        al()->alGenBuffers(count, buffers);
    else
        for (ALsizei i = 0; i < count; ++i) buffers[i] = 0;
}

void alGenSources(ALsizei count, ALuint* sources) {
    if (al())
        al()->alGenSources(count, sources);
    else
        for (ALsizei i = 0; i < count; ++i) sources[i] = 0;
}

ALenum alGetError() { return al() ? al()->alGetError() : AL_INVALID_OPERATION; }

void alGetSourcei(ALuint source, ALenum parameter, ALint* value) {
    if (al()) al()->alGetSourcei(source, parameter, value);
}

void alSource3f(ALuint source, ALenum parameter, ALfloat x, ALfloat y, ALfloat z) {
    if (al()) al()->alSource3f(source, parameter, x, y, z);
}

void alSourcePlay(ALuint source) {
    if (al()) al()->alSourcePlay(source);
}

void alSourceStop(ALuint source) {
    if (al()) al()->alSourceStop(source);
}

void alSourcef(ALuint source, ALenum parameter, ALfloat value) {
    if (al()) al()->alSourcef(source, parameter, value);
}

void alSourcei(ALuint source, ALenum parameter, ALint value) {
    if (al()) al()->alSourcei(source, parameter, value);
}

ALCboolean alcCloseDevice(ALCdevice* device) { return al() ? al()->alcCloseDevice(device) : ALC_FALSE; }

ALCcontext* alcCreateContext(ALCdevice* device, const ALCint* attributes) {
    return al() ? al()->alcCreateContext(device, attributes) : nullptr;
}

void alcDestroyContext(ALCcontext* context) {
    if (al()) al()->alcDestroyContext(context);
}

ALCcontext* alcGetCurrentContext() { return al() ? al()->alcGetCurrentContext() : nullptr; }

const ALCchar* alcGetString(ALCdevice* device, ALCenum parameter) {
    return al() ? al()->alcGetString(device, parameter) : nullptr;
}

ALCboolean alcIsExtensionPresent(ALCdevice* device, const ALCchar* name) {
    return al() ? al()->alcIsExtensionPresent(device, name) : ALC_FALSE;
}

ALCboolean alcMakeContextCurrent(ALCcontext* context) {
    return al() ? al()->alcMakeContextCurrent(context) : ALC_FALSE;
}

ALCdevice* alcOpenDevice(const ALCchar* name) { return al() ? al()->alcOpenDevice(name) : nullptr; }

}  // extern "C"
