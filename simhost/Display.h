// The host's windows and screen: what the window functions record, shared by
// the screen that draws them and the input that reaches them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/XplmDisplay.h"

namespace sim {

struct Window {
    XPLMCreateWindow_t params;
    bool visible;
    int left, top, right, bottom;
    int mode = xplm_WindowPositionFree;
    int vrWidth = 0, vrHeight = 0;
    std::string title;
};

// Front-most last.
std::vector<std::unique_ptr<Window>>& windows();
Window* findWindow(XPLMWindowID id);
// The visible window of that title (the last created of them), else one whose
// title contains it; null when there is none.
Window* findWindowByTitle(const std::string& title);

// The desktop: `monitorCount` monitors of this size side by side, in boxels
// equal to pixels, origin bottom-left (settable by --screen and --monitors).
struct ScreenLayout {
    int width = 1920;
    int height = 1080;
    int monitorCount = 1;
    int totalWidth() const { return width * monitorCount; }
};
ScreenLayout& screenLayout();

// The mouse, in global boxels.
void setMouseLocation(int x, int y);
XPLMWindowID keyboardFocus();

}  // namespace sim
