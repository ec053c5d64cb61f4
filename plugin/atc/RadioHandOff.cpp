/*
 * Hands synthesised calls from speech workers to the chatter thread under one mutex. offer()
 * queues a call and sets its playWave. take() moves the oldest call on the air and copies out its
 * audio path and text. played() clears playWave on the call taken last, which ends that worker's
 * wait. withdraw() drops a call from both places, so later played() calls leave it alone.
 */
#include "RadioHandOff.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

#include "Transmission.h"

namespace radio {
namespace {

std::mutex gLock;
std::deque<Transmission*> gWaiting;  // offered, not yet taken, oldest first
Transmission* gOnAir = nullptr;    // taken, its playWave cleared when played
std::atomic<int> gCallsUnderWay{0};

}  // namespace

void offer(Transmission& call) {
    std::lock_guard<std::mutex> lock(gLock);
    call.playWave = true;
    gWaiting.push_back(&call);
}

bool take(RadioCall& out) {
    std::lock_guard<std::mutex> lock(gLock);
    if (gWaiting.empty()) return false;
    gOnAir = gWaiting.front();
    gWaiting.pop_front();
    out.audioPath = gOnAir->audioPath;
    out.text = gOnAir->m_text;
    return true;
}

void played() {
    std::lock_guard<std::mutex> lock(gLock);
    if (gOnAir) gOnAir->playWave = false;
    gOnAir = nullptr;
}

void withdraw(Transmission& call) {
    std::lock_guard<std::mutex> lock(gLock);
    // Every entry for this call goes, not only the first, so a call offered twice leaves nothing
    // behind.
    gWaiting.erase(std::remove(gWaiting.begin(), gWaiting.end(), &call), gWaiting.end());
    if (gOnAir == &call) gOnAir = nullptr;
    call.playWave = false;
}

void callStarted() { ++gCallsUnderWay; }
void callEnded() { --gCallsUnderWay; }
bool isCallUnderWay() { return gCallsUnderWay > 0; }

}  // namespace radio
