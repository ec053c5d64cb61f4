// The pieces the Zuruvo ZEV panel and the pilot transmission window share:
// the choices a waiting call needs, its Transmit button, the controller
// actions and the radio history. Each returns true when the user changed
// something this frame.
#pragma once

#include <cstdint>

#include "common/AtomicValue.h"

class ATCManager;
class cAirport;

namespace atcui {

enum Side { ORIGIN = 0, DESTINATION = 1 };

extern const char* const LEVEL_CHANGE_HELP;

// An integer input with ImGui's steps, kept within [low, high].
bool inputUnsigned(const char* label, uint32_t& value, int step, int low, int high);
bool checkbox(const char* label, AtomicValue<bool>& setting);

// "ATIS: " and the letters A to Z; a click sets the manager's current letter.
bool atisLetters(ATCManager& manager);
// "Runways:" and one button per runway end; a click selects it and sets `selectedFlag`.
bool runwayButtons(ATCManager& manager, cAirport& airport, Side side, bool& selectedFlag);
// The SID (origin) or STAR (destination) combo of the selected runway with its spoken alias.
bool procedureCombo(ATCManager& manager, cAirport& airport, Side side);
bool approachCombo(cAirport& airport);
bool patternOptions(cAirport& airport);
// The controls of the call that waits; a change rebuilds its text.
bool callControls(ATCManager& manager);
// "Transmit" or "Talk to FSS" when the pilot call can go out now, and "Cancel" for a saved exchange.
bool transmitButtons(ATCManager& manager);
// For a filed IFR flight en route: the deviation reason, which makes the waiting
// call a deviation report, or, once one was reported, "Report Back on Route".
bool routeDeviation(ATCManager& manager);
// The available controller actions (the route deviation among them), the hold distance and the descent hints.
bool atcActions(ATCManager& manager);
// Newest first: "[ATC] " in yellow, "[PILOT] " in green.
void history(const ATCManager& manager);

}  // namespace atcui
