// The base of the plug-in's panels: two Roboto fonts, translucent floating
// panels dragged by their top strip and collapsed to a title strip, position
// checks against the screens, and closing of popped-out panels.
#pragma once

#include "OrvanImgWindow.h"

struct WindowProperties;

class PanelWidgetBase : public OrvanImWindow {
public:
    PanelWidgetBase(int left, int top, int right, int bottom, XPLMWindowDecoration decoration, bool translucent);

    bool isPositionValid(int left, int top, bool poppedOut) const;
    bool isTranslucent() const { return translucentWindow; }

    // Places a new panel as the saved properties say: centred, popped out when
    // saved so, at the saved rectangle when it is valid; then shows it.
    void place(const WindowProperties& properties);

    struct Rect {
        int left, top, right, bottom;
    };
    // Where a new panel of this size opens before place() moves it: near the
    // screen's top left, with room for the frame when it was popped out.
    static Rect openingRect(const WindowProperties& properties, int width, int height);

protected:
    void configureImguiContext() override;
    void onHide() override;

    // Starts every panel's build; false skips the rest of this frame.
    bool preBuild();
    // What a window's build starts with before it sizes itself: notes a
    // pop-out, keeps the very first frame hidden and follows a drag.
    void startFrame(int& width, int& height);
    // Resizes the window, with a debug log line.
    void resizeTo(int width, int height);
    void testForWindowMove();
    // Copies the window's rectangle into the properties (the frame after
    // popping out keeps the floating one).
    void storePosition(WindowProperties& properties);
    static void ErrorMarker(const char* text);
    static void InfoMarker(const char* text);

    int lastMouseX = 0, lastMouseY = 0;
    bool moveMode = false;
    bool translucentWindow = false;
    int orginalWidth = 0, orginalHeight = 0;
    bool wasPoppedOut = false;
    ImFont* smallFont = nullptr;
};
