/*
 * Shared base for the plug-in's panels, built on OrvanImWindow. Each panel's build calls
 * preBuild() first. For translucent panels that runs startFrame(), which records a pop-out, hides
 * the very first frame and follows a drag on the top strip through testForWindowMove(). It also
 * switches between the collapsed 20-pixel strip and the original size. place() and storePosition()
 * move window rectangles to and from WindowProperties, checking them against the screen or the
 * united OS monitors. Once a panel has been popped out, hiding it deletes it.
 */
#include "PanelWidgetBase.h"

#include <algorithm>

#include "Settings.h"
#include "common/Common.h"

namespace {

// Windows keep this far from the top and bottom screen edges, so their strip stays reachable.
constexpr int kEdgeMargin = 24;
// The strip of a translucent panel that drags it.
constexpr int kDragStrip = 18;

// Starts at all zeros, so the rectangle built by unite() also spans the origin.
struct Bounds {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Receives one callback per OS monitor and widens the rectangle to cover each one; y grows upward,
// so the top takes the maximum.
void unite(int, int left, int top, int right, int bottom, void* refcon) {
    auto* bounds = static_cast<Bounds*>(refcon);
    bounds->left = std::min(bounds->left, left);
    bounds->top = std::max(bounds->top, top);
    bounds->right = std::max(bounds->right, right);
    bounds->bottom = std::min(bounds->bottom, bottom);
}

// A rectangle whose left and top are both 0 counts as never saved.
bool isFloatingSaved(const WindowPosition& position) { return position.left != 0 || position.top != 0; }

}  // namespace

// The original size is kept so that a translucent panel can return to it after being collapsed.
PanelWidgetBase::PanelWidgetBase(int left, int top, int right, int bottom, XPLMWindowDecoration decoration,
                                 bool translucent)
    : OrvanImWindow(left, top, right, bottom, decoration),
      translucentWindow(translucent),
      orginalWidth(right - left),
      orginalHeight(top - bottom) {}

// ImGui treats the first font added as its default, so the 18-pixel font is used for normal text
// and the 13-pixel one is kept as smallFont.
void PanelWidgetBase::configureImguiContext() {
    addFont("Roboto-Regular.ttf", 18.0f);
    smallFont = addFont("Roboto-Regular.ttf", 13.0f);
    if (translucentWindow) {
        // Translucent panels drop the background but keep a title bar and collapse button;
        // preBuild() relies on collapsing them.
        windowFlags |= ImGuiWindowFlags_NoBackground;
        windowFlags &= ~(ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse);
    }
}

void PanelWidgetBase::onHide() {
    // Only panels that have ever been popped out are handed to SafeDelete when hidden. Other
    // panels stay alive while hidden.
    if (wasPoppedOut) SafeDelete();
}

// With the screen top at 1080 and left at 0, a popped-out 400×300 panel opens at {175, 1005, 590,
// 690}. The 15 extra pixels each way leave room for the OS frame.
PanelWidgetBase::Rect PanelWidgetBase::openingRect(const WindowProperties& properties, int width, int height) {
    constexpr int kDefaultLeft = 175, kDefaultBelowTop = 75, kPoppedOutFrame = 15;
    if (properties.poppedOut) {
        width += kPoppedOutFrame;
        height += kPoppedOutFrame;
    }
    int screenLeft, screenTop, screenRight, screenBottom;
    XPLMGetScreenBoundsGlobal(&screenLeft, &screenTop, &screenRight, &screenBottom);
    const int left = screenLeft + kDefaultLeft, top = screenTop - kDefaultBelowTop;
    return {left, top, left + width, top - height};
}

bool PanelWidgetBase::preBuild() {
    // Opaque panels only record a pop-out and always build the frame.
    if (!translucentWindow) {
        if (XPLMWindowIsPoppedOut(getWindowID())) wasPoppedOut = true;
        return true;
    }
    int width, height;
    startFrame(width, height);
    const bool collapsed = ImGui::IsWindowCollapsed();
    // An expanded panel that is still strip-sized gets its original size back. A collapsed panel
    // taller than 100 shrinks to a 20-pixel strip and skips this frame's content.
    if (!collapsed && height <= 99) {
        resizeTo(orginalWidth, orginalHeight);
    } else if (collapsed && height > 100) {
        resizeTo(width, 20);
        return false;
    }
    return true;
}

void PanelWidgetBase::startFrame(int& width, int& height) {
    if (XPLMWindowIsPoppedOut(getWindowID())) wasPoppedOut = true;
    // While stayOpen is false the window is hidden once and stayOpen is set, so only the first
    // frame is hidden.
    if (!stayOpen) {
        SetVisible(false);
        stayOpen = true;
    }
    testForWindowMove();
    getSize(width, height);
}

void PanelWidgetBase::resizeTo(int width, int height) {
    if (getSettings().debugOutput) sLogMsg("Resizing window [%s] to %d:%d", mWindowTitle.c_str(), width, height);
    setSize(width, height);
}

// io.MousePos is relative to the ImGui window with y downward, so a click with y from 0 to 17
// lands on the drag strip. The movement itself is measured in global mouse coordinates.
void PanelWidgetBase::testForWindowMove() {
    if (!translucentWindow) return;
    const ImGuiIO& io = ImGui::GetIO();
    int mouseX, mouseY;
    XPLMGetMouseLocationGlobal(&mouseX, &mouseY);
    if (!moveMode) {
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && io.MousePos.y >= 0 && io.MousePos.y < kDragStrip) {
            moveMode = true;
            lastMouseX = mouseX;
            lastMouseY = mouseY;
            XPLMBringWindowToFront(getWindowID());
        }
        return;
    }
    // Releasing the left button ends the drag; a new one needs a fresh click on the strip.
    if (!io.MouseDown[ImGuiMouseButton_Left]) {
        moveMode = false;
        return;
    }
    const int dx = mouseX - lastMouseX, dy = mouseY - lastMouseY;
    if (dx == 0 && dy == 0) return;
    int left, top, right, bottom, screenLeft, screenTop, screenRight, screenBottom;
    XPLMGetWindowGeometry(getWindowID(), &left, &top, &right, &bottom);
    XPLMGetScreenBoundsGlobal(&screenLeft, &screenTop, &screenRight, &screenBottom);
    // The move stops at the screen's sides and 24 px short of its top and bottom.
    const int moveX = std::clamp(dx, screenLeft - left, std::max(screenLeft - left, screenRight - right));
    const int highestTop = screenTop - kEdgeMargin - 1, lowestTop = screenBottom + kEdgeMargin + 1;
    // Including 0 in the range means a window already outside the band is never pushed further
    // out. With a screen top of 1080 the highest top is 1055, so top 1050 with dy 20 moves only 5.
    const int moveY = std::clamp(dy, std::min(0, lowestTop - top), std::max(0, highestTop - top));
    if (moveX != 0 || moveY != 0)
        XPLMSetWindowGeometry(getWindowID(), left + moveX, top + moveY, right + moveX, bottom + moveY);
    // The last mouse position updates even when the move was clamped, so the window does not catch
    // up when the mouse comes back.
    lastMouseX = mouseX;
    lastMouseY = mouseY;
}

bool PanelWidgetBase::isPositionValid(int left, int top, bool poppedOut) const {
    Bounds bounds;
    // Popped-out windows are checked against the union of all OS monitors, floating ones against
    // the simulator's global screen.
    if (poppedOut) {
        XPLMGetAllMonitorBoundsOS(unite, &bounds);
    } else {
        XPLMGetScreenBoundsGlobal(&bounds.left, &bounds.top, &bounds.right, &bounds.bottom);
    }
    // With bounds 0..1920 by 0..1080, left 0 with top 1055 is valid, while top 1056 or left 1896
    // is not.
    return left >= bounds.left && top < bounds.top - kEdgeMargin && left + kEdgeMargin < bounds.right &&
           top > bounds.bottom + kEdgeMargin;
}

void PanelWidgetBase::place(const WindowProperties& properties) {
    // Centring first means an unsaved or rejected rectangle still leaves the panel centred.
    center();
    if (properties.poppedOut) {
        // The window is switched to pop-out mode before its OS rectangle is applied.
        XPLMSetWindowPositioningMode(getWindowID(), xplm_WindowPopOut, -1);
        const WindowPosition& saved = properties.poppedOutPosition;
        if (isFloatingSaved(saved) && isPositionValid(saved.left, saved.top, true))
            XPLMSetWindowGeometryOS(getWindowID(), saved.left, saved.top, saved.right, saved.bottom);
    } else {
        const WindowPosition& saved = properties.floatingPosition;
        if (isFloatingSaved(saved) && isPositionValid(saved.left, saved.top, false))
            XPLMSetWindowGeometry(getWindowID(), saved.left, saved.top, saved.right, saved.bottom);
    }
    SetVisible(true);
}

void PanelWidgetBase::storePosition(WindowProperties& properties) {
    // The rectangle goes to the field for the window's current mode, in that mode's coordinates.
    const bool poppedOut = XPLMWindowIsPoppedOut(getWindowID()) != 0;
    WindowPosition& target = poppedOut ? properties.poppedOutPosition : properties.floatingPosition;
    // Right after popping out, the floating rectangle still describes the old window.
    if (!poppedOut && wasPoppedOut) return;
    if (poppedOut)
        XPLMGetWindowGeometryOS(getWindowID(), &target.left, &target.top, &target.right, &target.bottom);
    else
        XPLMGetWindowGeometry(getWindowID(), &target.left, &target.top, &target.right, &target.bottom);
}

void PanelWidgetBase::ErrorMarker(const char* text) {
    ImGui::TextColored(ImVec4(1, 0.3f, 0.3f, 1), "(!ERROR)");
    // Passing the text through "%s" prints any percent signs in it literally.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

void PanelWidgetBase::InfoMarker(const char* text) {
    ImGui::TextColored(ImVec4(0.4f, 0.8f, 1, 1), "(!INFO)");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}
