/*
 * Implements the plug-in's floating ImGui window. The constructor registers a per-frame flight
 * loop on the window itself. Each pass runs the subclass hook, detects the visible-to-hidden
 * transition for onHide(), carries out a requested deletion and otherwise follows VR. center(),
 * getSize() and setSize() choose between the popped-out (OS), VR and global coordinate calls
 * depending on where the window currently lives. The static helpers draw a help tooltip and load
 * fonts from the simulator's resources folder into the current ImGui context.
 */
#include "OrvanImgWindow.h"

#include <filesystem>

#include "MonitorEvaluator.h"
#include "common/Common.h"
#include "common/Guard.h"

OrvanImWindow::OrvanImWindow(int left, int top, int right, int bottom, XPLMWindowDecoration decoration)
    : ImgWindow(left, top, right, bottom, decoration, xplm_WindowLayerFloatingWindows) {
    XPLMCreateFlightLoop_t params{sizeof(XPLMCreateFlightLoop_t), xplm_FlightLoop_Phase_AfterFlightModel, flightLoop,
                                  this};
    mFlightLoop = XPLMCreateFlightLoop(&params);
    // A -1.0f interval asks for the next flight loop. The loop then keeps itself scheduled by
    // returning -1.0f.
    if (mFlightLoop) XPLMScheduleFlightLoop(mFlightLoop, -1.0f, 1);
}

OrvanImWindow::~OrvanImWindow() {
    if (mFlightLoop) XPLMDestroyFlightLoop(mFlightLoop);
}

float OrvanImWindow::flightLoop(float, float, int, void* refcon) {
    // Returning 0 unschedules the loop, so a halted plug-in stops calling into its windows. -1.0f
    // is given to guarded as its fallback result.
    if (isPluginHalted()) return 0.0f;
    return guarded("window flight loop", -1.0f,
                   [refcon] { return static_cast<OrvanImWindow*>(refcon)->runFlightLoop() ? -1.0f : 0.0f; });
}

bool OrvanImWindow::runFlightLoop() {
    onFlightLoopCall();
    const int visible = GetVisible() ? 1 : 0;
    // mLastVisible starts at -1, so the first pass never counts as a hide. After onHide() the pass
    // returns early, and a pending deletion waits for the next pass.
    if (mLastVisible == 1 && visible == 0) {
        onHide();
        mLastVisible = 0;
        return true;
    }
    if (isDeleteRequested()) {
        // Outside the window's own callbacks, so nothing of it runs afterwards.
        delete this;
        return false;
    }
    mLastVisible = visible;
    if (visible) moveForVR();
    return true;
}

// Starts from the middle of the global screen bounds, where y grows upward. For a 1920×1080 screen
// and an 800×600 window this gives left 560 and top 1080 - 240 = 840. With a known best monitor
// the window is centred horizontally on it and placed 100 below its top.
void OrvanImWindow::center() {
    int screenLeft, screenTop, screenRight, screenBottom;
    XPLMGetScreenBoundsGlobal(&screenLeft, &screenTop, &screenRight, &screenBottom);
    int width, height;
    getSize(width, height);
    int left = screenLeft + (screenRight - screenLeft - width) / 2;
    int top = screenTop - (screenTop - screenBottom - height) / 2;
    const Monitor best = MonitorEvaluator::getBestMonitor();
    if (best.present) {
        left = best.left + (best.right - best.left - width) / 2;
        top = best.top - 100;
    } else {
        // Without a monitor the top is kept below the screen top by 30 plus 35 for a
        // round-rectangle frame; a 1080 top allows at most 1015.
        const int decorationHeight = mDecoration == xplm_WindowDecorationRoundRectangle ? 35 : 0;
        if (top > screenTop - decorationHeight - 30) top = screenTop - decorationHeight - 30;
    }
    XPLMSetWindowGeometry(getWindowID(), left, top, left + width, top - height);
}

// VR reports width and height directly. The other two modes derive them from a rectangle whose y
// grows upward, so height is top minus bottom.
void OrvanImWindow::getSize(int& width, int& height) const {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (XPLMWindowIsPoppedOut(getWindowID())) {
        XPLMGetWindowGeometryOS(getWindowID(), &left, &top, &right, &bottom);
    } else if (XPLMWindowIsInVR(getWindowID())) {
        XPLMGetWindowGeometryVR(getWindowID(), &width, &height);
        return;
    } else {
        XPLMGetWindowGeometry(getWindowID(), &left, &top, &right, &bottom);
    }
    width = right - left;
    height = top - bottom;
}

// Keeps the current left and top in each mode and moves only the right and bottom edges.
void OrvanImWindow::setSize(int width, int height) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (XPLMWindowIsPoppedOut(getWindowID())) {
        XPLMGetWindowGeometryOS(getWindowID(), &left, &top, &right, &bottom);
        XPLMSetWindowGeometryOS(getWindowID(), left, top, left + width, top - height);
    } else if (XPLMWindowIsInVR(getWindowID())) {
        XPLMSetWindowGeometryVR(getWindowID(), width, height);
    } else {
        XPLMGetWindowGeometry(getWindowID(), &left, &top, &right, &bottom);
        XPLMSetWindowGeometry(getWindowID(), left, top, left + width, top - height);
    }
}

void OrvanImWindow::HelpMarker(const char* text) {
    ImGui::TextDisabled("(?)");
    if (!ImGui::IsItemHovered()) return;
    // 0xff2d2d2d is an opaque dark grey in ImGui's packed colour format. It is pushed before the
    // tooltip and popped after it, so the style stack stays balanced.
    ImGui::PushStyleColor(ImGuiCol_PopupBg, 0xff2d2d2d);
    ImGui::BeginTooltip();
    // Tooltip text wraps at 35 times the current font size.
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
    ImGui::PopStyleColor();
}

std::string OrvanImWindow::getXPlaneFontPath(const std::string& fontName) {
    std::string folder = getSystemPathString();
    // A slash is added only when missing. An empty system path gives the relative
    // "Resources/fonts/<name>".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "Resources" + "/" + "fonts" + "/" + fontName;
}

// Fonts go into the atlas of whichever ImGui context is current, so this must run with the
// window's context active.
ImFont* OrvanImWindow::addFont(const std::string& fontName, float size) {
    const std::string path = getXPlaneFontPath(fontName);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        if (ImFont* font = atlas->AddFontFromFileTTF(path.c_str(), size)) return font;
    }
    // The static flag limits the message to the first failure across all calls and fonts. Each
    // failure still adds ImGui's built-in font at the requested pixel size.
    static bool logged = false;
    if (!logged) {
        sLogMsg("Font %s not found, using the built-in font", path.c_str());
        logged = true;
    }
    ImFontConfig config;
    config.SizePixels = size;
    return atlas->AddFontDefault(&config);
}
