// The pilot transmission window: a small translucent window that pops up with
// the pilot call that waits, its Transmit button and the choices it needs, or
// with the controller actions; it collapses to its arrow button by itself
// after a delay, by the arrow, by the push-to-talk and by the collapse command.
#pragma once

#include <cstdint>

#include "libxui/PanelWidgetBase.h"

class ATCManager;

enum TransmitWidgetPTTBehavior {
    ALWAYS_TRANSMIT = 0,
    ALWAYS_UNCOLLAPSE = 1,
    UNCOLLAPSE_IF_INPUT_NEEDED = 2,
    BRIEFLY_UNCOLLAPSE = 3
};

// Collapses the window once per restart after the delay, unless the user
// collapsed it himself first.
struct TransmitWidgetAutoHideState {
    int64_t startTime = 0;
    float delay = 0;
    bool autoClosedOnce = false;
    bool userClosedOnce = false;

    void init();
    bool shouldClose(bool open);
};

class ZuruvoZEVTransmitWidget : public PanelWidgetBase {
public:
    static ZuruvoZEVTransmitWidget* create();
    static ZuruvoZEVTransmitWidget* getInstance();
    ~ZuruvoZEVTransmitWidget() override;

    bool hasTransmission() const;
    bool isShowing() const { return show; }
    // Expands or collapses; only while the manager has something for the pilot.
    void toggleShow();
    // The waiting call still lets the pilot choose an ATIS letter or a runway.
    bool needsInput() const;
    void resetAutoHideDelay() { autoHideState.init(); }

    bool show = true;
    bool lastHasTransmissionState = false;
    TransmitWidgetAutoHideState autoHideState;

protected:
    void configureImguiContext() override;
    void buildInterface() override;
    bool onShow() override;
    void onFlightLoopCall() override;

private:
    ZuruvoZEVTransmitWidget(int left, int top, int right, int bottom);
    // Resizes the window to its expanded or collapsed height.
    void preBuild();
    void buildCall();

    ATCManager* m_pAtcManager;
};
