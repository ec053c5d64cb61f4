/*
 * Owns the panel windows from outside: toggles create a panel the first time and flip its
 * visibility afterwards, and checkWindows, called each frame, opens the panels set to open on
 * start, applies a pending position reset and re-creates any panel whose window kind changed. It
 * keeps copies of the last seen panel properties so it can detect changes, and it shows or hides
 * the pilot transmission window according to whether a pilot action is pending. removeInstance
 * tears everything down at stop.
 */
#include "UiManager.h"

#include "AtcWidget.h"
#include "ControlPanelWidget.h"
#include "MsgBox.h"
#include "MsgBoxWidget.h"
#include "ZuruvoZEVTransmitWidget.h"
#include "atc/ATCManager.h"

namespace {
UiManager* gUiManager = nullptr;

// Position changes are ignored here; only translucency, pop-out and collapse need a new window.
bool windowKindChanged(const WindowProperties& now, const WindowProperties& last) {
    return now.translucent != last.translucent || now.poppedOut != last.poppedOut || now.collapsed != last.collapsed;
}
// A panel whose kind of window changed is made anew, as visible as it was.
template <class Panel>
void recreateOnChange(bool reset, const WindowProperties& now, const WindowProperties& last) {
    Panel* panel = Panel::getInstance();
    // A closed panel is not re-created, even on a reset, so it opens later with the new settings.
    if (!panel || !(reset || windowKindChanged(now, last))) return;
    const bool visible = panel->GetVisible();
    delete panel;
    // create reads the current settings, so the new window takes the new kind, height and
    // position.
    if (visible) Panel::create();
}
}  // namespace

UiManager* UiManager::getInstance() {
    if (!gUiManager) gUiManager = new UiManager();
    return gUiManager;
}

void UiManager::removeInstance() {
    delete gUiManager;
    gUiManager = nullptr;
    // Each panel's destructor clears its own instance pointer, so a later getInstance returns
    // null.
    delete ControlPanelWidget::getInstance();
    delete AtcWidget::getInstance();
    delete ZuruvoZEVTransmitWidget::getInstance();
    // The manager and its flight loop go first, so no new box can open while the loop below
    // empties the list.
    removeMsgBoxManager();
    // Boxes nobody answered: their windows must not outlive the plug-in.
    while (!MsgBoxWidget::openBoxes().empty()) delete MsgBoxWidget::openBoxes().front();
}

void UiManager::toggleControlPanel() {
    if (ControlPanelWidget* panel = ControlPanelWidget::getInstance())
        panel->SetVisible(!panel->GetVisible());
    else
        ControlPanelWidget::create();
}

void UiManager::toggleAtcPanel() {
    if (AtcWidget* panel = AtcWidget::getInstance())
        panel->SetVisible(!panel->GetVisible());
    else
        AtcWidget::create();
}

void UiManager::togglePilotTransmissionCollapse() {
    if (ZuruvoZEVTransmitWidget* window = ZuruvoZEVTransmitWidget::getInstance()) window->toggleShow();
}

void UiManager::resetFlight() {
    if (AtcWidget* panel = AtcWidget::getInstance()) panel->resetFlight();
}

void UiManager::checkPilotTransmissionWindow() {
    ZuruvoZEVTransmitWidget* window = ZuruvoZEVTransmitWidget::getInstance();
    // Showing needs both the setting and a pending pilot action; the window is created on first
    // need.
    if (getSettings().showPilotTransmissionWindow && ATCManager::getInstance()->hasPilotAction()) {
        if (!window) window = ZuruvoZEVTransmitWidget::create();
        if (!window->GetVisible()) window->SetVisible(true);
    } else if (window && !getSettings().keepTransmissionWindowOpen && window->GetVisible()) {
        window->SetVisible(false);
    }
}

void UiManager::checkWindows() {
    Settings& settings = getSettings();
    // Runs on the first call only; copying the properties at the end prevents a needless
    // re-creation on that same pass.
    if (m_firstTime) {
        m_firstTime = false;
        if (!ControlPanelWidget::getInstance() && settings.controlPanelProperties.openOnStart)
            ControlPanelWidget::create();
        if (!AtcWidget::getInstance() && settings.zuruvoZEVProperties.openOnStart) AtcWidget::create();
        m_lastControlPanelProperties = settings.controlPanelProperties;
        m_lastAtcPanelProperties = settings.zuruvoZEVProperties;
    }
    // The settings and nearest facilities windows are not part of this build.
    m_requestSettingsToggle = false;
    m_requestNearestFacilityToggle = false;
    // Default positions replace the saved ones; the reset flag below then forces each open panel
    // to be re-created at them.
    if (m_resetWindowPositions) {
        settings.controlPanelProperties.floatingPosition = WindowPosition();
        settings.controlPanelProperties.poppedOutPosition = WindowPosition();
        settings.nearestFacilitiesPanelProperties.floatingPosition = WindowPosition();
        settings.nearestFacilitiesPanelProperties.poppedOutPosition = WindowPosition();
        settings.zuruvoZEVProperties.floatingPosition = WindowPosition();
        settings.zuruvoZEVProperties.poppedOutPosition = WindowPosition();
    }
    recreateOnChange<ControlPanelWidget>(m_resetWindowPositions, settings.controlPanelProperties,
                                         m_lastControlPanelProperties);
    recreateOnChange<AtcWidget>(m_resetWindowPositions, settings.zuruvoZEVProperties, m_lastAtcPanelProperties);
    // The copies are updated after any re-creation, so each change triggers exactly one.
    m_lastControlPanelProperties = settings.controlPanelProperties;
    m_lastAtcPanelProperties = settings.zuruvoZEVProperties;
    m_resetWindowPositions = false;
    checkPilotTransmissionWindow();
}
