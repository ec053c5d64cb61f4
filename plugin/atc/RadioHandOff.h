// The meeting point of Zuruvo ZEV's speech workers and the chatter thread:
// a synthesised call waits here until the chatter thread plays it on the
// radio. The chatter thread takes a copy of what it plays, so that the call
// may complete or be cleared while its audio is still on the air.
#pragma once

#include <string>

class Transmission;

struct RadioCall {
    std::string audioPath;
    std::string text;
};

namespace radio {

// Speech worker: `call` has its audio in `audioPath`; sets its playWave.
void offer(Transmission& call);
// Chatter thread: copies out the waiting call, which counts as on the air; false when none waits.
bool take(RadioCall& out);
// Chatter thread: the audio taken last has ended; clears that call's playWave.
void played();
// The call goes away: it is neither waiting nor cleared later by played(); its playWave is cleared.
void withdraw(Transmission& call);

// A worker speaks a call from transmit() to its completion.
void callStarted();
void callEnded();
// Some call is being spoken: chatter starts no clip.
bool isCallUnderWay();

}  // namespace radio
