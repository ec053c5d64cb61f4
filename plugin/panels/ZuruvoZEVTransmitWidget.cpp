/*
 * Drives the floating translucent window where the pilot reads and sends a waiting call, or picks
 * from the ATC actions when no call waits. The show flag decides between the full window and a 40
 * px strip; preBuild resizes the window to match before anything is drawn. A newly waiting
 * transmission expands the window and restarts the auto-hide timer, which
 * TransmitWidgetAutoHideState uses to collapse it once after the configured delay. ATCManager
 * supplies every value shown, and the pointer to it is refreshed each frame.
 */
#include "ZuruvoZEVTransmitWidget.h"

#include "AtcControls.h"
#include "Settings.h"
#include "atc/ATCManager.h"
#include "common/Common.h"
#include "libxui/WidgetProbe.h"

namespace {

ZuruvoZEVTransmitWidget* gInstance = nullptr;

constexpr int kWidth = 820, kHeight = 220, kCollapsedHeight = 40;
constexpr int kDefaultLeft = 175, kDefaultBelowTop = 75;
constexpr ImU32 kChildBackground = 0x32000000;

// A pilot call waits when it has a type and some text, and its type comes before ATC_TRANSMISION
// in the enum.
bool pilotCallWaits(const Transmission& call) {
    return call.m_type != NO_TRANSMISSION && !call.m_text.empty() && call.m_type < ATC_TRANSMISION;
}

}  // namespace

void TransmitWidgetAutoHideState::init() {
    startTime = getElapsedMilliSeconds();
    autoClosedOnce = userClosedOnce = false;
    delay = getSettings().autoHideTransmissionWindowDelay;
}

// Fires at most once per init. For example, starting at 10000 ms with a delay of 5.0 s, it returns
// true at the first call at or after 15000 ms. If the user collapses the window first, auto-hide
// stops until the next init.
bool TransmitWidgetAutoHideState::shouldClose(bool open) {
    if (autoClosedOnce || userClosedOnce || !getSettings().autoHideTransmissionWindow) return false;
    if (getElapsedMilliSeconds() >= startTime + static_cast<int64_t>(1000.0f * delay)) {
        autoClosedOnce = true;
        return true;
    }
    if (!open) userClosedOnce = true;
    return false;
}

ZuruvoZEVTransmitWidget* ZuruvoZEVTransmitWidget::create() {
    if (gInstance) return gInstance;
    int screenLeft, screenTop, screenRight, screenBottom;
    XPLMGetScreenBoundsGlobal(&screenLeft, &screenTop, &screenRight, &screenBottom);
    // Starts 175 px right of and 75 px below the screen's top-left corner; the saved properties
    // then place it.
    const int left = screenLeft + kDefaultLeft, top = screenTop - kDefaultBelowTop;
    gInstance = new ZuruvoZEVTransmitWidget(left, top, left + kWidth, top - kHeight);
    gInstance->init();
    WindowProperties properties = getSettings().pilotTransmissionProperties;
    // Always a floating translucent window, whatever was saved of its kind.
    properties.poppedOut = 0;
    gInstance->place(properties);
    return gInstance;
}

ZuruvoZEVTransmitWidget* ZuruvoZEVTransmitWidget::getInstance() { return gInstance; }

ZuruvoZEVTransmitWidget::ZuruvoZEVTransmitWidget(int left, int top, int right, int bottom)
    : PanelWidgetBase(left, top, right, bottom, xplm_WindowDecorationSelfDecorated, true),
      m_pAtcManager(ATCManager::getInstance()) {
    SetWindowTitle("Zuruvo ZEV Pilot Transmission");
}

ZuruvoZEVTransmitWidget::~ZuruvoZEVTransmitWidget() {
    if (gInstance == this) gInstance = nullptr;
}

bool ZuruvoZEVTransmitWidget::hasTransmission() const { return m_pAtcManager->hasPilotTransmission(); }

void ZuruvoZEVTransmitWidget::toggleShow() {
    // The arrow command has no effect while there is no pilot action.
    if (m_pAtcManager->hasPilotAction()) show = !show;
}

bool ZuruvoZEVTransmitWidget::needsInput() const {
    const Transmission& call = m_pAtcManager->m_NextTransmission;
    // Input is needed only for an idle waiting call that either allows an ATIS change or has a
    // runway type.
    return !call.m_Active && hasTransmission() && (call.m_allowAtisChange || call.m_TransmissionRunwayType != NONE);
}

void ZuruvoZEVTransmitWidget::configureImguiContext() {
    PanelWidgetBase::configureImguiContext();
    // Replaces the base class flags, leaving only the child region and the arrow visible.
    windowFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                  ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground;
}

bool ZuruvoZEVTransmitWidget::onShow() {
    // Forgetting the last state makes a transmission already waiting count as new, so the window
    // expands on the next frame.
    lastHasTransmissionState = false;
    return true;
}

void ZuruvoZEVTransmitWidget::onFlightLoopCall() { storePosition(getSettings().pilotTransmissionProperties); }

void ZuruvoZEVTransmitWidget::preBuild() {
    int width, height;
    startFrame(width, height);
    // Heights of 99 px or less count as collapsed and heights above 100 px count as expanded, so
    // the resize happens only when the window does not match show.
    if (show && height <= 99) resizeTo(orginalWidth, orginalHeight);
    if (!show && height > 100) resizeTo(orginalWidth, kCollapsedHeight);
}

void ZuruvoZEVTransmitWidget::buildInterface() {
    const Settings& settings = getSettings();
    m_pAtcManager = ATCManager::getInstance();
    ATCManager& manager = *m_pAtcManager;
    // With the keep-open setting, the window still collapses once no pilot action remains.
    if (settings.keepTransmissionWindowOpen && !manager.hasPilotAction() && show) show = false;
    const bool waits = hasTransmission();
    // Only the change from no transmission to a transmission expands the window, so a user's
    // collapse holds while the same call waits.
    if (waits && !lastHasTransmissionState) {
        show = true;
        resetAutoHideDelay();
    }
    lastHasTransmissionState = waits;
    if (autoHideState.shouldClose(show)) show = false;
    // The resize runs even on frames that draw nothing below.
    preBuild();
    if (!manager.hasPilotAction()) return;

    if (show) {
        const ImVec2 size = ImGui::GetWindowSize();
        const bool border = !settings.noBoarderOnTransmissionWindow;
        ImGui::PushStyleColor(ImGuiCol_ChildBg, kChildBackground);
        // The child leaves 45 px on the right for the arrow button and 40 px below.
        ImGui::BeginChild("AtcPilotTransmissionChild", ImVec2(size.x - 45, size.y - 40), border);
        if (border) ImGui::Separator();
        if (!pilotCallWaits(manager.m_NextTransmission)) {
            atcui::atcActions(manager);
        } else {
            buildCall();
        }
        ImGui::EndChild();
        ImGui::PopStyleColor();
    }
    if (settings.hideCollapseExpandButton) return;
    // The arrow sits 35 px from the right edge on the same row, in both the expanded and collapsed
    // states.
    ImGui::SameLine(ImGui::GetWindowWidth() - 35);
    const char* arrow = show ? "##Collapse" : "##UnCollapse";
    const bool pressed = ImGui::ArrowButton(arrow, show ? ImGuiDir_Down : ImGuiDir_Left);
    probeLastItem(arrow);
    if (pressed) show = !show;
}

void ZuruvoZEVTransmitWidget::buildCall() {
    const float* colour = getSettings().transmissionTextColor;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(colour[0], colour[1], colour[2], colour[3]));
    bool changed = atcui::transmitButtons(*m_pAtcManager);
    ImGui::TextWrapped("%s", m_pAtcManager->m_NextTransmission.m_text.c_str());
    changed |= atcui::callControls(*m_pAtcManager);
    ImGui::PopStyleColor();
    // Any change made through the controls calls resetAutoHideDelay, just as a new call does.
    if (changed) resetAutoHideDelay();
}
