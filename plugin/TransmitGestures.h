// What a press of Orvan/Quillon/Transmit means. A long press repeats or
// cancels; a short one is read from what the pilot just did in the cockpit:
// turned the autopilot altitude, raised the flaps, pressed the transponder
// ident, or climbs away from an approach.
#pragma once

#include <cstdint>

// A gesture counts for this long after it was seen.
constexpr int64_t GESTURE_WINDOW_MS = 4999;
// Longer presses are long presses.
constexpr int64_t LONG_PRESS_MS = 1000;

// When each gesture was last seen (elapsed milliseconds); "never" lies far in the past.
struct GestureTimes {
    static constexpr int64_t NEVER = INT64_MIN / 2;
    int64_t altitudeChanged = NEVER;
    int64_t flapsRaised = NEVER;
    int64_t identPressed = NEVER;
};

// Flight loop, each frame: compares the autopilot altitude, the flaps and the
// ident button with the last frame. The first frame only takes the values in.
void recordPilotGestures(int64_t now);
GestureTimes getPilotGestureTimes();
void setPilotGestureTimes(const GestureTimes& times);
void resetPilotGestures();

// What the manager and the aircraft tell about the moment of the press.
struct TransmitSituation {
    int64_t pressMilliseconds = 0;
    bool userTalks = false;
    bool hasSavedState = false;
    bool enrouteWithoutPendingTransmission = false;  // phase ENROUTE, next type NO_TRANSMISSION
    bool allowMissedApproach = false;
    bool allowCancelFlightFollowing = false;
    bool hasPilotTransmission = false;
    double heightAboveGroundMetres = 0;
    float verticalSpeedFpm = 0;
};

enum TransmitAction {
    TRANSMIT_ACTION_NONE,
    TRANSMIT_ACTION_RESTORE_STATE,
    TRANSMIT_ACTION_SAY_AGAIN,  // and transmit when the repeat is refused
    TRANSMIT_ACTION_LEVEL_CHANGE,
    TRANSMIT_ACTION_MISSED_APPROACH,
    TRANSMIT_ACTION_CANCEL_FLIGHT_FOLLOWING,
    TRANSMIT_ACTION_TRANSMIT
};

TransmitAction chooseTransmitAction(const TransmitSituation& situation, const GestureTimes& times, int64_t now);

// The end of a Transmit press that lasted that long: reads the manager and
// the aircraft, chooses, and tells the Zuruvo ZEV manager (simulator thread).
void carryOutTransmit(int64_t pressMilliseconds);
// The autopilot altitude, or the one another plug-in requested, in whole feet.
uint32_t requestedAltitude();
