// The control panel: chatter on and off, the chatter radio, the volume, what
// plays or why chatter pauses, Traffic Global chatter, the clip collections
// and, when the user chooses it, the controller.
#pragma once

#include "Controllers.h"
#include "libxui/PanelWidgetBase.h"

struct Settings;

class ControlPanelWidget : public PanelWidgetBase {
public:
    // Creates and shows the panel where the settings place it.
    static ControlPanelWidget* create();
    static ControlPanelWidget* getInstance();
    ~ControlPanelWidget() override;

    static bool allowManualControllerSelection();

protected:
    void buildInterface() override;
    void onFlightLoopCall() override;

private:
    ControlPanelWidget(int left, int top, int right, int bottom, bool translucent);
    void buildRadios();
    void buildTrafficGlobal();
    void buildCollections();
    void buildControllers();
    void selectClipType(int index);

    Settings* m_pSettings;
    int controllerClipCounts[MAX_CONTROLLERS] = {};
    int clipTypeSelected = 0;
};

// Shows the control panel, or hides it when it is showing (the menu item and
// the command use this).
void toggleControlPanel();
