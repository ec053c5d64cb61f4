// The plug-in's floating window: an ImGui window with a flight loop of its
// own, which notices hiding, carries out requested deletions outside the
// window's callbacks and follows the headset in and out of VR.
#pragma once

#include <string>

#include "ImgWindow.h"
#include "host/XplmProcessing.h"

class OrvanImWindow : public ImgWindow {
public:
    OrvanImWindow(int left, int top, int right, int bottom, XPLMWindowDecoration decoration);
    ~OrvanImWindow() override;

    void center();
    void getSize(int& width, int& height) const;
    void setSize(int width, int height);

    static void HelpMarker(const char* text);
    static std::string getXPlaneFontPath(const std::string& fontName);
    // Adds the simulator's font at this size, or ImGui's own font (logged once) when it cannot be read.
    static ImFont* addFont(const std::string& fontName, float size);

protected:
    virtual void onFlightLoopCall() {}
    virtual void onHide() {}

private:
    static float flightLoop(float, float, int, void* refcon);
    // False when the window deleted itself.
    bool runFlightLoop();

    XPLMFlightLoopID mFlightLoop = nullptr;
    int mLastVisible = -1;
};
