/*
 * Each box starts as a 100 px square near the top left of the screen, then on its first frame
 * resizes around its own centre to fit its text. Every box enters gOpenBoxes at construction and
 * leaves it at destruction, so the list always holds exactly the live boxes, and UiManager uses it
 * to close any boxes still open at stop. Ok, Cancel and hiding the window all end in SafeDelete;
 * only Ok runs the action.
 */
#include "MsgBoxWidget.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<MsgBoxWidget*> gOpenBoxes;
constexpr int kDefaultLeft = 175, kDefaultBelowTop = 75, kDefaultSize = 100;
constexpr int kMinimumWidth = 200;
}  // namespace

MsgBoxWidget* MsgBoxWidget::create(const std::string& title, const std::string& message,
                                   std::function<void()> okFunction) {
    auto* box = new MsgBoxWidget(title, message, std::move(okFunction));
    box->init();
    box->SetVisible(true);
    box->center();
    return box;
}

const std::vector<MsgBoxWidget*>& MsgBoxWidget::openBoxes() { return gOpenBoxes; }

static int screenTop() {
    int left, top, right, bottom;
    XPLMGetScreenBoundsGlobal(&left, &top, &right, &bottom);
    return top;
}

static int screenLeft() {
    int left, top, right, bottom;
    XPLMGetScreenBoundsGlobal(&left, &top, &right, &bottom);
    return left;
}

// Y grows upward, so the bottom is the top minus 100: with screen bounds starting at (0, 1080),
// the box spans left 175, top 1005, right 275 and bottom 905.
MsgBoxWidget::MsgBoxWidget(const std::string& title, const std::string& message, std::function<void()> okFunction)
    : OrvanImWindow(screenLeft() + kDefaultLeft, screenTop() - kDefaultBelowTop,
                    screenLeft() + kDefaultLeft + kDefaultSize, screenTop() - kDefaultBelowTop - kDefaultSize,
                    xplm_WindowDecorationRoundRectangle),
      m_message(message),
      m_MsgBox_f(std::move(okFunction)) {
    SetWindowTitle(title);
    gOpenBoxes.push_back(this);
}

// Removing itself from the list lets the delete-the-front loop in UiManager::removeInstance
// finish.
MsgBoxWidget::~MsgBoxWidget() { gOpenBoxes.erase(std::remove(gOpenBoxes.begin(), gOpenBoxes.end(), this), gOpenBoxes.end()); }

void MsgBoxWidget::configureImguiContext() { addFont("Roboto-Regular.ttf", 14.0f); }

void MsgBoxWidget::buildInterface() {
    if (firstTime) {
        firstTime = false;
        // Text size can be measured only inside a frame, which is why sizing waits for the first
        // buildInterface.
        const ImVec2 text = ImGui::CalcTextSize(m_message.c_str());
        int left, top, right, bottom;
        XPLMGetWindowGeometry(getWindowID(), &left, &top, &right, &bottom);
        // Never narrower than the buttons, which start 75 px left of the middle.
        const int width = std::max(static_cast<int>(text.x) + 20, kMinimumWidth);
        const int height = static_cast<int>(text.y) + 100;
        const int centreX = (left + right) / 2, centreY = (top + bottom) / 2;
        // Keeps the centre fixed. For example, text 300 x 40 with centre (500, 400) gives width
        // 320 and height 140, so left 340, top 470, right 660 and bottom 330.
        XPLMSetWindowGeometry(getWindowID(), centreX - width / 2, centreY + height / 2, centreX - width / 2 + width,
                              centreY + height / 2 - height);
    }
    ImGui::NewLine();
    ImGui::TextUnformatted(m_message.c_str());
    ImGui::NewLine();
    ImGui::NewLine();
    const float middle = ImGui::GetWindowWidth() / 2;
    if (!m_MsgBox_f) {
        // A single Ok button starts at the middle of the window.
        ImGui::SetCursorPosX(middle);
        if (ImGui::Button("Ok")) SafeDelete();
        return;
    }
    ImGui::SetCursorPosX(middle - 75);
    if (ImGui::Button("Cancel")) SafeDelete();
    ImGui::SameLine();
    if (ImGui::Button("Ok")) {
        // Once only, however many frames pass before the box is gone.
        std::function<void()> action;
        // Swapping leaves the member empty, so a later frame cannot run the action again.
        action.swap(m_MsgBox_f);
        SafeDelete();
        // The local copy is used, so the call does not touch the member after SafeDelete.
        if (action) action();
    }
}

// Closing the window counts as Cancel: the box goes away without running the action.
void MsgBoxWidget::onHide() { SafeDelete(); }
