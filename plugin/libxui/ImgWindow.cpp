/*
 * Bridges a simulator window to one Dear ImGui context. The constructor registers static callbacks
 * with the object as refcon, and init creates and configures the context. Each draw callback
 * builds one ImGui frame and submits its draw lists through fixed-function OpenGL, with scissor
 * rectangles mapped to framebuffer pixels. Mouse and key callbacks only record input, as mouse
 * state in ImGuiIO or presses in a queue, and the next draw consumes it. Every callback's work
 * runs inside guarded. Entry points that touch ImGuiIO first make this window's context current,
 * because ImGui keeps one global current context.
 */
#include "ImgWindow.h"

#include <GL/gl.h>
#include <imgui/imgui_freetype.h>
#include <imgui/imgui_internal.h>

#include <cstdint>
#include <cstring>

#include "Settings.h"
#include "WidgetProbe.h"
#include "common/Common.h"
#include "common/Guard.h"
#include "host/XplmData.h"
#include "host/XplmGraphics.h"

namespace {

// Looked up again by each new window: cheap, and never stale after the host's table changed.
struct ViewRefs {
    XPLMDataRef vrEnabled = nullptr;
    XPLMDataRef modelview = nullptr;
    XPLMDataRef viewport = nullptr;
    XPLMDataRef projection = nullptr;
    // Fed to io.DeltaTime only when it reads positive.
    XPLMDataRef frameRatePeriod = nullptr;
};
// Shared by all windows and overwritten by each init. A null entry makes its reader fall back: VR
// counts as off, the scissor mapping passes coordinates through, and DeltaTime keeps its previous
// value.
ViewRefs gRefs;

void lookUpViewRefs() {
    gRefs.vrEnabled = XPLMFindDataRef("sim/graphics/VR/enabled");
    gRefs.modelview = XPLMFindDataRef("sim/graphics/view/modelview_matrix");
    gRefs.viewport = XPLMFindDataRef("sim/graphics/view/viewport");
    gRefs.projection = XPLMFindDataRef("sim/graphics/view/projection_matrix");
    gRefs.frameRatePeriod = XPLMFindDataRef("sim/operation/misc/frame_rate_period");
}

bool vrEnabled() { return gRefs.vrEnabled && XPLMGetDatai(gRefs.vrEnabled) != 0; }

// Boxels to the framebuffer's pixels through the simulator's current view,
// which is what glScissor needs (they differ on scaled and HiDPI screens).
struct BoxelToPixel {
    // Projection times modelview, column-major as OpenGL stores matrices.
    float mvp[16] = {};
    int viewport[4] = {};
    bool valid = false;

    // Reads the matrices fresh on each draw. A failed read or an empty viewport leaves valid
    // false, and apply then passes coordinates through unchanged.
    BoxelToPixel() {
        float modelview[16] = {}, projection[16] = {};
        if (!gRefs.modelview || !gRefs.projection || !gRefs.viewport) return;
        if (XPLMGetDatavf(gRefs.modelview, modelview, 0, 16) != 16 ||
            XPLMGetDatavf(gRefs.projection, projection, 0, 16) != 16 ||
            XPLMGetDatavi(gRefs.viewport, viewport, 0, 4) != 4)
            return;
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row) {
                float sum = 0;
                // Element (row, column) of P·M is the sum over k of P[row,k]·M[k,column], with
                // [r,c] stored at c*4+r.
                for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * modelview[column * 4 + k];
                mvp[column * 4 + row] = sum;
            }
        valid = viewport[2] > 0 && viewport[3] > 0;
    }

    // Only x, y and w are needed, since boxels are 2D with z 0. Dividing by w and mapping into the
    // viewport gives pixels. Example: with an identity mvp and viewport {0,0,800,600}, boxel (0.5,
    // 0) gives x = (0.5+1)*0.5*800 = 600 and y = (0+1)*0.5*600 = 300.
    void apply(float x, float y, float& outX, float& outY) const {
        if (!valid) {
            outX = x;
            outY = y;
            return;
        }
        const float clipX = mvp[0] * x + mvp[4] * y + mvp[12];
        const float clipY = mvp[1] * x + mvp[5] * y + mvp[13];
        const float clipW = mvp[3] * x + mvp[7] * y + mvp[15];
        // A zero w would divide by zero; using 1 keeps the point finite.
        const float w = clipW != 0 ? clipW : 1.0f;
        outX = static_cast<float>(viewport[0]) + (clipX / w + 1.0f) * 0.5f * static_cast<float>(viewport[2]);
        outY = static_cast<float>(viewport[1]) + (clipY / w + 1.0f) * 0.5f * static_cast<float>(viewport[3]);
    }
};

// The simulator's virtual key codes of ImGui's navigation and editing keys.
constexpr struct {
    ImGuiKey key;
    int virtualKey;
} kKeyMap[] = {
    {ImGuiKey_Tab, 9},        {ImGuiKey_LeftArrow, 37}, {ImGuiKey_RightArrow, 39}, {ImGuiKey_UpArrow, 38},
    {ImGuiKey_DownArrow, 40}, {ImGuiKey_PageUp, 33},    {ImGuiKey_PageDown, 34},   {ImGuiKey_Home, 36},
    {ImGuiKey_End, 35},       {ImGuiKey_Insert, 45},    {ImGuiKey_Delete, 46},     {ImGuiKey_Backspace, 8},
    {ImGuiKey_Space, 32},     {ImGuiKey_Enter, 13},     {ImGuiKey_Escape, 27},     {ImGuiKey_KeyPadEnter, 187},
    {ImGuiKey_A, 65},         {ImGuiKey_C, 67},         {ImGuiKey_V, 86},          {ImGuiKey_X, 88},
    {ImGuiKey_Y, 89},         {ImGuiKey_Z, 90},
};

}  // namespace

// Registers the window with this object as refcon, so the static callbacks can reach it. init must
// run before the window is first shown, because draw uses the context that init creates.
ImgWindow::ImgWindow(int left, int top, int right, int bottom, XPLMWindowDecoration decoration,
                     XPLMWindowLayer layer)
    : mTop(top), mBottom(bottom), mLeft(left), mRight(right), mDecoration(decoration), mPreferredLayer(layer) {
    XPLMCreateWindow_t params{};
    params.structSize = sizeof(params);
    params.left = left;
    params.top = top;
    params.right = right;
    params.bottom = bottom;
    // Created hidden; SetVisible shows it once onShow agrees.
    params.visible = 0;
    params.drawWindowFunc = drawCallback;
    params.handleMouseClickFunc = mouseClickCallback;
    params.handleKeyFunc = keyCallback;
    params.handleCursorFunc = cursorCallback;
    params.handleMouseWheelFunc = wheelCallback;
    params.refcon = this;
    params.decorateAsFloatingWindow = decoration;
    params.layer = layer;
    params.handleRightClickFunc = rightClickCallback;
    mWindowID = XPLMCreateWindowEx(&params);
}

// The simulator window is destroyed before the texture and context its callbacks use. The probe
// forgets the context before ImGui frees it.
ImgWindow::~ImgWindow() {
    if (mWindowID) XPLMDestroyWindow(mWindowID);
    if (mFontTexture) {
        const GLuint texture = static_cast<GLuint>(mFontTexture);
        glDeleteTextures(1, &texture);
    }
    if (mImGuiContext) {
        forgetProbedContext(mImGuiContext);
        ImGui::DestroyContext(mImGuiContext);
    }
}

// lookUpViewRefs refreshes the dataref table shared by every window. The KeyMap entries let ImGui
// find its navigation keys in KeysDown at the simulator's virtual key codes, which applyKeyPress
// sets.
void ImgWindow::init() {
    lookUpViewRefs();
    mImGuiContext = ImGui::CreateContext();
    ImGui::SetCurrentContext(mImGuiContext);
    ImGuiIO& io = ImGui::GetIO();
    // Window state lives in Quillon.ini, never in an imgui.ini in the simulator's folder.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    for (const auto& entry : kKeyMap) io.KeyMap[entry.key] = entry.virtualKey;
    ImGui::GetStyle().WindowRounding = 0;
    mImGuiContext->TestEngineHookItems = isWidgetProbeOn();
    // Subclasses add fonts and style here with the new context current; the default font is added
    // only if they added none.
    configureImguiContext();
    if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
}

// Only sets the flag read by isDeleteRequested; nothing is destroyed here.
void ImgWindow::SafeDelete() { mSelfDestruct = true; }

// Checks VR on every call, even when visibility stays the same. onShow can veto showing, while
// hiding needs no approval.
void ImgWindow::SetVisible(bool visible) {
    moveForVR();
    if (visible == GetVisible()) return;
    if (visible && !onShow()) return;
    XPLMSetWindowIsVisible(mWindowID, visible ? 1 : 0);
}

bool ImgWindow::GetVisible() const { return mWindowID && XPLMGetWindowIsVisible(mWindowID) != 0; }

void ImgWindow::SetWindowTitle(const std::string& title) {
    mWindowTitle = title;
    XPLMSetWindowTitle(mWindowID, title.c_str());
}

// Entering VR saves the desktop geometry and leaving restores it. mIsInVR makes each transition
// happen once, however often this runs.
void ImgWindow::moveForVR() {
    const bool vr = vrEnabled();
    if (vr && !mIsInVR) {
        XPLMGetWindowGeometry(mWindowID, &mLastLeft, &mLastTop, &mLastRight, &mLastBottom);
        XPLMSetWindowPositioningMode(mWindowID, xplm_WindowVR, -1);
        mIsInVR = true;
        if (getSettings().debugOutput) sLogMsg("Moving Window [%s] to VR Mode", mWindowTitle.c_str());
    } else if (!vr && mIsInVR) {
        XPLMSetWindowPositioningMode(mWindowID, xplm_WindowPositionFree, -1);
        XPLMSetWindowGeometry(mWindowID, mLastLeft, mLastTop, mLastRight, mLastBottom);
        mIsInVR = false;
        if (getSettings().debugOutput) sLogMsg("Moving Window [%s] out of VR Mode", mWindowTitle.c_str());
    }
}

// Runs on the first draw, inside the simulator's GL context. ForceAutoHint is set before
// GetTexDataAsRGBA32 builds the atlas. The texture number is stored in the atlas, so draw commands
// for glyphs bind it.
void ImgWindow::bindFontTexture() {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->FontBuilderFlags |= ImGuiFreeTypeBuilderFlags_ForceAutoHint;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    XPLMGenerateTextureNumbers(&mFontTexture, 1);
    XPLMBindTexture2d(mFontTexture, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Rows are read tightly packed, whatever an earlier GL user left in UNPACK_ROW_LENGTH.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(mFontTexture)));
    // The pixels are on the GPU now.
    io.Fonts->ClearTexData();
}

// Takes at most one queued press per frame, so a burst of typing spreads over successive frames
// and ImGui sees each down and up state. A press is dropped without effect when ImGui does not
// want the keyboard.
void ImgWindow::applyKeyPress() {
    if (mKeyQueue.empty()) return;
    const KeyPress press = mKeyQueue.front();
    mKeyQueue.pop_front();
    ImGuiIO& io = ImGui::GetIO();
    if (!io.WantCaptureKeyboard) return;
    // The virtual key indexes KeysDown, which kKeyMap ties to ImGui keys; the unsigned char cast
    // keeps it within 0..255.
    const auto virtualKey = static_cast<unsigned char>(press.virtualKey);
    const bool down = (press.flags & xplm_UpFlag) == 0;
    io.KeysDown[virtualKey] = down;
    io.KeyShift = (press.flags & xplm_ShiftFlag) != 0;
    io.KeyAlt = (press.flags & xplm_OptionAltFlag) != 0;
    io.KeyCtrl = (press.flags & xplm_ControlFlag) != 0;
    const auto key = static_cast<unsigned char>(press.key);
    // Only printable characters on a key down without Ctrl or Alt become text. 'a' (97) adds 'a',
    // while Ctrl+C only sets KeysDown and KeyCtrl for the copy shortcut.
    if (down && !io.KeyCtrl && !io.KeyAlt && key >= 32 && key != 127) io.AddInputCharacter(key);
}

// Takes the simulator's keyboard focus when ImGui wants typing, unless noKeyboardFocus is set, and
// gives focus back when ImGui no longer wants it. On release every KeysDown entry is cleared,
// since key releases stop reaching this window.
void ImgWindow::updateKeyboardFocus() {
    const ImGuiIO& io = ImGui::GetIO();
    const bool hasFocus = XPLMHasKeyboardFocus(mWindowID) != 0;
    if (io.WantCaptureKeyboard && !hasFocus && !noKeyboardFocus) {
        XPLMTakeKeyboardFocus(mWindowID);
    } else if (!io.WantCaptureKeyboard && hasFocus) {
        XPLMTakeKeyboardFocus(nullptr);
        ImGuiIO& writable = ImGui::GetIO();
        memset(writable.KeysDown, 0, sizeof(writable.KeysDown));
    }
}

// Reads the window's geometry in boxels every frame, so DisplaySize follows moves and resizes.
// Example: left 100, right 500, top 700 and bottom 400 give a 400 by 300 display. With a
// framebuffer scale of 1 the draw lists stay in boxels.
ImDrawData* ImgWindow::buildFrame() {
    ImGui::SetCurrentContext(mImGuiContext);
    ImGuiIO& io = ImGui::GetIO();
    XPLMGetWindowGeometry(mWindowID, &mLeft, &mTop, &mRight, &mBottom);
    const float period = gRefs.frameRatePeriod ? XPLMGetDataf(gRefs.frameRatePeriod) : 0.0f;
    // Without a positive period, ImGui keeps its previous DeltaTime.
    if (period > 0) io.DeltaTime = period;
    io.DisplaySize = ImVec2(static_cast<float>(mRight - mLeft), static_cast<float>(mTop - mBottom));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    ImGui::NewFrame();
    try {
        // The single ImGui window fills the whole simulator window from its origin.
        ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
        ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
        ImGui::Begin(mWindowTitle.c_str(), &stayOpen, windowFlags);
        buildInterface();
        ImGui::End();
        ImGui::Render();
    } catch (...) {
        // Close what the failed build left open, so the next frame starts clean.
        ImGui::ErrorCheckEndFrameRecover(nullptr);
        ImGui::EndFrame();
        // Rethrown so that the guard in drawCallback logs it and counts the failure.
        throw;
    }
    // Reached only when the frame rendered.
    publishProbedItems(mImGuiContext, mWindowTitle, mLeft, mTop);
    return ImGui::GetDrawData();
}

// Order matters. The font texture exists before the first frame uses it. The queued key goes in
// before NewFrame, so this frame sees it. Focus is updated after the build, from this frame's
// WantCaptureKeyboard.
void ImgWindow::draw() {
    ImGui::SetCurrentContext(mImGuiContext);
    if (mFirstRender) {
        bindFontTexture();
        mFirstRender = false;
    }
    applyKeyPress();
    ImDrawData* drawData = buildFrame();
    updateKeyboardFocus();

    // Built from the view in effect during this draw callback.
    const BoxelToPixel toPixels;
    // No fog or lighting, one texture unit, alpha test and blending on, depth test and depth write
    // off.
    XPLMSetGraphicsState(0, 1, 0, 1, 1, 0, 0);
    // Client and server state are pushed so that the pops after the loop restore the simulator's
    // own GL state.
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glPushAttrib(GL_ENABLE_BIT | GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // ImGui's y grows downwards from the window's top-left corner.
    glTranslatef(static_cast<float>(mLeft), static_cast<float>(mTop), 0.0f);
    glScalef(1.0f, -1.0f, 1.0f);
    for (int n = 0; n < drawData->CmdListsCount; ++n) {
        const ImDrawList* list = drawData->CmdLists[n];
        const auto* vertices = reinterpret_cast<const char*>(list->VtxBuffer.Data);
        glVertexPointer(2, GL_FLOAT, sizeof(ImDrawVert), vertices + offsetof(ImDrawVert, pos));
        glTexCoordPointer(2, GL_FLOAT, sizeof(ImDrawVert), vertices + offsetof(ImDrawVert, uv));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ImDrawVert), vertices + offsetof(ImDrawVert, col));
        for (const ImDrawCmd& command : list->CmdBuffer) {
            // Callback commands draw themselves and take no clip rectangle.
            if (command.UserCallback) {
                command.UserCallback(list, &command);
                continue;
            }
            float x0, y0, x1, y1;
            // The clip rectangle is in ImGui's top-down window coordinates. (x0, y0) is its
            // bottom-left corner in boxels and (x1, y1) its top-right, both then mapped to pixels.
            // Example: top 700, ClipRect.y 10 and ClipRect.w 50 give boxel y0 650 and y1 690.
            toPixels.apply(static_cast<float>(mLeft) + command.ClipRect.x, static_cast<float>(mTop) - command.ClipRect.w,
                           x0, y0);
            toPixels.apply(static_cast<float>(mLeft) + command.ClipRect.z, static_cast<float>(mTop) - command.ClipRect.y,
                           x1, y1);
            // A clip rectangle with no area, or one that maps inverted, draws nothing.
            if (x1 <= x0 || y1 <= y0) continue;
            // Width and height are rounded to the nearest pixel; the origin is truncated.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(x1 - x0 + 0.5f),
                      static_cast<GLsizei>(y1 - y0 + 0.5f));
            // TextureId carries a simulator texture number, the way bindFontTexture stores it.
            XPLMBindTexture2d(static_cast<int>(reinterpret_cast<intptr_t>(command.TextureId)), 0);
            // The index type follows the size of ImDrawIdx; indices are read from the client-side
            // buffer at this command's offset.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           list->IdxBuffer.Data + command.IdxOffset);
        }
    }
    glPopMatrix();
    glPopAttrib();
    glPopClientAttrib();

    // A release comes after the frame that saw the press, however short the click.
    if (mPendingMouseUp >= 0) {
        ImGui::GetIO().MouseDown[mPendingMouseUp] = false;
        mPendingMouseUp = -1;
    }
}

// Simulator y grows upward, ImGui's downward from the window top. With left 100 and top 700, the
// point (150, 650) becomes (50, 50).
void ImgWindow::translateToImGui(int x, int y, float& outX, float& outY) const {
    outX = static_cast<float>(x - mLeft);
    outY = static_cast<float>(mTop - y);
}

// Press and drag set the button down at once. A release waits for the end of the next draw, so
// ImGui sees the button down for at least one frame. Button 0 comes from left clicks, 1 from right
// clicks.
int ImgWindow::handleMouse(int x, int y, XPLMMouseStatus status, int button) {
    ImGui::SetCurrentContext(mImGuiContext);
    ImGuiIO& io = ImGui::GetIO();
    float imX, imY;
    translateToImGui(x, y, imX, imY);
    io.MousePos = ImVec2(imX, imY);
    if (status == xplm_MouseDown || status == xplm_MouseDrag) {
        io.MouseDown[button] = true;
    } else if (status == xplm_MouseUp) {
        mPendingMouseUp = button;
    }
    return 1;
}

// refcon is the ImgWindow registered in the constructor.
void ImgWindow::drawCallback(XPLMWindowID, void* refcon) {
    guardedVoid("window drawing", [refcon] { static_cast<ImgWindow*>(refcon)->draw(); });
}

int ImgWindow::mouseClickCallback(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* refcon) {
    // If the handler throws, 1 is still returned.
    return guarded("window mouse", 1, [&] { return static_cast<ImgWindow*>(refcon)->handleMouse(x, y, status, 0); });
}

int ImgWindow::rightClickCallback(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* refcon) {
    return guarded("window mouse", 1, [&] { return static_cast<ImgWindow*>(refcon)->handleMouse(x, y, status, 1); });
}

void ImgWindow::keyCallback(XPLMWindowID, char key, XPLMKeyFlags flags, char virtualKey, void* refcon,
                            int losingFocus) {
    // A focus-loss call carries no key press and is ignored.
    if (losingFocus) return;
    // Only queues the press; draw applies it later with the window's context current.
    guardedVoid("window keyboard",
                [&] { static_cast<ImgWindow*>(refcon)->mKeyQueue.push_back({key, flags, virtualKey}); });
}

XPLMCursorStatus ImgWindow::cursorCallback(XPLMWindowID, int x, int y, void* refcon) {
    // Records only the hover position, so ImGui can react to the cursor without a click; the
    // simulator's default cursor is kept.
    return guarded("window cursor", static_cast<XPLMCursorStatus>(xplm_CursorDefault), [&] {
        auto* window = static_cast<ImgWindow*>(refcon);
        ImGui::SetCurrentContext(window->mImGuiContext);
        float imX, imY;
        window->translateToImGui(x, y, imX, imY);
        ImGui::GetIO().MousePos = ImVec2(imX, imY);
        return static_cast<XPLMCursorStatus>(xplm_CursorDefault);
    });
}

int ImgWindow::wheelCallback(XPLMWindowID, int x, int y, int wheel, int clicks, void* refcon) {
    return guarded("window wheel", 1, [&] {
        auto* window = static_cast<ImgWindow*>(refcon);
        ImGui::SetCurrentContext(window->mImGuiContext);
        ImGuiIO& io = ImGui::GetIO();
        float imX, imY;
        window->translateToImGui(x, y, imX, imY);
        io.MousePos = ImVec2(imX, imY);
        // Wheel 0 scrolls vertically and any other wheel horizontally; clicks add up until the
        // next frame reads them.
        if (wheel == 0)
            io.MouseWheel += static_cast<float>(clicks);
        else
            io.MouseWheelH += static_cast<float>(clicks);
        return 1;
    });
}
