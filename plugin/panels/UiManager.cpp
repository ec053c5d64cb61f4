#include "UiManager.h"

#include "ControlPanelWidget.h"
#include "MsgBox.h"
#include "MsgBoxWidget.h"

namespace {
UiManager* gUiManager = nullptr;

bool windowKindChanged(const WindowProperties& now, const WindowProperties& last) {
    return now.translucent != last.translucent || now.poppedOut != last.poppedOut || now.collapsed != last.collapsed;
}
}  // namespace

UiManager* UiManager::getInstance() {
    if (!gUiManager) gUiManager = new UiManager();
    return gUiManager;
}

void UiManager::removeInstance() {
    delete gUiManager;
    gUiManager = nullptr;
    delete ControlPanelWidget::getInstance();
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

void UiManager::checkWindows() {
    Settings& settings = getSettings();
    if (m_firstTime) {
        m_firstTime = false;
        if (!ControlPanelWidget::getInstance() && settings.controlPanelProperties.openOnStart)
            ControlPanelWidget::create();
        m_lastControlPanelProperties = settings.controlPanelProperties;
    }
    // The settings and nearest facilities windows are not part of this build.
    m_requestSettingsToggle = false;
    m_requestNearestFacilityToggle = false;
    if (m_resetWindowPositions) {
        settings.controlPanelProperties.floatingPosition = WindowPosition();
        settings.controlPanelProperties.poppedOutPosition = WindowPosition();
        settings.nearestFacilitiesPanelProperties.floatingPosition = WindowPosition();
        settings.nearestFacilitiesPanelProperties.poppedOutPosition = WindowPosition();
        settings.zuruvoZEVProperties.floatingPosition = WindowPosition();
        settings.zuruvoZEVProperties.poppedOutPosition = WindowPosition();
    }
    if (ControlPanelWidget* panel = ControlPanelWidget::getInstance()) {
        if (m_resetWindowPositions || windowKindChanged(settings.controlPanelProperties, m_lastControlPanelProperties)) {
            const bool visible = panel->GetVisible();
            delete panel;
            if (visible) ControlPanelWidget::create();
        }
    }
    m_lastControlPanelProperties = settings.controlPanelProperties;
    m_resetWindowPositions = false;
}
