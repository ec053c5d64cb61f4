/*
 * Builds the plug-in's submenu and routes its items to window actions. Each item's reference is
 * its enum value cast to a pointer, so menuHandler casts it back and switches on it. The actions
 * defined here forward to UiManager::getInstance().
 */
#include "ui.h"

#include <cstdint>

#include "common/Common.h"
#include "common/Guard.h"
#include "host/XplmMenus.h"
#include "panels/ControlPanelWidget.h"
#include "panels/UiManager.h"

namespace {

// Indexed by the MenuItems values, so this order must match the enum.
const char* const menuItemNames[SIZE_MENU_ITEMS] = {"Settings",
                                                    "Toggle Control Panel",
                                                    "Toggle Nearest Facility Panel",
                                                    "Toggle Zuruvo ZEV Panel",
                                                    "Check for Updates",
                                                    "Reset Window Positions"};

void menuHandler(void*, void* itemRef) {
    // The switch runs inside guardedVoid under the 'menu' label, and an unknown reference does
    // nothing.
    guardedVoid("menu", [itemRef] {
        switch (reinterpret_cast<intptr_t>(itemRef)) {
            case MENU_SETTINGS: toggleSettingsWindow(); break;
            case MENU_TOGGLE_CONTROL_PANEL: toggleControlPanel(); break;
            case MENU_TOGGLE_NEAREST_FACILITY_PANEL: toggleNearbyFacilitiesPanel(); break;
            case MENU_SIMPLE_ATC: toggleAtcPanel(); break;
            // This item only logs a message; nothing is checked.
            case MENU_CHECK_FOR_UPDATES: logMsg("Clip updates are not available in this version"); break;
            case MENU_RESET_WINDOW_POSITIONS: resetWindowPositions(); break;
            default: break;
        }
    });
}

}  // namespace

void initUI() {
    XPLMMenuID plugins = XPLMFindPluginsMenu();
    // The submenu hangs off this new item. If creating the submenu fails, no items are added.
    const int item = XPLMAppendMenuItem(plugins, "Quillon", nullptr, 0);
    XPLMMenuID menu = XPLMCreateMenu("Menu Navigation", plugins, item, menuHandler, nullptr);
    if (!menu) {
        logMsg("Unable to create the Quillon menu");
        return;
    }
    for (intptr_t value = 0; value < SIZE_MENU_ITEMS; ++value)
        XPLMAppendMenuItem(menu, menuItemNames[value], reinterpret_cast<void*>(value), 0);
}

void toggleNearbyFacilitiesPanel() { UiManager::getInstance()->requestNearestFacilityToggle(); }
void toggleSettingsWindow() { UiManager::getInstance()->requestSettingsToggle(); }
void resetWindowPositions() { UiManager::getInstance()->resetWindowsPositions(); }

void toggleAtcPanel() { UiManager::getInstance()->toggleAtcPanel(); }
void togglePilotTransmissionCollapse() { UiManager::getInstance()->togglePilotTransmissionCollapse(); }
