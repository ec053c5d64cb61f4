/*
 * Drives OrvanImWindow through a simulated host to check that ImGui misuse inside a frame is
 * caught and logged without ending the window, and that untitled windows, text input with keyboard
 * focus and the mouse wheel work. TestWindow hands each frame's interface to a callback, so every
 * test places its widgets and its mistakes in a lambda. The fixture counts logged drawing errors,
 * while runFrames, click and the sim input calls push events and frames through the window between
 * the checks.
 */
#include <functional>
#include <string>

#include "WindowFixture.h"
#include "libxui/OrvanImgWindow.h"
#include <imgui/imgui_stdlib.h>
#include "common/Guard.h"

namespace {

// A window whose interface the test writes.
class TestWindow : public OrvanImWindow {
public:
    // m_Build is filled in the initializer list, so the callback is already in place when the body
    // calls init().
    TestWindow(const std::string& title, std::function<void()> build)
        : OrvanImWindow(100, 900, 500, 500, xplm_WindowDecorationRoundRectangle), m_Build(std::move(build)) {
        SetWindowTitle(title);
        init();
        SetVisible(true);
    }

protected:
    void configureImguiContext() override { addFont("Roboto-Regular.ttf", 18.0f); }
    void buildInterface() override { m_Build(); }

private:
    std::function<void()> m_Build;
};

class ImGuiWindow : public WindowTest {
protected:
    // Counts only log lines that begin with the ImGui check prefix; rfind at position 0 is a
    // starts-with test, so the same words later in a line do not count.
    int errorLines() const {
        int count = 0;
        for (const auto& message : logMessages())
            if (message.rfind("Error in window drawing: ImGui check failed", 0) == 0) ++count;
        return count;
    }
};

TEST_F(ImGuiWindow, AMisusedWidgetIsLoggedAndTheNextFrameDrawsAgain) {
    struct Case {
        const char* misuse;
        std::function<void()> wrong;
    } cases[] = {
        {"a colour popped that was never pushed", [] { ImGui::PopStyleColor(); }},
        {"a child ended that never began", [] { ImGui::EndChild(); }},
        {"a child begun and never ended", [] { ImGui::BeginChild("open"); }},
        {"an id popped that was never pushed", [] { ImGui::PopID(); }},
    };
    for (const Case& c : cases) {
        sim::Sim::get().log.clear();
        int frame = 0;
        bool clicked = false;
        auto* window = new TestWindow("Misuse", [&] {
            if (ImGui::Button("Press")) clicked = true;
            // The misuse runs in the first frame only, so exactly one error line over three frames
            // shows the two later frames drew without failing, and the click shows the button
            // still answers.
            if (frame++ == 0) c.wrong();
        });
        runFrames(3);
        EXPECT_EQ(errorLines(), 1) << c.misuse;
        click("Misuse", "Press");
        EXPECT_TRUE(clicked) << c.misuse;
        delete window;
        // The guard is reset here and the log cleared at the top of the loop, so each case starts
        // afresh.
        resetGuard();
    }
}

TEST_F(ImGuiWindow, AnUntitledWindowDraws) {
    bool built = false;
    TestWindow window("", [&] { built = ImGui::Button("Untitled"); });
    runFrames(2);
    EXPECT_EQ(errorLines(), 0);
    EXPECT_FALSE(logged("Error in window drawing"));
}

TEST_F(ImGuiWindow, TypedTextReachesTheFieldWithKeyboardFocusAndControlKeysTypeNothing) {
    std::string text;
    TestWindow window("Typing", [&] { ImGui::InputText("Callsign", &text); });
    runFrames(2);
    click("Typing", "Callsign");
    EXPECT_EQ(sim::keyboardFocus(), window.getWindowID());
    sim::typeText("N12a");
    runFrames(10);
    sim::pressKey('b', 'B', xplm_ControlFlag);  // no command, and no letter either
    runFrames(2);
    sim::pressKey(8, 8, 0);                     // backspace
    runFrames(2);
    // Trace: N12a is typed, Control+B adds nothing, backspace removes the a, leaving N12.
    EXPECT_EQ(text, "N12");
    // Escape leaves the field: the simulator gets the keyboard back.
    sim::pressKey(27, 27, 0);
    runFrames(3);
    EXPECT_EQ(sim::keyboardFocus(), nullptr);
}

TEST_F(ImGuiWindow, TheWheelScrollsTheListUnderThePointer) {
    float scroll = 0;
    TestWindow window("Wheel", [&] {
        ImGui::BeginChild("List", ImVec2(300, 200));
        for (int i = 0; i < 100; ++i) ImGui::Text("Line %d", i);
        // Read between BeginChild and EndChild, so this is the child list's scroll; 100 lines
        // overflow its 200-pixel height, leaving room to scroll.
        scroll = ImGui::GetScrollY();
        ImGui::EndChild();
    });
    runFrames(2);
    sim::turnWheel(200, 800, -3);
    runFrames(2);
    EXPECT_GT(scroll, 0);
}

}  // namespace
