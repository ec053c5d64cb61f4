/*
 * Turns a Transmit press into one ATC action. The flight loop calls recordPilotGestures each frame
 * to timestamp cockpit changes into shared state behind a mutex. At the end of a press,
 * carryOutTransmit gathers the manager's and aircraft's state, lets chooseTransmitAction decide
 * against those timestamps, and calls the matching manager method.
 */
#include "TransmitGestures.h"

#include <mutex>

#include "Settings.h"
#include "SimState.h"
#include "atc/ATCManager.h"
#include "common/Common.h"

namespace {

struct Gestures {
    GestureTimes times;
    bool primed = false;
    float altitude = 0;
    float flaps = 0;
    int ident = 0;
};

// Written by the flight loop and read by command handlers, both on the
// simulator thread; the lock keeps tests on other threads honest.
std::mutex gMutex;
Gestures gGestures;

// A gesture counts up to and including 4999 ms after it: seen at 1000, it counts at 5999 and not
// at 6000. Half of INT64_MIN keeps now - when from overflowing for a non-negative now while
// failing the test.
bool recent(int64_t when, int64_t now) { return now - when <= GESTURE_WINDOW_MS; }

}  // namespace

void recordPilotGestures(int64_t now) {
    // The simulator values are read before the lock is taken, so the mutex is held only for the
    // comparisons.
    const float altitude = getAutoPilotAltitude();
    const float flaps = getFlapRatio();
    const int ident = getTransponderIdent();
    std::lock_guard<std::mutex> lock(gMutex);
    Gestures& g = gGestures;
    if (g.primed) {
        if (altitude != g.altitude) g.times.altitudeChanged = now;
        // Only a decrease counts: going from 0.5 to 0.25 is a raise, while lowering flaps is
        // ignored.
        if (flaps < g.flaps) g.times.flapsRaised = now;
        // Only the 0-to-1 edge counts, so holding ident marks one press, not one per frame.
        if (ident == 1 && g.ident == 0) g.times.identPressed = now;
    }
    g.primed = true;
    g.altitude = altitude;
    g.flaps = flaps;
    g.ident = ident;
}

GestureTimes getPilotGestureTimes() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gGestures.times;
}

void setPilotGestureTimes(const GestureTimes& times) {
    std::lock_guard<std::mutex> lock(gMutex);
    gGestures.times = times;
}

void resetPilotGestures() {
    std::lock_guard<std::mutex> lock(gMutex);
    gGestures = Gestures();
}

TransmitAction chooseTransmitAction(const TransmitSituation& s, const GestureTimes& times, int64_t now) {
    // Test order sets priority: a long press beats every gesture unless the user talks, and
    // exactly 1000 ms is still short.
    if (s.pressMilliseconds > LONG_PRESS_MS && !s.userTalks)
        return s.hasSavedState ? TRANSMIT_ACTION_RESTORE_STATE : TRANSMIT_ACTION_SAY_AGAIN;
    if (s.enrouteWithoutPendingTransmission && recent(times.altitudeChanged, now)) return TRANSMIT_ACTION_LEVEL_CHANGE;
    // A recent flaps raise ends the choice here, even below 10 m, with NONE rather than a plain
    // transmit.
    if (s.allowMissedApproach && recent(times.flapsRaised, now))
        // Flaps raised on the ground or in the flare are no go-around.
        return s.heightAboveGroundMetres > 10 ? TRANSMIT_ACTION_MISSED_APPROACH : TRANSMIT_ACTION_NONE;
    if (s.allowCancelFlightFollowing && recent(times.identPressed, now))
        return TRANSMIT_ACTION_CANCEL_FLIGHT_FOLLOWING;
    if (s.allowMissedApproach && s.verticalSpeedFpm > 300 && !s.hasPilotTransmission)
        return TRANSMIT_ACTION_MISSED_APPROACH;
    return TRANSMIT_ACTION_TRANSMIT;
}

uint32_t requestedAltitude() {
    const float altitude = getAutoPilotAltitude();
    // NaN and negative altitudes fail the test and become 0.
    return altitude > 0 && altitude < 100000 ? static_cast<uint32_t>(altitude) : 0;
}

void carryOutTransmit(int64_t pressMilliseconds) {
    ATCManager* atc = ATCManager::getInstance();
    TransmitSituation s;
    s.pressMilliseconds = pressMilliseconds;
    s.userTalks = gSettings.UserTalks;
    s.hasSavedState = atc->hasSavedState();
    s.enrouteWithoutPendingTransmission =
        atc->m_Phase == ATCManager::ENROUTE && atc->m_NextTransmission.m_type == NO_TRANSMISSION;
    s.allowMissedApproach = atc->allowMissedApproach();
    s.allowCancelFlightFollowing = atc->allowCancelFlightFollowing();
    s.hasPilotTransmission = atc->hasPilotTransmission();
    // 33 ft gives about 10.06 m, just above the missed-approach threshold.
    s.heightAboveGroundMetres = getAGL() / 3.28084;
    s.verticalSpeedFpm = getVerticalSpeed();
    switch (chooseTransmitAction(s, getPilotGestureTimes(), getElapsedMilliSeconds())) {
        case TRANSMIT_ACTION_RESTORE_STATE: atc->restoreState(); break;
        case TRANSMIT_ACTION_SAY_AGAIN:
            if (!atc->doSayAgain(true)) atc->transmit();
            break;
        case TRANSMIT_ACTION_LEVEL_CHANGE: atc->requestFlightLevelChange(requestedAltitude()); break;
        case TRANSMIT_ACTION_MISSED_APPROACH: atc->missedApproach(); break;
        case TRANSMIT_ACTION_CANCEL_FLIGHT_FOLLOWING: atc->requestCancelFlightFollowing(); break;
        case TRANSMIT_ACTION_TRANSMIT: atc->transmit(); break;
        case TRANSMIT_ACTION_NONE: break;
    }
}
