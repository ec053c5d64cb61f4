// A simulator window whose content is one Dear ImGui context, drawn by the
// simulator's draw callback and fed by its mouse and keyboard callbacks.
#pragma once

#include <imgui/imgui.h>

#include <deque>
#include <string>

#include "host/XplmDisplay.h"

class ImgWindow {
public:
    // Takes the initial geometry in boxels with top above bottom; the window starts hidden.
    ImgWindow(int left, int top, int right, int bottom, XPLMWindowDecoration decoration,
              XPLMWindowLayer layer);
    virtual ~ImgWindow();
    ImgWindow(const ImgWindow&) = delete;
    ImgWindow& operator=(const ImgWindow&) = delete;

    // Creates the ImGui context; called once right after construction.
    void init();

    virtual void SafeDelete();
    virtual void SetVisible(bool visible);
    bool GetVisible() const;
    void SetWindowTitle(const std::string& title);
    XPLMWindowID getWindowID() const { return mWindowID; }
    ImGuiContext* getContext() const { return mImGuiContext; }
    // SetVisible calls it; calling it elsewhere follows VR changes while visibility stays the
    // same.
    void moveForVR();
    bool isDeleteRequested() const { return mSelfDestruct; }
    const std::string& getWindowTitle() const { return mWindowTitle; }

    // One frame of the interface without drawing it: what a draw callback
    // does before its GL submission.
    ImDrawData* buildFrame();

protected:
    // Runs inside init with the new context current, before the default font check.
    virtual void configureImguiContext() {}
    // Called between Begin and End of the window-filling ImGui window. If it throws, the frame is
    // recovered and the exception goes on to the guard.
    virtual void buildInterface() = 0;
    // Returning false keeps the window hidden.
    virtual bool onShow() { return true; }

    // Flags for the single full-window ImGui window; a subclass may change them before a frame.
    ImGuiWindowFlags windowFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse;
    // Passed to Begin as its open flag.
    bool stayOpen = true;
    // When true the window never takes keyboard focus, though it still gives focus back.
    bool noKeyboardFocus = false;
    bool mIsInVR = false;
    int mTop = 0, mBottom = 0, mLeft = 0, mRight = 0;
    // Desktop geometry saved on entering VR and restored on leaving.
    int mLastTop = 0, mLastBottom = 0, mLastLeft = 0, mLastRight = 0;
    XPLMWindowDecoration mDecoration;
    XPLMWindowLayer mPreferredLayer;
    std::string mWindowTitle;

private:
    struct KeyPress {
        char key;
        XPLMKeyFlags flags;
        char virtualKey;
    };

    static void drawCallback(XPLMWindowID id, void* refcon);
    static int mouseClickCallback(XPLMWindowID id, int x, int y, XPLMMouseStatus status, void* refcon);
    static int rightClickCallback(XPLMWindowID id, int x, int y, XPLMMouseStatus status, void* refcon);
    static void keyCallback(XPLMWindowID id, char key, XPLMKeyFlags flags, char virtualKey, void* refcon,
                            int losingFocus);
    static XPLMCursorStatus cursorCallback(XPLMWindowID id, int x, int y, void* refcon);
    static int wheelCallback(XPLMWindowID id, int x, int y, int wheel, int clicks, void* refcon);

    void draw();
    int handleMouse(int x, int y, XPLMMouseStatus status, int button);
    void bindFontTexture();
    void applyKeyPress();
    void updateKeyboardFocus();
    void translateToImGui(int x, int y, float& outX, float& outY) const;

    XPLMWindowID mWindowID = nullptr;
    ImGuiContext* mImGuiContext = nullptr;
    int mFontTexture = 0;
    // Defers the font upload to the first draw, where the simulator's GL context is current.
    bool mFirstRender = true;
    bool mSelfDestruct = false;
    // Button that draw releases after its next frame, or -1 when none is pending.
    int mPendingMouseUp = -1;
    // Presses from keyCallback, consumed at most one per draw.
    std::deque<KeyPress> mKeyQueue;
};
