/*
 * Delivers scenario steps as mouse and keyboard events through the callbacks of the simulator's
 * windows. Each step resolves its pointer position either from numbers or from the centre of a
 * probed widget, then calls moveMouse, mouseButton, turnWheel or pressKey. gPressed remembers the
 * window that took a press, so drag and release events go to it wherever the pointer is. Actions
 * spread over frames, for drag and type, are queued by later() in gLater keyed by frame number.
 * runLater drains that queue from a frame hook.
 */
#include "Input.h"

#include <map>
#include <stdexcept>

#include "Display.h"
#include "Sim.h"
#include "WidgetProbe.h"

namespace sim {
namespace {

XPLMWindowID gPressed = nullptr;
// A multimap, so several actions can share a frame; those of one frame run in the order they were
// queued.
std::multimap<int64_t, std::function<void()>> gLater;  // by frame

// A decorated window's title bar belongs to the simulator, not to the window.
Window* windowAt(int x, int y) {
    auto& list = windows();
    // The list is searched from its end, so when windows overlap the last one in the list wins.
    // Hidden and VR windows are passed over.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Window& window = **it;
        // Left and top edges are inside, right and bottom are not. Example: with left 0, right
        // 100, top 200 and bottom 100, (0, 200) hits but (100, 150) and (50, 100) miss.
        if (window.visible && window.mode != xplm_WindowVR && x >= window.left && x < window.right &&
            y <= window.top && y > window.bottom)
            return &window;
    }
    return nullptr;
}

void runLater() {
    const int64_t frame = Sim::get().frame;
    // Runs every action due at or before the current frame, including ones an action queues for a
    // frame already reached.
    while (!gLater.empty() && gLater.begin()->first <= frame) {
        // The action is moved out and erased before it runs, so it may queue more actions without
        // disturbing the loop.
        auto action = std::move(gLater.begin()->second);
        gLater.erase(gLater.begin());
        action();
    }
}

// The pointer position of a step: "<x> <y>" or "\"<window>\" \"<label>\"" (the widget's centre).
void position(const Args& args, size_t at, int& x, int& y, const std::string& step) {
    if (args.size() < at + 2) throw std::runtime_error(step + " needs <x> <y> or \"<window>\" \"<label>\"");
    // An argument starting with a digit or '-' means coordinates, so a window title starting with
    // a digit would be read as a number.
    if (!args[at].empty() && (isdigit(static_cast<unsigned char>(args[at][0])) || args[at][0] == '-')) {
        x = toInt(args[at], step + " x");
        y = toInt(args[at + 1], step + " y");
        return;
    }
    const ProbedWidget* widget = findProbedWidget(args[at], args[at + 1]);
    if (!widget) throw std::runtime_error(step + ": no widget \"" + args[at + 1] + "\" in \"" + args[at] + "\"");
    // Integer division rounds the centre down. Example: left 10 and right 21 give x 15.
    x = (widget->left + widget->right) / 2;
    y = (widget->top + widget->bottom) / 2;
}

// A named key: its virtual key code, and its character or 0 when it has none.
struct NamedKey {
    const char* name;
    int virtualKey;
    char key;
};
constexpr NamedKey kKeys[] = {{"tab", 9, '\t'},   {"enter", 13, '\r'},  {"escape", 27, 27},  {"backspace", 8, 8},
                              {"delete", 46, 0},  {"left", 37, 0},      {"right", 39, 0},    {"up", 38, 0},
                              {"down", 40, 0},    {"home", 36, 0},      {"end", 35, 0},      {"space", 32, ' '}};

}  // namespace

void moveMouse(int x, int y) {
    setMouseLocation(x, y);
    // The cursor callback's result is ignored.
    if (Window* window = windowAt(x, y))
        if (window->params.handleCursorFunc) window->params.handleCursorFunc(window, x, y, window->params.refcon);
}

void mouseButton(int x, int y, XPLMMouseStatus status, bool rightButton) {
    setMouseLocation(x, y);
    // Only a press looks up the window under the pointer; drag and release go to the window of the
    // last press.
    Window* window = status == xplm_MouseDown ? windowAt(x, y) : findWindow(gPressed);
    if (status == xplm_MouseDown) gPressed = window;
    if (status == xplm_MouseUp) gPressed = nullptr;
    if (!window) return;
    XPLMHandleMouseClick_f handler =
        rightButton ? window->params.handleRightClickFunc : window->params.handleMouseClickFunc;
    if (handler) handler(window, x, y, status, window->params.refcon);
}

void turnWheel(int x, int y, int clicks) {
    setMouseLocation(x, y);
    if (Window* window = windowAt(x, y))
        if (window->params.handleMouseWheelFunc)
            window->params.handleMouseWheelFunc(window, x, y, 0, clicks, window->params.refcon);
}

void pressKey(char key, int virtualKey, int modifierFlags) {
    // Keys go to the window with keyboard focus; with no window or no key callback, nothing
    // happens.
    Window* window = findWindow(keyboardFocus());
    if (!window || !window->params.handleKeyFunc) return;
    // The virtual key is passed narrowed to a char.
    const char vk = static_cast<char>(virtualKey);
    window->params.handleKeyFunc(window, key, static_cast<XPLMKeyFlags>(modifierFlags | xplm_DownFlag), vk,
                                 window->params.refcon, 0);
    window->params.handleKeyFunc(window, key, static_cast<XPLMKeyFlags>(modifierFlags | xplm_UpFlag), vk,
                                 window->params.refcon, 0);
}

void typeText(const std::string& text) {
    // A window takes one key event per frame, so each character gets a frame.
    int frame = 0;
    // Each character takes two frames, a key frame and an empty one. Example: "ab" presses a now
    // (frame 0 runs at once), then b two frames later.
    for (char c : text) {
        // A lowercase letter's virtual key is its uppercase code; any other character is used as
        // its own code.
        const int upper = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : static_cast<unsigned char>(c);
        // Only uppercase letters get the shift flag.
        later(frame++, [c, upper] { pressKey(c, upper, (c >= 'A' && c <= 'Z') ? xplm_ShiftFlag : 0); });
        later(frame++, [] {});
    }
}

void later(int frames, std::function<void()> action) {
    // Zero or fewer frames run the action at once, before the caller continues.
    if (frames <= 0) {
        action();
        return;
    }
    // Queued against the frame count now; runLater runs it once the frame count reaches that
    // number.
    gLater.emplace(Sim::get().frame + frames, std::move(action));
}

namespace {

Registrar registrar([] {
    registerFrameHook(15, runLater);
    registerStep({"mouse-move", "mouse-move <x> <y> | \"<window>\" \"<label>\": move the pointer",
                  [](const Args& args) {
                      int x, y;
                      position(args, 0, x, y, "mouse-move");
                      moveMouse(x, y);
                  }});
    registerStep({"click", "click <x> <y> | \"<window>\" \"<label>\" [right]: press and release within one frame",
                  [](const Args& args) {
                      int x, y;
                      position(args, 0, x, y, "click");
                      // In the numeric form the right button needs a third argument of "right",
                      // since only the last argument is checked.
                      const bool right = args.size() > 2 && args.back() == "right";
                      moveMouse(x, y);
                      mouseButton(x, y, xplm_MouseDown, right);
                      mouseButton(x, y, xplm_MouseUp, right);
                  }});
    registerStep({"press", "press <x> <y> | \"<window>\" \"<label>\": press the left button", [](const Args& args) {
                      int x, y;
                      position(args, 0, x, y, "press");
                      moveMouse(x, y);
                      mouseButton(x, y, xplm_MouseDown);
                  }});
    registerStep({"release", "release <x> <y>: release the left button", [](const Args& args) {
                      int x, y;
                      position(args, 0, x, y, "release");
                      mouseButton(x, y, xplm_MouseUp);
                  }});
    registerStep({"drag", "drag <x> <y> <to x> <to y>: press, move over ten frames, release", [](const Args& args) {
                      // Only numeric coordinates are accepted here, unlike the other pointer
                      // steps.
                      if (args.size() != 4) throw std::runtime_error("usage: drag <x> <y> <to x> <to y>");
                      const int x0 = toInt(args[0], "drag x"), y0 = toInt(args[1], "drag y");
                      const int x1 = toInt(args[2], "drag to x"), y1 = toInt(args[3], "drag to y");
                      moveMouse(x0, y0);
                      mouseButton(x0, y0, xplm_MouseDown);
                      for (int step = 1; step <= 10; ++step) {
                          // Integer steps of a tenth. Example: x from 0 to 100 gives 30 at step 3,
                          // with the release queued for frame 11.
                          const int x = x0 + (x1 - x0) * step / 10, y = y0 + (y1 - y0) * step / 10;
                          later(step, [x, y] { mouseButton(x, y, xplm_MouseDrag); });
                      }
                      later(11, [x1, y1] { mouseButton(x1, y1, xplm_MouseUp); });
                  }});
    registerStep({"wheel", "wheel <x> <y> <clicks>: turn the wheel (positive: away from the user)",
                  [](const Args& args) {
                      int x, y;
                      position(args, 0, x, y, "wheel");
                      // One click away from the user when no count is given.
                      turnWheel(x, y, args.size() > 2 ? toInt(args.back(), "wheel clicks") : 1);
                  }});
    registerStep({"type", "type \"<text>\": type into the window with keyboard focus, one key per frame",
                  [](const Args& args) {
                      if (args.size() != 1) throw std::runtime_error("usage: type \"<text>\"");
                      typeText(args[0]);
                  }});
    registerStep({"key", "key <name>|<letter> [shift] [ctrl] [alt]: press and release one key",
                  [](const Args& args) {
                      if (args.empty()) throw std::runtime_error("usage: key <name> [shift] [ctrl] [alt]");
                      int flags = 0;
                      // Every argument after the key must be a known modifier, or the step throws.
                      for (size_t i = 1; i < args.size(); ++i) {
                          if (args[i] == "shift") flags |= xplm_ShiftFlag;
                          else if (args[i] == "ctrl") flags |= xplm_ControlFlag;
                          else if (args[i] == "alt") flags |= xplm_OptionAltFlag;
                          else throw std::runtime_error("key: unknown modifier " + args[i]);
                      }
                      // Named keys are looked up first, so a key name is never taken as a single
                      // letter.
                      for (const NamedKey& named : kKeys)
                          if (args[0] == named.name) return pressKey(named.key, named.virtualKey, flags);
                      // Otherwise the argument must be a single character, lowercase mapped to its
                      // uppercase virtual key.
                      if (args[0].size() != 1) throw std::runtime_error("key: unknown key " + args[0]);
                      const char c = args[0][0];
                      pressKey(c, (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c, flags);
                  }});
    registerStep({"pop-out", "pop-out \"<window>\": pop the window out into a window of its own",
                  [](const Args& args) {
                      Window* window = args.size() == 1 ? findWindowByTitle(args[0]) : nullptr;
                      if (!window) throw std::runtime_error("pop-out: no visible window of that title");
                      // Only the window's mode changes; none of its callbacks are called.
                      window->mode = xplm_WindowPopOut;
                  }});
    registerStep({"pop-in", "pop-in \"<window>\": put a popped-out window back into the simulator",
                  [](const Args& args) {
                      Window* window = args.size() == 1 ? findWindowByTitle(args[0]) : nullptr;
                      if (!window) throw std::runtime_error("pop-in: no visible window of that title");
                      window->mode = xplm_WindowPositionFree;
                  }});
});

}  // namespace
}  // namespace sim
