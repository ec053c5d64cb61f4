/*
 * Publishes the plug-in's commands and carries them out. `registerCommands` names the twenty
 * announcement commands, then creates all `MAX_COMMANDS` commands with one handler, each with its
 * index as refcon. The handler stamps the time at press begin and at press end runs `carryOut`,
 * which maps the index to an action and passes the press length for Transmit. Panel toggles are
 * not done by the handler: it sets an atomic flag that the flight loop later clears in
 * `carryOutPanelToggles`.
 */
#include "Commands.h"

#include <atomic>
#include <string>

#include "Controllers.h"
#include "Settings.h"
#include "SimState.h"
#include "SpeechDataRefs.h"
#include "TransmitGestures.h"
#include "atc/ATCManager.h"
#include "common/Common.h"
#include "common/Guard.h"
#include "host/XplmCommands.h"
#include "panels/ControlPanelWidget.h"
#include "speech/VoiceManager.h"
#include "ui.h"

using namespace cmd;

namespace {

struct PublishedCommand {
    std::string name;
    std::string description;
    XPLMCommandRef ref = nullptr;
};

// Indexed by `cmd::commands`; entries 28 to 47 are left without a name here and filled by
// `registerCommands` before any command is created.
PublishedCommand gCommands[MAX_COMMANDS] = {
    {"Orvan/Quillon/Toggle_Control_Panel", "Toggles control panel on or off"},
    {"Orvan/Quillon/Toggle_Playback", "Toggles playback"},
    {"Orvan/Quillon/Stop_Playback", "Stops playback"},
    {"Orvan/Quillon/Start_Playback", "Starts playback"},
    {"Orvan/Quillon/Select_App_Chatter", "Selects the approach chatter"},
    {"Orvan/Quillon/Select_Clr_Chatter", "Selects the clearance chatter"},
    {"Orvan/Quillon/Select_Ctr_Chatter", "Selects the ATC center chatter"},
    {"Orvan/Quillon/Select_Dep_Chatter", "Selects the departure chatter"},
    {"Orvan/Quillon/Select_Dep_Gnd_Chatter", "Selects the departure airport ground chatter"},
    {"Orvan/Quillon/Select_Dep_Twr_Chatter", "Selects the departure airport tower chatter"},
    {"Orvan/Quillon/Select_Dep_Unicon_Chatter", "Selects the departure airport unicom chatter"},
    {"Orvan/Quillon/Select_Dest_Gnd_Chatter", "Selects the destination airport ground chatter"},
    {"Orvan/Quillon/Select_Dest_Twr_Chatter", "Selects the destination airport tower chatter"},
    {"Orvan/Quillon/Select_Dest_Unicon_Chatter", "Selects the destination airport unicom chatter"},
    {"Orvan/Quillon/Toggle_Nearby_Facilities", "Toggles the display of nearby ATC facilities"},
    {"Orvan/Quillon/Select_Next_Logical_Controller", "Selects the next logical controller for and IFR flight"},
    {"Orvan/Quillon/Select_Previous_Logical_Controller", "Selects the previous logical controller for and IFR flight"},
    {"Orvan/Quillon/Transmit", "Transmits a zuruvo ZEV pilot communication"},
    {"Orvan/Quillon/Toggle_ATC_Panel", "Toggles the zuruvo ZEV panel on or off"},
    {"Orvan/Quillon/Toggle_Pilot_Transmission_Window_Collapse",
     "Expands or collapses the zuruvo ZEV pilot transmission window"},
    {"Orvan/Quillon/Request_Flight_Level_Change", "Requests a flight level change"},
    {"Orvan/Quillon/Request_Cancel_Flight_Following", "Requests that flight following be canceled"},
    {"Orvan/Quillon/Report_Missed_Approach", "Reports a Missed Approach to ATC"},
    {"Orvan/Quillon/Cancel_Transmission",
     "Cancels a transmission for missed approach, flight level change, or cancel flight following request"},
    {"Orvan/Quillon/Toggle_Com_Use", "Toggle between COM1 and COM2 for which radio Quillon will use"},
    {"Orvan/Quillon/Tune_Next_Frequency", "Tunes the next suggested frequency when Zuruvo ZEV is active"},
    {"Orvan/Quillon/Queue_Text_To_Speech",
     "Adds the text to speech data that was previously specified to the speech queue"},
    {"Orvan/Quillon/Queue_Selected_Announcement", "Adds the current selected announcement to the speech queue"},
};

// Set from command handlers and consumed by the flight loop; each flag is exchanged, so a request
// is carried out once.
std::atomic<bool> gPanelToggles[MAX_PANEL_TOGGLES];
// The start of the press under way: Transmit tells a long press from a short one.
int64_t gPressStart = 0;

// The chatter controllers of the selection commands, in command order.
const int selectedControllers[] = {CONTROLLER_APP,      CONTROLLER_CLR,      CONTROLLER_CTR,    CONTROLLER_DEP,
                                   CONTROLLER_DEP_GND,  CONTROLLER_DEP_TWR,  CONTROLLER_DEP_UNI, CONTROLLER_DEST_GND,
                                   CONTROLLER_DEST_TWR, CONTROLLER_DEST_UNI};

// Tunes only for a filed plan with a positive hint frequency; otherwise nothing changes.
void tuneNextFrequency() {
    ATCManager* atc = ATCManager::getInstance();
    if (atc->m_Filed && atc->m_TuneHint.m_frequency > 0) setCom(atc->m_TuneHint.m_frequency);
}

void carryOut(intptr_t index, int64_t pressMilliseconds) {
    // The ten selection commands map by offset: SELECT_DEP_CHATTER (7) minus SELECT_APP_CHATTER
    // (4) gives entry 3, CONTROLLER_DEP.
    if (index >= SELECT_APP_CHATTER && index <= SELECT_DEST_UNICOM_CHATTER) {
        setActiveController(selectedControllers[index - SELECT_APP_CHATTER]);
        return;
    }
    // Announcement commands 28 to 47 become announcement numbers 0 to 19.
    if (index >= QUEUE_ANNOUNCEMENT_1 && index <= QUEUE_ANNOUNCEMENT_20) {
        getVoiceManager()->queueAnnouncement(static_cast<int>(index - QUEUE_ANNOUNCEMENT_1));
        return;
    }
    switch (index) {
        case TOGGLE_CONTROL_PANEL: requestPanelToggle(PANEL_CONTROL); break;
        case TOGGLE_PLAYBACK: gSettings.playChatter = !gSettings.playChatter; break;
        case STOP_PLAYING: gSettings.playChatter = false; break;
        case START_PLAYING: gSettings.playChatter = true; break;
        case TOGGLE_NEARBY_FACILITIES: requestPanelToggle(PANEL_NEARBY_FACILITIES); break;
        case SELECT_NEXT_LOGICAL_CONTROLLER:
            // Manual stepping is refused while controllers are chosen automatically, in both
            // directions.
            if (!gSettings.automaticControllers) setActiveController(nextLogicalController(getActiveController()));
            break;
        case SELECT_PREVIOUS_LOGICAL_CONTROLLER:
            if (!gSettings.automaticControllers) setActiveController(previousLogicalController(getActiveController()));
            break;
        case TRANSMIT: carryOutTransmit(pressMilliseconds); break;
        case TOGGLE_ATC_PANEL: requestPanelToggle(PANEL_ATC); break;
        case TOGGLE_PILOT_TRANSMISSION: togglePilotTransmissionCollapse(); break;
        // These two names are written with `cmd::` because they clash with radio-call types.
        case cmd::REQUEST_FLIGHT_LEVEL_CHANGE: ATCManager::getInstance()->requestFlightLevelChange(requestedAltitude()); break;
        case REQUEST_CANCEL_FLIGHT_FOLLOWING: ATCManager::getInstance()->requestCancelFlightFollowing(); break;
        case cmd::REPORT_MISSED_APPROACH: ATCManager::getInstance()->missedApproach(); break;
        case CANCEL_TRANSMISSION: ATCManager::getInstance()->restoreState(); break;
        case TOGGLE_COM: selectChatterRadio(!gSettings.useCOM1); break;
        case TUNE_NEXT_FREQUENCY: tuneNextFrequency(); break;
        case QUEUE_TEXT_TO_SPEECH: queueRequestedSpeech(); break;
        case QUEUE_SELECTED_ANNOUNCEMENT: getVoiceManager()->queueSelectedAnnouncement(); break;
        default: break;
    }
}

void* refconOf(int index) { return reinterpret_cast<void*>(static_cast<intptr_t>(index)); }

}  // namespace

int quillonCommandHandler(XPLMCommandRef, XPLMCommandPhase phase, void* refcon) {
    // A begin only stamps the time; nothing runs until the end, whose duration is measured from
    // this stamp.
    if (phase == xplm_CommandBegin) gPressStart = getElapsedMilliSeconds();
    if (phase == xplm_CommandEnd)
        guardedVoid("command", [refcon] {
            carryOut(reinterpret_cast<intptr_t>(refcon), getElapsedMilliSeconds() - gPressStart);
        });
    // Returns 1 on every phase, so other handlers of the command still run.
    return 1;
}

void registerCommands() {
    // n runs 1 to 20, filling entries 28 to 47 with names ending in 1 to 20.
    for (int n = 1; n <= QUEUE_ANNOUNCEMENT_20 - QUEUE_ANNOUNCEMENT_1 + 1; ++n) {
        PublishedCommand& command = gCommands[QUEUE_ANNOUNCEMENT_1 + n - 1];
        command.name = "Orvan/Quillon/Queue_Announcement_" + std::to_string(n);
        command.description = "Adds announcement " + std::to_string(n) + " to the speech queue";
    }
    for (int index = 0; index < MAX_COMMANDS; ++index) {
        PublishedCommand& command = gCommands[index];
        command.ref = XPLMCreateCommand(command.name.c_str(), command.description.c_str());
        // The handler is registered with 1, to run before the simulator's own handling, and with
        // the index as refcon.
        XPLMRegisterCommandHandler(command.ref, quillonCommandHandler, 1, refconOf(index));
    }
}

void unregisterCommands() {
    for (int index = 0; index < MAX_COMMANDS; ++index) {
        PublishedCommand& command = gCommands[index];
        // Commands never created are skipped, and the ref is cleared so a second call does
        // nothing.
        if (command.ref) XPLMUnregisterCommandHandler(command.ref, quillonCommandHandler, 1, refconOf(index));
        command.ref = nullptr;
    }
}

int nextLogicalController(int controller) {
    // Anything above CONTROLLER_DEST_TWR wraps to CONTROLLER_CLR.
    return controller <= CONTROLLER_DEST_TWR ? controller + 1 : CONTROLLER_CLR;
}

int previousLogicalController(int controller) {
    // Anything at or below CONTROLLER_CLR wraps to CONTROLLER_DEST_GND.
    return controller > CONTROLLER_CLR ? controller - 1 : CONTROLLER_DEST_GND;
}

void requestPanelToggle(PanelToggle panel) { gPanelToggles[panel] = true; }

bool isPanelToggleRequested(PanelToggle panel) { return gPanelToggles[panel]; }

void carryOutPanelToggles() {
    // `exchange` reads and clears in one step, so a request set meanwhile is kept for the next
    // frame, not lost.
    if (gPanelToggles[PANEL_CONTROL].exchange(false)) toggleControlPanel();
    if (gPanelToggles[PANEL_ATC].exchange(false)) toggleAtcPanel();
    if (gPanelToggles[PANEL_NEARBY_FACILITIES].exchange(false)) toggleNearbyFacilitiesPanel();
}
