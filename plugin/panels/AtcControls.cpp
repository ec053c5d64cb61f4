/*
 * Draws the ImGui controls with which the pilot shapes ATCManager's next transmission and sees the
 * radio history. callControls shows the options that fit the pending call's type and runway side,
 * and writes them into the manager, the airports and the settings. When anything changed, it
 * rebuilds the call's audio. transmitButtons sends or cancels the call, and atcActions offers the
 * calls the pilot may start en route or on approach. Each control function returns whether it
 * changed or pressed something. Procedure choice works on the selected flags of a runway's
 * procedures, which selectProcedure keeps to one per kind.
 */
#include "AtcControls.h"

#include <imgui/imgui.h>
#include <imgui/imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Quillon.h"
#include "Settings.h"
#include "SimState.h"
#include "atc/ATCManager.h"
#include "libxui/OrvanImgWindow.h"
#include "libxui/WidgetProbe.h"
#include "panels/MsgBox.h"
#include "speech/VoiceManager.h"

namespace atcui {

namespace {

const ImVec4 kYellow(1, 1, 0, 1), kGreen(0, 1, 0, 1);
const ImVec4 kHighlight(0.2f, 0.6f, 0.2f, 1.0f);



bool highlightedButton(const char* label, bool highlighted) {
    // Only highlighted buttons push a colour, and the pop is conditional in the same way, which
    // keeps ImGui's style stack balanced.
    if (highlighted) ImGui::PushStyleColor(ImGuiCol_Button, kHighlight);
    const bool pressed = ImGui::Button(label);
    if (highlighted) ImGui::PopStyleColor();
    return pressed;
}

// These are pointers into runway.procedures; they stay valid only while the procedures they point
// at are not removed from the runway.
std::vector<cProcedure*> proceduresOf(cRunway& runway, ProcedureType type) {
    std::vector<cProcedure*> found;
    for (auto& [key, procedure] : runway.procedures)
        if (procedure.m_type == type) found.push_back(&procedure);
    return found;
}

// Selects `chosen` (null for the default) among the runway's procedures of its kind.
void selectProcedure(cRunway& runway, ProcedureType type, cProcedure* chosen) {
    // Clears only procedures of the same kind, so choosing a STAR leaves the runway's SID and
    // approach as they were.
    for (auto& [key, procedure] : runway.procedures)
        if (procedure.m_type == type) procedure.selected = false;
    if (chosen) chosen->selected = true;
}

cProcedure* selectedOf(cRunway& runway, ProcedureType type) {
    for (auto& [key, procedure] : runway.procedures)
        if (procedure.m_type == type && procedure.selected) return &procedure;
    return nullptr;
}

void listen(const std::string& text) {
    VoiceManager* voices = getVoiceManager();
    // With no voices available, the user gets a warning box and nothing is spoken.
    if (!voices || voices->m_Voices.empty()) {
        msgBox("WARNING", "X-Plane on Linux does not support text to speech.");
        return;
    }
    voices->addSpeech(text, -1, 0, true);
}

}  // namespace

const char* const LEVEL_CHANGE_HELP =
    "With this option enabled for IFR flights, a Flight Level Change Request will result in a direct climb or "
    "descend instruction from ATC.\n\nWith it disabled the Flight Level Change will result in a request to ATC then "
    "followed by the climb or descend instruction.";

bool inputUnsigned(const char* label, uint32_t& value, int step, int low, int high) {
    int number = static_cast<int>(value);
    // InputInt edits a signed copy, and the result is clamped before it is stored: with high
    // 60,000, typing 60,050 stores 60,000, and typing -5 stores low.
    if (!ImGui::InputInt(label, &number, step, step * 10)) return false;
    value = static_cast<uint32_t>(std::clamp(number, low, high));
    return true;
}

bool checkbox(const char* label, AtomicValue<bool>& setting) {
    // ImGui needs a plain bool to point at, so the atomic setting is copied in and written back
    // only on a click.
    bool value = setting;
    if (!ImGui::Checkbox(label, &value)) return false;
    setting = value;
    return true;
}

bool atisLetters(ATCManager& manager) {
    ImGui::TextUnformatted("ATIS: ");
    bool changed = false;
    for (int letter = 0; letter < 26; ++letter) {
        // Spacing of 2 packs the 26 letter buttons tightly on the ATIS line.
        ImGui::SameLine(0, 2);
        const char label[2] = {static_cast<char>('A' + letter), 0};
        // Pressing the letter that is already current changes nothing, so no rebuild of the call's
        // audio follows from it.
        if (highlightedButton(label, manager.currentATIS == letter) && manager.currentATIS != letter) {
            manager.currentATIS = letter;
            changed = true;
        }
    }
    return changed;
}

bool runwayButtons(ATCManager& manager, cAirport& airport, Side side, bool& selectedFlag) {
    ImGui::TextUnformatted("Runways:");
    bool changed = false;
    for (const cRunway& runway : airport.runways) {
        ImGui::SameLine();
        char label[64];
        // The ##side suffix gives the origin and destination rows different ImGui IDs even when
        // they show the same runway number.
        snprintf(label, sizeof label, "%s##%u", runway.number.c_str(), static_cast<unsigned>(side));
        if (highlightedButton(label, runway.number == airport.m_SelectedRunway)) {
            airport.m_SelectedRunway = runway.number;
            selectedFlag = true;
            changed = true;
        }
    }
    // At a towered destination, vectors to final are switched off when the runway's approach
    // cannot take them. They are offered only while vectorCount is zero.
    if (side == DESTINATION && airport.isTowered()) {
        if (cRunway* selected = airport.findRunway(airport.m_SelectedRunway)) {
            const cProcedure* approach = selected->getSelectedApproach();
            if (!approach || !approach->supportsVectors()) {
                airport.requestVectors = false;
            } else if (manager.vectorCount == 0) {
                changed |= ImGui::Checkbox("Vectors to Final", &airport.requestVectors);
            }
        }
    }
    return changed;
}

bool procedureCombo(ATCManager& manager, cAirport& airport, Side side) {
    cRunway* runway = airport.findRunway(airport.m_SelectedRunway);
    if (!runway) return false;
    const ProcedureType type = side == ORIGIN ? SID : STAR;
    cProcedure* selected = selectedOf(*runway, type);
    bool changed = false;
    ImGui::SetNextItemWidth(100);
    const char* label = side == ORIGIN ? "Departure" : "Arrival";
    const bool open = ImGui::BeginCombo(label, selected ? selected->m_Name.c_str() : "Default");
    // The probe runs right after BeginCombo so that it records the combo itself and not one of its
    // entries.
    probeLastItem(label);
    if (open) {
        if (ImGui::Selectable("Default", !selected)) {
            selectProcedure(*runway, type, nullptr);
            changed = true;
        }
        for (cProcedure* procedure : proceduresOf(*runway, type)) {
            if (ImGui::Selectable(procedure->m_Name.c_str(), procedure == selected)) {
                selectProcedure(*runway, type, procedure);
                changed = true;
            }
        }
        ImGui::EndCombo();
        // Read again because a click inside the popup may have changed the selection this frame.
        selected = selectedOf(*runway, type);
    }
    if (!selected) return changed;

    ImGui::SameLine();
    ImGui::SetNextItemWidth(150);
    // The label is keyed by procedure so each alias field keeps its own ImGui ID and edit state.
    const std::string aliasLabel = "Alias##" + selected->getKey();
    if (ImGui::InputText(aliasLabel.c_str(), &selected->alias)) {
        // Aliases are stored under the airport code, an underscore and the procedure name, and the
        // file is written out on every edit.
        manager.updateAlias(airport.icaoCode + "_" + selected->m_Name, selected->alias);
        manager.writeAliases();
        changed = true;
    }
    ImGui::SameLine();
    if (ImGui::Button(side == ORIGIN ? "Listen##DepartureListen" : "Listen##DestinationListen"))
        listen((side == ORIGIN ? "Climb via the " : "Descend via the ") + selected->getSpeechText());
    // The termination-vectors option appears only for a STAR whose last fix was found, and only
    // when no approach is chosen or the chosen one can take vectors.
    if (side == DESTINATION && selected->finalWaypoint.resolved) {
        const cProcedure* approach = runway->getSelectedApproach();
        if (!approach || approach->supportsVectors()) {
            changed |= ImGui::Checkbox("Vectors at Termination", &selected->finalWaypoint.automaticVectors);
            ImGui::SameLine();
            OrvanImWindow::HelpMarker("Issue Vectors when less than 1 mile of the last arrival fix");
        }
    }
    return changed;
}

bool approachCombo(cAirport& airport) {
    cRunway* runway = airport.findRunway(airport.m_SelectedRunway);
    if (!runway) return false;
    cProcedure* selected = runway->getSelectedApproach();
    bool changed = false;
    ImGui::SetNextItemWidth(100);
    const bool open = ImGui::BeginCombo("Approach", selected ? selected->m_Name.c_str() : "Visual");
    probeLastItem("Approach");
    if (open) {
        // Visual means no approach is selected: picking it only clears the selections, while
        // picking an approach clears them and then marks that approach.
        if (ImGui::Selectable("Visual", !selected)) {
            runway->clearProcedureSelections(true);
            changed = true;
        }
        for (cProcedure* procedure : proceduresOf(*runway, APPROACH)) {
            if (ImGui::Selectable(procedure->m_Name.c_str(), procedure == selected)) {
                runway->clearProcedureSelections(true);
                procedure->selected = true;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    return changed;
}

bool patternOptions(cAirport& airport) {
    bool changed = false;
    if (ImGui::RadioButton("Left Pattern", !airport.rightPattern)) {
        airport.rightPattern = false;
        changed = true;
    }
    ImGui::SameLine();
    // The second button reads Overhead Join or 45 Downwind according to the airport's join style;
    // either way, it means not straight in.
    if (ImGui::RadioButton(airport.useStandardOverheadJoin ? "Overhead Join" : "45 Downwind",
                           !airport.straightInOutArrivalDeparture)) {
        airport.straightInOutArrivalDeparture = false;
        changed = true;
    }
    if (!airport.useStandardOverheadJoin) {
        ImGui::SameLine();
        changed |= ImGui::Checkbox("Overfly The Airport", &airport.overfly);
    }
    if (ImGui::RadioButton("Right Pattern", airport.rightPattern)) {
        airport.rightPattern = true;
        changed = true;
    }
    ImGui::SameLine();
    if (ImGui::RadioButton("Straight In", airport.straightInOutArrivalDeparture)) {
        airport.straightInOutArrivalDeparture = true;
        changed = true;
    }
    return changed;
}

bool callControls(ATCManager& manager) {
    Transmission& call = manager.m_NextTransmission;
    Settings& settings = getSettings();
    const bool speaking = call.m_Active;
    bool changed = false;
    // Takeoff options appear only while the takeoff request is not being spoken.
    if (call.m_type == TAKEOFF_REQUEST && !speaking) {
        if (manager.m_pOrigin && manager.m_pOrigin->isTowered()) {
            changed |= ImGui::Checkbox("Lineup and Wait", &manager.lineupAndWait);
            if (manager.lineupAndWait) {
                int delay = static_cast<int>(settings.lineUpDelay.load());
                ImGui::SetNextItemWidth(120);
                if (ImGui::InputInt("Line Up Delay (Seconds)", &delay, 1, 10)) {
                    // The delay is kept within 10 to 240 seconds, so typing 5 stores 10.
                    settings.lineUpDelay = static_cast<unsigned>(std::clamp(delay, 10, 240));
                    changed = true;
                }
            }
        }
        if (ImGui::Checkbox("Back Taxi", &manager.backTaxi)) {
            manager.lockBackTaxiChange = true;
            changed = true;
        }
    }
    if (call.m_allowAtisChange) changed |= atisLetters(manager);
    if (call.m_TransmissionRunwayType == ORIGIN_AIRPORT && manager.m_pOrigin) {
        cAirport& origin = *manager.m_pOrigin;
        changed |= runwayButtons(manager, origin, ORIGIN, manager.departureRunwaySelected);
        if (!origin.isTowered()) changed |= ImGui::Checkbox("45 Crosswind Departure", &origin.crossWind45Departure);
        // Departure procedures are offered only on an IFR clearance request at an airport with
        // radar services. Picking one also counts as choosing the departure runway.
        if (call.m_type == CLEARANCE_REQUEST && manager.type == IFR && origin.allowRadarServices()) {
            const bool procedure = procedureCombo(manager, origin, ORIGIN);
            if (procedure) manager.departureRunwaySelected = true;
            changed |= procedure;
        }
    } else if (call.m_TransmissionRunwayType == DESTINATION_AIRPORT && manager.m_pDestination) {
        cAirport& destination = *manager.m_pDestination;
        changed |= runwayButtons(manager, destination, DESTINATION, manager.destinationRunwaySelected);
        // The approach choice needs a towered airport with radar services, and changing it marks
        // the destination runway as chosen.
        if (destination.allowRadarServices() && destination.isTowered() && approachCombo(destination)) {
            manager.destinationRunwaySelected = true;
            changed = true;
        }
        if (call.m_ShowApproachDepartureOptions) changed |= patternOptions(destination);
    }
    if (call.m_type == REQUEST_FLIGHT_LEVEL_CHANGE && !speaking) {
        ImGui::SetNextItemWidth(120);
        changed |= inputUnsigned("New Altitude", manager.flightLevelChange, 100, 0, 60000);
        ImGui::SameLine();
        if (ImGui::Button("Current Altitude")) {
            // Rounds the pilot's altimeter to the nearest 100. For example, 4,549 gives 45.49,
            // then 45, then 4,500, and a reading below zero gives 0.
            manager.flightLevelChange = static_cast<uint32_t>(std::max(0.0f, std::round(getPilotAltimeter() / 100)) * 100);
            changed = true;
        }
        if (manager.type == IFR) {
            changed |= ImGui::Checkbox("When Ready", &manager.altitudeChangeWhenReady);
            ImGui::SameLine();
            changed |= checkbox("Level Change Direct from ATC", settings.levelChangeDirect);
            ImGui::SameLine();
            OrvanImWindow::HelpMarker(LEVEL_CHANGE_HELP);
        }
    }
    if (call.m_type == REPORT_MISSED_APPROACH && !speaking) {
        ImGui::SetNextItemWidth(120);
        changed |= inputUnsigned("Hold point distance from airport", manager.holdDistance, 1, 0, 500);
        ImGui::SameLine();
        OrvanImWindow::HelpMarker("You must fly this many miles from the airport before you will be given approach "
                                  "clearance.");
        ImGui::SetNextItemWidth(120);
        // The float cleared altitude is edited as a non-negative whole number and then stored back
        // as a float.
        auto holdAltitude = static_cast<uint32_t>(std::max(0.0f, manager.clearedToAltitude));
        if (inputUnsigned("Hold Altitude", holdAltitude, 100, 0, 60000)) {
            manager.clearedToAltitude = static_cast<float>(holdAltitude);
            changed = true;
        }
    }
    // Any edit rebuilds the pending call's audio so that what is transmitted matches the options
    // shown.
    if (changed) call.buildAudio();
    return changed;
}

bool transmitButtons(ATCManager& manager) {
    Transmission& call = manager.m_NextTransmission;
    const bool audioPlaying = gSoundFile.playSound || gSoundFile.isPlaying;
    // No buttons are shown while the radio is not ready, audio is queued or playing, or the pilot
    // has nothing to send.
    if (!isRadioReady() || audioPlaying || !call.isReadyToTransmit() || !manager.hasPilotTransmission()) return false;
    bool pressed = false;
    if (ImGui::Button(call.m_fss ? "Talk to FSS" : "Transmit")) {
        call.transmit();
        pressed = true;
    }
    // Cancel appears only when there is a saved state to go back to.
    if (manager.hasSavedState()) {
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) {
            manager.restoreState();
            pressed = true;
        }
    }
    return pressed;
}

bool routeDeviation(ATCManager& manager) {
    Transmission& call = manager.m_NextTransmission;
    const bool reporting = call.m_type == REPORT_DEVIATION;
    // Deviation reports are offered only en route on a filed IFR flight, and only while no other
    // call is pending.
    if (!manager.m_Filed || manager.m_Phase != ATCManager::ENROUTE || manager.type != IFR) return false;
    if (call.m_type != NO_TRANSMISSION && !reporting) return false;
    // While the aircraft is deviating, the only choice is to report back on route, which resets
    // the reason and queues that call.
    if (manager.deviateReason != NO_DEVIATION && !reporting) {
        if (!ImGui::Button("Report Back on Route")) return false;
        manager.deviateReason = NO_DEVIATION;
        call.m_type = REPORT_BACK_ON_ROUTE;
        return true;
    }
    // A report on the air is not taken back: clearing it would wait for its speech on this thread.
    if (call.m_Active) return false;
    static const char* const kReasons[] = {"Report Deviation", "Deviate for weather", "Deviate for traffic",
                                           "Deviate for terrain"};
    int reason = manager.deviateReason;
    ImGui::SetNextItemWidth(170);
    // The combo index is read from and written to deviateReason, so the list order follows the
    // values of the deviation reasons.
    const bool chosen = ImGui::Combo("##RouteDeviation", &reason, kReasons, IM_ARRAYSIZE(kReasons));
    probeLastItem("##RouteDeviation");
    if (!chosen) return false;
    manager.deviateReason = reason;
    // Choosing the NO_DEVIATION entry drops the pending report; any other entry queues a deviation
    // report.
    if (reason == NO_DEVIATION)
        call.clear();
    else
        call.m_type = REPORT_DEVIATION;
    return true;
}

bool atcActions(ATCManager& manager) {
    bool pressed = false;
    if (manager.m_Filed && manager.m_Phase == ATCManager::ENROUTE &&
        manager.m_NextTransmission.m_type == NO_TRANSMISSION && manager.type != VFR && !manager.decendingViaStar) {
        if (ImGui::Button(manager.type == IFR ? "Request Altitude Change" : "Report Altitude Change")) {
            // Requests the autopilot's selected altitude, clamped at zero.
            manager.requestFlightLevelChange(static_cast<uint32_t>(std::max(0.0f, getAutoPilotAltitude())));
            pressed = true;
        }
    }
    pressed |= routeDeviation(manager);
    if (manager.allowCancelFlightFollowing() && ImGui::Button("Cancel Flight Following")) {
        manager.requestCancelFlightFollowing();
        pressed = true;
    }
    if (manager.allowMissedApproach() && ImGui::Button("Missed Approach")) {
        manager.missedApproach();
        pressed = true;
    }
    if (manager.holdDistance > 0 && manager.m_pDestination) {
        const double distance = manager.m_pDestination->getDistance();
        // Shows the distance left in either direction, truncated: with a 20 NM hold point and the
        // aircraft 12.6 NM from the airport, it shows 7.
        ImGui::TextColored(kYellow, "Distance to hold point %d NM",
                           static_cast<int>(std::fabs(manager.holdDistance - distance)));
    }
    return pressed;
}

void history(const ATCManager& manager) {
    for (const Transmission& call : manager.getHistory()) {
        const bool controller = call.ATCTransmission;
        ImGui::PushStyleColor(ImGuiCol_Text, controller ? kYellow : kGreen);
        // ATC lines are yellow and pilot lines are green; each starts with its speaker and is
        // followed by a blank line.
        ImGui::TextWrapped("%s%s", controller ? "[ATC] " : "[PILOT] ", call.m_text.c_str());
        ImGui::PopStyleColor();
        ImGui::NewLine();
    }
}

}  // namespace atcui
