// The Zuruvo ZEV panel's options and parameters tabs.
#include <algorithm>

#include "AtcControls.h"
#include "AtcWidget.h"
#include "Settings.h"
#include "ZuruvoZEVTransmitWidget.h"
#include "audio/Sound.h"
#include "panels/MsgBox.h"

using atcui::checkbox;

namespace {

// Help texts for the HelpMarker tooltips beside their options; the embedded \n characters are the
// only line breaks in the tooltip.
const char* const kReportClimbHelp =
    "If you disable this option ZuruvoZEV will not include the text, climbing to or descending to, in any check-in "
    "transmission. This allows you to fly IFR at altitudes different than what you have been cleared to.";
const char* const kActionsHelp =
    "Enable this if you would like the transmission window to show ATC actions such as\nRequest Flight Change, Missed "
    "Approach, Cancel Flight Following, etc. when they are available.\n\nNote: You will need to expand the "
    "transmission window to see them. You can use the PTT to do that.";
const char* const kHideButtonHelp =
    "Enable this if you would like to hide the expand / collapse arrows on the transmission window.\n\nNote: Use this "
    "option with caution. It should only be used when you are using a PTT to expand a collapsed transmission window.";
const char* const kMaadHelp =
    "Maximum Approach Angle Difference\n\nYou must be + or - this angle difference between your current heading "
    "compared\nto the landing runway heading in order to be issued a landing clearance at a\ntowered airport. You "
    "also need to be within the landing clearance distance specified above.";

// The index picked from this list is stored unchanged in transmitWidgetPTTBehavior and compared
// with BRIEFLY_UNCOLLAPSE, so reordering the labels changes what every stored value means.
const char* const kPttBehaviors[] = {"Always Transmit", "Always Uncollapse First", "Uncollapse if Input Needed",
                                     "Briefly Uncollapse"};

// Two settings that exclude each other: turning one on turns the other off.
void exclusiveCheckbox(const char* label, AtomicValue<bool>& setting, AtomicValue<bool>& other) {
    // The other setting is cleared only when this click turned the setting on; unchecking leaves
    // the other alone, so both can end up off but never both on through this control.
    if (checkbox(label, setting) && setting) other = false;
}

// The stored trigger is the combo index: 0 is the light condition the caller passes, 1 is PTT, 2
// is Manual, the same three positions for every trigger.
void triggerCombo(const char* label, const char* lightCondition, AtomicValue<int>& trigger) {
    const char* items[] = {lightCondition, "PTT", "Manual"};
    // Clamping keeps a stored value outside 0..2, say 5, from indexing past the three items; it is
    // shown as Manual (2) but written back only if the user picks an entry.
    int value = std::clamp(trigger.load(), 0, 2);
    ImGui::SetNextItemWidth(300);
    if (ImGui::Combo(label, &value, items, 3)) trigger = value;
}

// The value goes through int because ImGui::InputInt edits an int; ImGui's fast step is step*10,
// and the clamp applies only on edit, so with low 10 and high 240 typing 5 stores 10 and typing
// 300 stores 240.
void inputUnsignedSetting(const char* label, AtomicValue<unsigned>& setting, int step, int low, int high) {
    int value = static_cast<int>(setting.load());
    ImGui::SetNextItemWidth(120);
    if (ImGui::InputInt(label, &value, step, step * 10)) setting = static_cast<unsigned>(std::clamp(value, low, high));
}

void inputDistanceSetting(const char* label, AtomicValue<float>& setting) {
    float value = setting;
    ImGui::SetNextItemWidth(120);
    // Only a lower bound of 1.0 NM is kept: typing 0.3 stores 1.0, while larger values pass
    // unchanged.
    if (ImGui::InputFloat(label, &value, 0.1f, 1.0f, "%.1f")) setting = std::max(1.0f, value);
}

// The slider works in percent while the setting holds a fraction: choosing 37.5% stores 0.375.
void volumeSlider(const char* label, AtomicValue<float>& setting, int channel) {
    float percent = setting * 100.0f;
    // The negated range test also catches NaN, since every comparison with NaN is false, so any
    // stored value outside 0..1 is shown as 100%.
    if (!(percent >= 0 && percent <= 100)) percent = 100;
    ImGui::SetNextItemWidth(400);
    // The setting is written and the new volume pushed to the audio channel only in a frame where
    // the slider actually moved.
    if (!ImGui::SliderFloat(label, &percent, 0, 100, "%.1f%%")) return;
    setting = percent / 100.0f;
    setVolume(setting, channel);
}

}  // namespace

// Each control writes straight into the shared Settings object, and dependent options are drawn
// indented only while their parent option is on; hidden ones keep their stored values.
void AtcWidget::buildOptionsTab() {
    Settings& settings = getSettings();
    checkbox("Use Scenery Frequency Names", settings.useSceneryFrequencyNames);
    ImGui::SameLine();
    checkbox("Report Climb / Descend", settings.reportClimbDescend);
    ImGui::SameLine();
    HelpMarker(kReportClimbHelp);

    // Keep Open is cleared only in the frame the user unchecks the window option, so it cannot
    // stay set while the window is disabled.
    if (checkbox("Show Pilot Transmission Window", settings.showPilotTransmissionWindow) &&
        !settings.showPilotTransmissionWindow)
        settings.keepTransmissionWindowOpen = false;
    ImGui::SameLine();
    checkbox("Level Change Direct from ATC", settings.levelChangeDirect);
    ImGui::SameLine();
    HelpMarker(atcui::LEVEL_CHANGE_HELP);
    if (settings.showPilotTransmissionWindow) {
        ImGui::Indent(50);
        checkbox("No Border", settings.noBoarderOnTransmissionWindow);
        ImGui::SameLine();
        checkbox("Keep Open", settings.keepTransmissionWindowOpen);
        ImGui::SameLine();
        HelpMarker("Enable this when using VR to retain the window position between transmissions");
        checkbox("Show Available ATC Actions", settings.showATCActions);
        ImGui::SameLine();
        HelpMarker(kActionsHelp);
        ImGui::SameLine();
        checkbox("Hide Expand / Collapse Button", settings.hideCollapseExpandButton);
        ImGui::SameLine();
        HelpMarker(kHideButtonHelp);
        ImGui::ColorEdit4("Transmission Text Color", settings.transmissionTextColor,
                          ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_NoInputs);
        ImGui::SameLine();
        HelpMarker("Click on the box to the left to adjust the Pilot Transmission Window text color");
        // Clamped to the four labels of kPttBehaviors for the same reason as the trigger combos.
        int behavior = std::clamp(settings.transmitWidgetPTTBehavior.load(), 0, 3);
        ImGui::SetNextItemWidth(220);
        if (ImGui::Combo("PTT Behavior When Collapsed", &behavior, kPttBehaviors, 4)) {
            settings.transmitWidgetPTTBehavior = behavior;
            // The choice is stored before the warnings, so it stays set even when a warning
            // appears; a disabled Auto Collapse is reported first, otherwise a delay of 0.01 s or
            // less is treated as zero.
            if (behavior == BRIEFLY_UNCOLLAPSE) {
                if (!settings.autoHideTransmissionWindow)
                    msgBox("Warning", "This option is supposed to be used when you have Auto Collapse enabled.");
                else if (settings.autoHideTransmissionWindowDelay <= 0.01f)
                    msgBox("Warning", "This option is supposed to be used when you have an Auto Collapse Delay "
                                      "greater than zero seconds.");
            }
        }
        checkbox("Auto Collapse", settings.autoHideTransmissionWindow);
        if (settings.autoHideTransmissionWindow) {
            ImGui::SameLine();
            float delay = settings.autoHideTransmissionWindowDelay;
            ImGui::SetNextItemWidth(120);
            // The delay is floored at zero seconds and has no upper bound.
            if (ImGui::InputFloat("Delay in Seconds", &delay, 0.1f, 1.0f, "%.1f"))
                settings.autoHideTransmissionWindowDelay = std::max(0.0f, delay);
        }
        ImGui::Unindent(50);
    }

    // The pair of calls with swapped arguments makes the exclusion work from both checkboxes.
    exclusiveCheckbox("User Talks", settings.UserTalks, settings.copilotHandlesRadios);
    ImGui::SameLine();
    HelpMarker("You will verbalize the pilot transmission while the PTT switch is depressed");
    exclusiveCheckbox("Copilot Handles Radios", settings.copilotHandlesRadios, settings.UserTalks);
    if (settings.copilotHandlesRadios) {
        ImGui::Indent(50);
        // Runway auto-selection and preselection exclude each other in the same paired way as the
        // two talk options.
        exclusiveCheckbox("Auto Select Runways", settings.autoSelectRunways, settings.preselectRunways);
        ImGui::SameLine();
        checkbox("Confirm Altitude Change Before Transmitting", settings.confirmAltitudeChangeBeforeTransmission);
        exclusiveCheckbox("Preselect Runways", settings.preselectRunways, settings.autoSelectRunways);
        triggerCombo("Clearance Trigger", "When Beacon Light is Turned On", settings.enableClearanceTrigger);
        triggerCombo("Push-Back Trigger", "When Parking Brake is Released", settings.enablePushbackTrigger);
        triggerCombo("Taxi Trigger", "When Taxi Light is Turned On", settings.enableTaxiTrigger);
        triggerCombo("Takeoff Trigger", "When Landing Light is Turned On", settings.enableTakeoffTrigger);
        triggerCombo("Report Clear Trigger", "When Landing Light is Turned Off", settings.enableClearOfRunwayTrigger);
        ImGui::Unindent(50);
    }

    checkbox("Use External Voice Integration", settings.useExternalVoiceIntegration);
    if (settings.useExternalVoiceIntegration) {
        volumeSlider("Voice Volume", settings.sapiVolume, CLIP_SOURCE);
        volumeSlider("Static Volume", settings.staticVolume, STATIC_SOURCE);
        // addStatic follows the static volume every frame while the integration is on, so dragging
        // Static Volume to 0% turns static off; while the integration is off, addStatic keeps its
        // last value.
        settings.addStatic = settings.staticVolume > 0;
    }
}

// Every field is written only when edited and is clamped to the range given in its call.
void AtcWidget::buildParameterTab() {
    Settings& settings = getSettings();
    ImGui::TextUnformatted("Parameter");
    ImGui::SameLine(150);
    ImGui::TextUnformatted("Description");
    ImGui::Separator();
    // The leading space is part of each label; picking index 1 sets useEU_VFRCode and index 0
    // clears it.
    const char* codes[] = {" 1200", " 7000"};
    int code = settings.useEU_VFRCode ? 1 : 0;
    ImGui::SetNextItemWidth(120);
    if (ImGui::Combo("VFR Code", &code, codes, 2)) settings.useEU_VFRCode = code == 1;
    inputUnsignedSetting("Line Up Delay (Seconds)", settings.lineUpDelay, 1, 10, 240);
    inputDistanceSetting("Landing Clearance (NM) for Airports with Radar Services",
                         settings.landingClearanceLargeAirports);
    inputDistanceSetting("Landing Clearance (NM) for Airports without Radar Services",
                         settings.landingClearanceSmallAirports);
    inputUnsignedSetting("Landing Clearance MAAD (Degrees)", settings.landingClearanceMAAD, 1, 5, 180);
    ImGui::SameLine();
    HelpMarker(kMaadHelp);
    // Step 10 and fast step 100 within 150..1000 KIAS: typing 90 stores 150.
    inputUnsignedSetting("Speed Limit (KIAS) below speed limit altitude", settings.speedLimit, 10, 150, 1000);
    inputUnsignedSetting("Speed Limit Altitude (Feet)", settings.speedLimitAltitude, 100, 3000, 60000);
    // The widest range here: typing 50 feet stores 100, and the fast step is 100 feet.
    inputUnsignedSetting("Back Taxi Limit (Feet)", settings.backTaxiLimit, 10, 100, 100000);
}
