// The window manager: owns the panels, opens and toggles them, re-creates a
// panel whose kind of window changed in the settings, and closes them all at stop.
#pragma once

#include "Settings.h"

class UiManager {
public:
    static UiManager* getInstance();
    // Destroys the manager, the panels, the message boxes and their manager; at plug-in stop.
    static void removeInstance();

    void toggleControlPanel();
    // The Zuruvo ZEV panel: shows it, or hides it when it is showing.
    void toggleAtcPanel();
    // Expands or collapses the pilot transmission window when it exists.
    void togglePilotTransmissionCollapse();
    // A reset flight proposes a new origin in the Zuruvo ZEV panel, when it is open.
    static void resetFlight();
    // Flags carried out by the next checkWindows.
    void requestSettingsToggle() { m_requestSettingsToggle = true; }
    void requestNearestFacilityToggle() { m_requestNearestFacilityToggle = true; }
    void resetWindowsPositions() { m_resetWindowPositions = true; }

    // Once per frame from the flight loop.
    void checkWindows();

    bool m_firstTime = true;
    bool m_resetWindowPositions = false;
    bool m_requestSettingsToggle = false;
    bool m_requestNearestFacilityToggle = false;

private:
    UiManager() = default;

    void checkPilotTransmissionWindow();

    WindowProperties m_lastControlPanelProperties;
    WindowProperties m_lastAtcPanelProperties;
};
