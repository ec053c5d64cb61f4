// The published commands under Orvan/Quillon/: one handler serves them all,
// each registered with its number in the `commands` enumeration. Every action
// happens when a press ends.
#pragma once

#include <cstdint>

#include "host/XplmTypes.h"

// In a namespace of their own: two of the names are also radio-call types.
namespace cmd {
enum commands {
    TOGGLE_CONTROL_PANEL = 0,
    TOGGLE_PLAYBACK = 1,
    STOP_PLAYING = 2,
    START_PLAYING = 3,
    SELECT_APP_CHATTER = 4,
    SELECT_CLR_CHATTER = 5,
    SELECT_CTR_CHATTER = 6,
    SELECT_DEP_CHATTER = 7,
    SELECT_DEP_GND_CHATTER = 8,
    SELECT_DEP_TWR_CHATTER = 9,
    SELECT_DEP_UNICOM_CHATTER = 10,
    SELECT_DEST_GND_CHATTER = 11,
    SELECT_DEST_TWR_CHATTER = 12,
    SELECT_DEST_UNICOM_CHATTER = 13,
    TOGGLE_NEARBY_FACILITIES = 14,
    SELECT_NEXT_LOGICAL_CONTROLLER = 15,
    SELECT_PREVIOUS_LOGICAL_CONTROLLER = 16,
    TRANSMIT = 17,
    TOGGLE_ATC_PANEL = 18,
    TOGGLE_PILOT_TRANSMISSION = 19,
    REQUEST_FLIGHT_LEVEL_CHANGE = 20,
    REQUEST_CANCEL_FLIGHT_FOLLOWING = 21,
    REPORT_MISSED_APPROACH = 22,
    CANCEL_TRANSMISSION = 23,
    TOGGLE_COM = 24,
    TUNE_NEXT_FREQUENCY = 25,
    QUEUE_TEXT_TO_SPEECH = 26,
    QUEUE_SELECTED_ANNOUNCEMENT = 27,
    QUEUE_ANNOUNCEMENT_1 = 28,
    QUEUE_ANNOUNCEMENT_20 = 47,
    MAX_COMMANDS = 48
};
}  // namespace cmd

void registerCommands();
void unregisterCommands();
// The one handler: carries out the command numbered `refcon` when a press
// ends; other numbers do nothing. Always 1, so other handlers still run.
int quillonCommandHandler(XPLMCommandRef command, XPLMCommandPhase phase, void* refcon);

// The controller that follows or precedes `controller` in the order of an IFR
// flight: clearance, ground, tower, departure, center, approach, destination
// tower, destination ground, and round again.
int nextLogicalController(int controller);
int previousLogicalController(int controller);

// Windows are shown and hidden only by the flight loop: commands ask for it.
enum PanelToggle { PANEL_CONTROL = 0, PANEL_ATC = 1, PANEL_NEARBY_FACILITIES = 2, MAX_PANEL_TOGGLES = 3 };
void requestPanelToggle(PanelToggle panel);
bool isPanelToggleRequested(PanelToggle panel);
// Flight loop: carries out and clears the requests, control panel first.
void carryOutPanelToggles();
