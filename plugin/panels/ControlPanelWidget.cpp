/*
 * Draws the control panel each frame from the shared settings and writes the user's changes
 * straight back into them, so the rest of the plug-in sees them without a further call. create
 * makes the single instance, sized from the saved window properties, and later calls return that
 * same instance; the destructor clears the pointer. buildInterface lays out one child region with
 * the chatter and radio row, the volume, the play status, the Traffic Global row and the buttons,
 * and adds the collection and controller columns only when not collapsed. The collection column
 * keeps clipTypeSelected in step with the clip manager's selected flags and rebuilds the working
 * set after each change.
 */
#include "ControlPanelWidget.h"

#include <cstdio>
#include <iterator>

#include "Scheduler.h"
#include "Settings.h"
#include "SimState.h"
#include "UiManager.h"
#include "audio/Clips.h"
#include "audio/Sound.h"
#include "nav/RegionMap.h"
#include "traffic/TGManager.h"

namespace {

// The one panel; create, getInstance and the destructor are the only code here that touches it.
ControlPanelWidget* gInstance = nullptr;

// Heights in pixels; the collapsed height leaves room only for the rows above the collection and
// controller columns.
constexpr int kWidth = 450, kHeight = 490, kCollapsedHeight = 170;
constexpr ImU32 kChildBackground = 0x32000000;
// Green and red mark whether the chosen radio can carry chatter, and yellow marks a status line
// shown while chatter is not playing.
const ImVec4 kGreen(0.2f, 0.9f, 0.2f, 1.0f), kRed(1.0f, 0.3f, 0.3f, 1.0f), kYellow(1.0f, 1.0f, 0.0f, 1.0f);


const char* const kRegionsHelp =
    "When enabled the region will automatically be selected\nif the first letter the nearest airport's ICAO code\n"
    "matches the Region Map list on the settings UI.\n\nSee the User Guide for limitations.";
const char* const kCountriesHelp =
    "When enabled the country will automatically be selected\nbased on the country of the nearest airport\n\n"
    "See the User Guide for limitations.";

// Bridges ImGui's plain bool to an atomic setting: the setting is written only when the user
// clicked this frame, and the true result lets a caller save only on a real change.
bool checkbox(const char* label, AtomicValue<bool>& setting) {
    bool value = setting;
    if (!ImGui::Checkbox(label, &value)) return false;
    setting = value;
    return true;
}

}  // namespace

// A second call returns the panel that exists, whatever the settings now say.
ControlPanelWidget* ControlPanelWidget::create() {
    if (gInstance) return gInstance;
    const WindowProperties& properties = getSettings().controlPanelProperties;
    const int width = kWidth;
    // For example, a collapsed translucent panel opens 170 + 20 = 190 px high, and an expanded
    // opaque one opens 490 px high.
    int height = properties.collapsed ? kCollapsedHeight : kHeight;
    // The extra 20 px matches the extra 20 px that buildInterface subtracts from the child height
    // when the window is translucent.
    if (properties.translucent) height += 20;
    const Rect rect = openingRect(properties, width, height);
    // A translucent panel draws its own decoration and an opaque one gets the rounded-rectangle
    // frame.
    gInstance = new ControlPanelWidget(rect.left, rect.top, rect.right, rect.bottom, properties.translucent != 0);
    gInstance->init();
    gInstance->place(properties);
    return gInstance;
}

ControlPanelWidget* ControlPanelWidget::getInstance() { return gInstance; }

ControlPanelWidget::ControlPanelWidget(int left, int top, int right, int bottom, bool translucent)
    : PanelWidgetBase(left, top, right, bottom,
                      translucent ? xplm_WindowDecorationSelfDecorated : xplm_WindowDecorationRoundRectangle,
                      translucent),
      m_pSettings(&getSettings()) {
    char title[100];
    snprintf(title, sizeof title, "Quillon %d.%s Control Panel", 1, "7.4 Beta 5");
    SetWindowTitle(title);
    // Starts the combo on the first clip type already marked selected, counting in the
    // collection's iteration order; if none is marked, it stays at 0.
    int index = 0;
    for (const auto& type : getClipManager().m_ClipsCollectionTypes.m_ClipCollections) {
        if (type.second.selected) {
            clipTypeSelected = index;
            break;
        }
        ++index;
    }
}

ControlPanelWidget::~ControlPanelWidget() {
    // Only the registered instance clears the pointer, so deleting some other object of this type
    // leaves the pointer as it was.
    if (gInstance == this) gInstance = nullptr;
}

// The user may pick a controller only when none of the four automatic or external modes is on;
// otherwise something else decides the controller.
bool ControlPanelWidget::allowManualControllerSelection() {
    const Settings& settings = getSettings();
    return !settings.useXPlaneATC && !settings.automaticControllers && !settings.enableExternalIntegrations &&
           !settings.useSayIntentions;
}

// Runs each flight loop so the saved properties follow any move or resize the user makes.
void ControlPanelWidget::onFlightLoopCall() { storePosition(m_pSettings->controlPanelProperties); }

void ControlPanelWidget::buildInterface() {
    if (!preBuild()) return;
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::PushStyleColor(ImGuiCol_ChildBg, kChildBackground);
    ImGui::BeginChild("ControlPanelChild", ImVec2(size.x - 20, size.y - (translucentWindow ? 40 : 20)));
    checkbox("Play Chatter", m_pSettings->playChatter);
    ImGui::SameLine();
    buildRadios();

    float volume = m_pSettings->volume * 100.0f;
    // The negated range test also catches NaN, which fails both comparisons; any value outside 0
    // to 100 shows as 100.
    if (!(volume >= 0 && volume <= 100)) volume = 100;
    ImGui::SetNextItemWidth(350);
    // The setting stays a 0 to 1 fraction while the slider shows a percentage: a volume of 0.5
    // shows as 50.0%, and dragging to 75 stores 0.75.
    if (ImGui::SliderFloat("Volume", &volume, 0, 100, "%.1f%%")) {
        m_pSettings->volume = volume / 100.0f;
        setVolume(m_pSettings->volume, CLIP_SOURCE);
    }

    const StateOfPlay state = getStateOfPlay();
    if (state.play)
        ImGui::TextUnformatted(state.status.c_str());
    else
        ImGui::TextColored(kYellow, "%s", state.status.c_str());

    buildTrafficGlobal();

    const bool collapsed = m_pSettings->controlPanelProperties.collapsed != 0;
    // Flipping collapsed is enough: UiManager::checkWindows sees the change and re-creates the
    // panel at the other height.
    if (ImGui::Button(collapsed ? "Expand" : "Collapse")) m_pSettings->controlPanelProperties.collapsed = !collapsed;
    ImGui::SameLine();
    // Only sets a request flag; UiManager::checkWindows handles it on its next pass.
    if (ImGui::Button("Settings")) UiManager::getInstance()->requestSettingsToggle();
    ImGui::SameLine();
    if (ImGui::Button("Nearest Facilities")) UiManager::getInstance()->requestNearestFacilityToggle();

    // The two columns sit side by side and appear only in the expanded layout.
    if (!collapsed) {
        buildCollections();
        ImGui::SameLine();
        buildControllers();
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

void ControlPanelWidget::buildRadios() {
    const Radios radios = getRadios();
    // Colouring applies only when a radio power or audio panel check is enabled; otherwise the
    // labels keep the default text colour.
    const bool colour = m_pSettings->radioPower || m_pSettings->useAudioPanel;
    // Each enabled check must pass. For example, with only radioPower on, the labels are green
    // exactly when isRadioOn() is true.
    const bool usable = (!m_pSettings->radioPower || isRadioOn()) && (!m_pSettings->useAudioPanel || isRadioMonitored());
    if (colour) ImGui::PushStyleColor(ImGuiCol_Text, usable ? kGreen : kRed);
    char label[64];
    // The value is divided by 1000 and shown with three decimals, so 118250 becomes " 118.250" in
    // the seven-character field.
    snprintf(label, sizeof label, "COM1 (%7.3f)", radios.com1Freq / 1000.0);
    // Choosing one radio clears the other, so at most one of useCOM1 and useCOM2 is set from here.
    if (ImGui::RadioButton(label, m_pSettings->useCOM1.load())) {
        m_pSettings->useCOM1 = true;
        m_pSettings->useCOM2 = false;
    }
    ImGui::SameLine();
    snprintf(label, sizeof label, "COM2 (%7.3f)", radios.com2Freq / 1000.0);
    if (ImGui::RadioButton(label, m_pSettings->useCOM2.load())) {
        m_pSettings->useCOM2 = true;
        m_pSettings->useCOM1 = false;
    }
    if (colour) ImGui::PopStyleColor();
}

void ControlPanelWidget::buildTrafficGlobal() {
    const TGManager* trafficGlobal = TGManager::getInstance();
    // Without Traffic Global the row is replaced by a blank line, which keeps the rest of the
    // layout in place.
    if (!trafficGlobal->isTGInstalled()) {
        ImGui::NewLine();
        return;
    }
    // Only this checkbox saves the settings immediately when it changes.
    if (checkbox("Enable Traffic Global", m_pSettings->useTrafficGlobal)) saveSettings();
    ImGui::SameLine();
    // The marker explains the option when it is off, shows the voice count when voices exist, and
    // otherwise reports the missing voice setup.
    if (!m_pSettings->useTrafficGlobal) {
        HelpMarker("Enable Pilot/ATC communication\nwith Traffic Global aircraft.\n\nNote: you also need to have\n"
                   "ATC voices selected on the\nZuruvo ZEV voices tab");
    } else if (trafficGlobal->hasVoices()) {
        InfoMarker((std::to_string(trafficGlobal->countVoices()) + " ATC/Pilot voices enabled.").c_str());
    } else {
        ErrorMarker("You must have both a controller\nand traffic pilot voice configured.\nConfigure the TTS services\n"
                    "in the Zuruvo ZEV panel.");
    }
}

void ControlPanelWidget::selectClipType(int index) {
    auto& types = getClipManager().m_ClipsCollectionTypes.m_ClipCollections;
    int i = 0;
    // Exactly the type at index ends up selected; every other type is cleared.
    for (auto& type : types) type.second.selected = i++ == index;
    clipTypeSelected = index;
    // The region map manager is reset before the working set is rebuilt from the new selection.
    RegionMapManager::getInstance()->resetRegionCheck();
    getClipManager().buildWorkingSet();
}

void ControlPanelWidget::buildCollections() {
    ImGui::BeginChild("RegionChild", ImVec2(200, 300));
    auto& types = getClipManager().m_ClipsCollectionTypes.m_ClipCollections;
    // With no clip types there is nothing to choose, so the column stays empty.
    if (types.empty()) {
        ImGui::EndChild();
        return;
    }
    // Clamps an index that no longer fits, for example after the list of types shrank, before
    // std::next walks that far.
    if (clipTypeSelected < 0 || clipTypeSelected >= static_cast<int>(types.size())) clipTypeSelected = 0;
    auto selected = std::next(types.begin(), clipTypeSelected);
    ImGui::SetNextItemWidth(175);
    if (ImGui::BeginCombo("##ClipsTypes", selected->first.c_str())) {
        int index = 0;
        for (const auto& type : types) {
            // Clicking the type already chosen does nothing, which avoids a needless rebuild of
            // the working set.
            if (ImGui::Selectable(type.first.c_str(), index == clipTypeSelected) && index != clipTypeSelected)
                selectClipType(index);
            ++index;
        }
        ImGui::EndCombo();
        // selectClipType may have changed the index during the combo, so the iterator is found
        // again before it is used below.
        selected = std::next(types.begin(), clipTypeSelected);
    }
    const std::string& typeName = selected->first;
    // Auto Select applies only to the region and country types; other types get a blank line so
    // the list below starts at the same height.
    if (typeName == CLIP_TYPE_REGIONS || typeName == CLIP_TYPE_COUNTRIES) {
        checkbox("Auto Select", m_pSettings->autoSelectRegionAndCountry);
        ImGui::SameLine();
        HelpMarker(typeName == CLIP_TYPE_REGIONS ? kRegionsHelp : kCountriesHelp);
    } else {
        ImGui::NewLine();
    }
    for (auto& collection : selected->second.m_ControllerSets) {
        char label[300];
        snprintf(label, sizeof label, "%s (%d)", collection.first.c_str(), collection.second.getTotalClipCount());
        // Each set's checkbox writes its selected flag directly, and any toggle rebuilds the
        // working set.
        if (ImGui::Checkbox(label, &collection.second.selected)) getClipManager().buildWorkingSet();
    }
    ImGui::EndChild();
}

void ControlPanelWidget::buildControllers() {
    ImGui::BeginChild("ControllerChild", ImVec2(200, 300));
    // The working set changes only on this thread, so its sizes are stable here.
    const ControllerSet& working = getClipManager().m_WorkingControllerSet;
    // Counts are copied before the radio loop so each label is built from a plain array.
    for (int i = 0; i < MAX_CONTROLLERS; ++i)
        controllerClipCounts[i] = static_cast<int>(working.m_Controllers[i].m_Clips.size());
    const bool manual = allowManualControllerSelection();
    // When selection is automatic the radios still show the active controller but are greyed out.
    if (!manual) ImGui::BeginDisabled();
    const int active = getActiveController();
    for (int i = 0; i < MAX_CONTROLLERS; ++i) {
        char label[64];
        snprintf(label, sizeof label, "%s (%d)", getControllerName(i), controllerClipCounts[i]);
        // The manual check also guards the click, so a disabled radio never changes the
        // controller.
        if (ImGui::RadioButton(label, active == i) && manual) {
            setActiveController(i);
            // The choice is stored in the settings as well as applied.
            m_pSettings->activeController = i;
        }
    }
    if (!manual) ImGui::EndDisabled();
    ImGui::EndChild();
}

// Forwards to the window manager so callers do not need the UiManager header.
void toggleControlPanel() { UiManager::getInstance()->toggleControlPanel(); }
