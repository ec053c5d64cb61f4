// Windows, recorded with their callbacks and geometry, on the monitors of the
// screen layout. Drawing them is the screen's part (Screen.cpp).
#include <cstring>
#include <memory>
#include <stdexcept>

#include "Display.h"
#include "DataRefs.h"
#include "Sim.h"
#include "host/XplmDisplay.h"

namespace sim {
namespace {
// Window that holds keyboard focus; null when none, and cleared when that window is destroyed.
XPLMWindowID gFocus = nullptr;
// The mouse starts at the centre of the default 1920 by 1080 layout; setMouseLocation moves it.
int gMouseX = 960, gMouseY = 540;
}  // namespace

// Function-local static, so the list exists before any window call and is shared by every caller
// of windows().
std::vector<std::unique_ptr<Window>>& windows() {
    static std::vector<std::unique_ptr<Window>> list;
    return list;
}

Window* findWindow(XPLMWindowID id) {
    for (auto& window : windows())
        if (window.get() == id) return window.get();
    return nullptr;
}

// The list is walked from its end, so the front-most match wins; an exact, visible title is
// preferred to a mere substring anywhere in the list.
Window* findWindowByTitle(const std::string& title) {
    auto& list = windows();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->visible && (*it)->title == title) return it->get();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->visible && (*it)->title.find(title) != std::string::npos) return it->get();
    return nullptr;
}

ScreenLayout& screenLayout() {
    static ScreenLayout layout;
    return layout;
}

void setMouseLocation(int x, int y) {
    gMouseX = x;
    gMouseY = y;
}

XPLMWindowID keyboardFocus() { return gFocus; }

namespace {
Registrar registrar([] {
    // Switches VR by writing the dataref with index -1 as the text "1" or "0".
    registerStep({"vr", "vr on|off: put the headset on or take it off", [](const Args& args) {
                      if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
                          throw std::runtime_error("usage: vr on|off");
                      setDataRef("sim/graphics/VR/enabled", -1, {args[0] == "on" ? "1" : "0"});
                  }});
    registerStep({"expect-window", "expect-window \"<title>\" shown|gone: whether a window of that title is visible",
                  [](const Args& args) {
                      if (args.size() != 2 || (args[1] != "shown" && args[1] != "gone"))
                          throw std::runtime_error("usage: expect-window \"<title>\" shown|gone");
                      // A window only counts as shown when visible; a hidden window of that title
                      // reads as gone.
                      const bool shown = findWindowByTitle(args[0]) != nullptr;
                      if (shown != (args[1] == "shown"))
                          Sim::get().fail("window \"" + args[0] + "\" is " + (shown ? "shown" : "not shown"));
                  }});
});
}  // namespace

}  // namespace sim

using sim::findWindow;

extern "C" {

XPLMWindowID XPLMCreateWindowEx(XPLMCreateWindow_t* params) {
    // Only a caller on the simulator thread may create windows.
    SIMULATOR_THREAD_ONLY();
    // The simulator accepts the sizes of the known layouts only.
    if (!params || (params->structSize != 72 && params->structSize != 80 && params->structSize != 88) ||
        !params->drawWindowFunc)
        return nullptr;
    auto window = std::make_unique<sim::Window>();
    // Zeroing first, then copying only structSize bytes, leaves every field beyond a shorter
    // layout at zero.
    window->params = XPLMCreateWindow_t{};
    memcpy(&window->params, params, static_cast<size_t>(params->structSize));
    window->visible = params->visible != 0;
    // Geometry is kept apart from params, so later geometry calls change these fields and leave
    // the recorded parameters as they were created.
    window->left = params->left;
    window->top = params->top;
    window->right = params->right;
    window->bottom = params->bottom;
    sim::windows().push_back(std::move(window));
    // The Window's own address serves as its ID, which findWindow compares against.
    return sim::windows().back().get();
}

void XPLMDestroyWindow(XPLMWindowID id) {
    SIMULATOR_THREAD_ONLY();
    auto& list = sim::windows();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == id) {
            list.erase(it);
            break;
        }
    }
    // Only the pointer value is compared here, so focus is dropped even though the window is
    // already erased.
    if (sim::gFocus == id) sim::gFocus = nullptr;
}

void XPLMSetWindowIsVisible(XPLMWindowID id, int visible) {
    SIMULATOR_THREAD_ONLY();
    // Unknown IDs are ignored.
    if (auto* window = findWindow(id)) window->visible = visible != 0;
}

int XPLMGetWindowIsVisible(XPLMWindowID id) {
    SIMULATOR_THREAD_ONLY();
    auto* window = findWindow(id);
    return window && window->visible ? 1 : 0;
}

void XPLMGetWindowGeometry(XPLMWindowID id, int* left, int* top, int* right, int* bottom) {
    SIMULATOR_THREAD_ONLY();
    auto* window = findWindow(id);
    // For an unknown ID, the outputs keep whatever the caller put in them; null output pointers
    // are skipped.
    if (!window) return;
    if (left) *left = window->left;
    if (top) *top = window->top;
    if (right) *right = window->right;
    if (bottom) *bottom = window->bottom;
}

void XPLMSetWindowGeometry(XPLMWindowID id, int left, int top, int right, int bottom) {
    SIMULATOR_THREAD_ONLY();
    if (auto* window = findWindow(id)) {
        window->left = left;
        window->top = top;
        window->right = right;
        window->bottom = bottom;
    }
}

// Monitors whose OS pixels equal their boxels.
void XPLMGetWindowGeometryOS(XPLMWindowID id, int* left, int* top, int* right, int* bottom) {
    SIMULATOR_THREAD_ONLY();
    // Boxels equal OS pixels here, so the global geometry is returned unchanged.
    XPLMGetWindowGeometry(id, left, top, right, bottom);
}

void XPLMSetWindowGeometryOS(XPLMWindowID id, int left, int top, int right, int bottom) {
    SIMULATOR_THREAD_ONLY();
    XPLMSetWindowGeometry(id, left, top, right, bottom);
}

void XPLMGetWindowGeometryVR(XPLMWindowID id, int* widthBoxels, int* heightBoxels) {
    SIMULATOR_THREAD_ONLY();
    auto* window = findWindow(id);
    if (!window) return;
    if (widthBoxels) *widthBoxels = window->vrWidth;
    if (heightBoxels) *heightBoxels = window->vrHeight;
}

void XPLMSetWindowGeometryVR(XPLMWindowID id, int widthBoxels, int heightBoxels) {
    SIMULATOR_THREAD_ONLY();
    if (auto* window = findWindow(id)) {
        window->vrWidth = widthBoxels;
        window->vrHeight = heightBoxels;
    }
}

// Only the mode is recorded; the monitor index is ignored.
void XPLMSetWindowPositioningMode(XPLMWindowID id, XPLMWindowPositioningMode mode, int) {
    SIMULATOR_THREAD_ONLY();
    if (auto* window = findWindow(id)) window->mode = mode;
}

int XPLMWindowIsPoppedOut(XPLMWindowID id) {
    SIMULATOR_THREAD_ONLY();
    auto* window = findWindow(id);
    // A window counts as popped out or in VR only while the last positioning mode set on it says
    // so; no other state is consulted.
    return window && window->mode == xplm_WindowPopOut ? 1 : 0;
}

int XPLMWindowIsInVR(XPLMWindowID id) {
    SIMULATOR_THREAD_ONLY();
    auto* window = findWindow(id);
    return window && window->mode == xplm_WindowVR ? 1 : 0;
}

void XPLMSetWindowTitle(XPLMWindowID id, const char* title) {
    SIMULATOR_THREAD_ONLY();
    // A null title is stored as an empty string.
    if (auto* window = findWindow(id)) window->title = title ? title : "";
}

void XPLMBringWindowToFront(XPLMWindowID id) {
    SIMULATOR_THREAD_ONLY();
    auto& list = sim::windows();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == id) {
            // Moving the owner out before erasing keeps the window alive; the others keep their
            // order and this one becomes front-most at the end.
            auto window = std::move(*it);
            list.erase(it);
            list.push_back(std::move(window));
            return;
        }
    }
}

int XPLMHasKeyboardFocus(XPLMWindowID id) {
    SIMULATOR_THREAD_ONLY();
    return sim::gFocus == id ? 1 : 0;
}

void XPLMTakeKeyboardFocus(XPLMWindowID id) {
    SIMULATOR_THREAD_ONLY();
    // An unknown or null ID leaves no window focused.
    sim::gFocus = findWindow(id) ? id : nullptr;
}

void XPLMGetScreenBoundsGlobal(int* left, int* top, int* right, int* bottom) {
    SIMULATOR_THREAD_ONLY();
    const sim::ScreenLayout& screen = sim::screenLayout();
    if (left) *left = 0;
    if (top) *top = screen.height;
    // The desktop spans all monitors side by side: two 1920-wide monitors give right = 3840, with
    // top = height and bottom = 0.
    if (right) *right = screen.totalWidth();
    if (bottom) *bottom = 0;
}

void XPLMGetAllMonitorBoundsGlobal(XPLMReceiveMonitorBoundsGlobal_f callback, void* refcon) {
    SIMULATOR_THREAD_ONLY();
    const sim::ScreenLayout& screen = sim::screenLayout();
    for (int i = 0; callback && i < screen.monitorCount; ++i)
        callback(i, i * screen.width, screen.height, (i + 1) * screen.width, 0, refcon);
}

void XPLMGetAllMonitorBoundsOS(XPLMReceiveMonitorBoundsOS_f callback, void* refcon) {
    SIMULATOR_THREAD_ONLY();
    // OS bounds equal global bounds under this layout.
    XPLMGetAllMonitorBoundsGlobal(callback, refcon);
}

void XPLMGetMouseLocationGlobal(int* x, int* y) {
    SIMULATOR_THREAD_ONLY();
    if (x) *x = sim::gMouseX;
    if (y) *y = sim::gMouseY;
}

}  // extern "C"
