// The plug-in's menu under the simulator's plug-ins menu, and the window
// actions that menu items and commands share.
#pragma once

enum MenuItems {
    MENU_SETTINGS = 0,
    MENU_TOGGLE_CONTROL_PANEL = 1,
    MENU_TOGGLE_NEAREST_FACILITY_PANEL = 2,
    MENU_SIMPLE_ATC = 3,
    MENU_CHECK_FOR_UPDATES = 4,
    MENU_RESET_WINDOW_POSITIONS = 5,
    SIZE_MENU_ITEMS = 6
};

// Appends "Quillon" to the plug-ins menu with the items above.
void initUI();

// Simulator thread only; the control panel's toggle is the panel's own.
void toggleAtcPanel();
void toggleNearbyFacilitiesPanel();
void toggleSettingsWindow();
void resetWindowPositions();
void togglePilotTransmissionCollapse();
