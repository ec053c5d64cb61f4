/*
 * Tests the placement of the control panel and message boxes against a simulated window host with
 * a 1920 x 1080 screen. Each test opens the panel through toggleControlPanel and runFrames, moves
 * or reads windows through the sim helpers and the XPLM geometry calls, and checks both the
 * window's rectangle and gSettings.controlPanelProperties, which the panel writes back as it
 * moves. The panel is a single instance: cases that must see settings applied afresh call
 * UiManager::removeInstance before opening it again, and frames must run between a change and its
 * check.
 */
#include <fstream>
#include <string>

#include "WindowFixture.h"
#include "panels/ControlPanelWidget.h"
#include "panels/MsgBox.h"
#include "panels/MsgBoxWidget.h"

namespace {

// Title by which every test finds the panel's window.
const char* const kPanel = "Quillon 1.7.4 Beta 5 Control Panel";

class WindowPlacement : public WindowTest {
protected:
    // Two frames let the toggle create and show the window. A failing ASSERT here leaves only the
    // helper, not the test.
    static void openPanel() {
        toggleControlPanel();
        runFrames(2);
        ASSERT_NE(sim::findWindowByTitle(kPanel), nullptr);
    }

    // Writes the simulator's window-positions preferences file, creating its folder first.
    void writeWindowPositions(const std::string& text) {
        std::filesystem::create_directories(simFolder + "Output/preferences");
        std::ofstream(simFolder + "Output/preferences/X-Plane Window Positions.prf") << text;
    }

    // Two monitors' entries as the simulator writes them, with their lateral view offsets.
    static std::string twoMonitors(float firstOffset, float secondOffset) {
        // std::to_string prints a float with six decimals, so 45.0f becomes "45.000000"; both
        // windows are normal visuals, on monitors 0 and 1.
        return "window0/m_monitor 0\nwindow0/m_usage wmgr_usage_normal_visuals\nwindow0/proj/off_lat_deg " +
               std::to_string(firstOffset) + "\nwindow1/m_monitor 1\nwindow1/m_usage wmgr_usage_normal_visuals\n" +
               "window1/proj/off_lat_deg " + std::to_string(secondOffset) + "\n";
    }
};

TEST_F(WindowPlacement, ASavedPositionOutsideTheScreenIsIgnoredAndThePanelIsCentred) {
    // 1920 x 1080, no window-positions file: centred, 450 x 490.
    const int centredLeft = (1920 - 450) / 2, centredTop = 1080 - (1080 - 490) / 2;
    struct Case {
        const char* what;
        int left, top;
        int expectedLeft, expectedTop;
    } cases[] = {
        {"inside", 300, 900, 300, 900},
        {"left of the screen", -10, 900, centredLeft, centredTop},
        {"at the top edge", 300, 1080 - 24, centredLeft, centredTop},
        {"past the right edge", 1920 - 24, 900, centredLeft, centredTop},
        {"at the bottom edge", 300, 24, centredLeft, centredTop},
    };
    for (const Case& c : cases) {
        // Removing the instance makes the next open build the panel from the position just stored.
        UiManager::removeInstance();
        // WindowPosition's fields are top, left, right, bottom in this order, as the
        // stop-and-start test's expected values show.
        gSettings.controlPanelProperties.floatingPosition = {c.top, c.left, c.left + 450, c.top - 490};
        openPanel();
        int left, top, right, bottom;
        windowRect(kPanel, left, top, right, bottom);
        EXPECT_EQ(left, c.expectedLeft) << c.what;
        EXPECT_EQ(top, c.expectedTop) << c.what;
        EXPECT_EQ(right - left, 450) << c.what;
    }
}

TEST_F(WindowPlacement, ADraggedTranslucentPanelStopsMoreThan24PxBelowTheScreenTop) {
    gSettings.controlPanelProperties.translucent = 1;
    openPanel();
    int left, top, right, bottom;
    windowRect(kPanel, left, top, right, bottom);
    // Also 8 px below the top, so the press lands inside the strip that starts a drag.
    int x = (left + right) / 2, y = top - 8;  // in the top strip
    sim::moveMouse(x, y);
    sim::mouseButton(x, y, xplm_MouseDown);
    runFrames(1);
    // Forty steps of 5 right and 20 up move the mouse 200 right and 800 up, far past the screen
    // top.
    for (int step = 0; step < 40; ++step) {
        x += 5;
        y += 20;
        sim::mouseButton(x, y, xplm_MouseDrag);
        runFrames(1);
    }
    sim::mouseButton(x, y, xplm_MouseUp);
    runFrames(2);
    int movedLeft, movedTop, movedRight, movedBottom;
    windowRect(kPanel, movedLeft, movedTop, movedRight, movedBottom);
    // The top is held at 1055, 25 px below 1080, while the sideways movement is not limited.
    EXPECT_EQ(movedTop, 1080 - 25);
    EXPECT_EQ(movedLeft, left + 200);  // sideways it followed the whole way
    EXPECT_EQ(movedTop - movedBottom, top - bottom);
    // The new place is what the settings keep.
    EXPECT_EQ(gSettings.controlPanelProperties.floatingPosition.top, movedTop);
    EXPECT_EQ(gSettings.controlPanelProperties.floatingPosition.left, movedLeft);
}

TEST_F(WindowPlacement, APressBelowTheTopStripDoesNotMoveThePanel) {
    gSettings.controlPanelProperties.translucent = 1;
    openPanel();
    int left, top, right, bottom;
    windowRect(kPanel, left, top, right, bottom);
    // 100 px below the top lies outside the drag strip.
    const int x = left + 5, y = top - 100;
    sim::mouseButton(x, y, xplm_MouseDown);
    runFrames(1);
    sim::mouseButton(x, y + 50, xplm_MouseDrag);
    runFrames(1);
    sim::mouseButton(x, y + 50, xplm_MouseUp);
    runFrames(2);
    int nowLeft, nowTop, nowRight, nowBottom;
    windowRect(kPanel, nowLeft, nowTop, nowRight, nowBottom);
    EXPECT_EQ(nowTop, top);
}

TEST_F(WindowPlacement, PoppingOutAndBackKeepsTheFloatingPlaceAndRecordsThePoppedOutOne) {
    openPanel();
    const WindowPosition floating = gSettings.controlPanelProperties.floatingPosition;
    // Opening records a floating position.
    ASSERT_NE(floating.left, 0);
    sim::Window* window = sim::findWindowByTitle(kPanel);
    // Setting the mode directly stands for the user popping the window out.
    window->mode = xplm_WindowPopOut;
    runFrames(2);
    // OS coordinates: left 100, top 900, right 565, bottom 395.
    XPLMSetWindowGeometryOS(window, 100, 900, 565, 395);
    runFrames(2);
    // The popped-out rectangle goes to its own field and leaves the floating one alone.
    const WindowPosition popped = gSettings.controlPanelProperties.poppedOutPosition;
    EXPECT_EQ(popped.left, 100);
    EXPECT_EQ(popped.top, 900);
    window->mode = xplm_WindowPositionFree;
    XPLMSetWindowGeometry(window, floating.left, floating.top, floating.right, floating.bottom);
    runFrames(2);
    EXPECT_EQ(gSettings.controlPanelProperties.floatingPosition.left, floating.left);
    EXPECT_EQ(gSettings.controlPanelProperties.floatingPosition.top, floating.top);
    EXPECT_EQ(gSettings.controlPanelProperties.poppedOutPosition.left, 100);
    EXPECT_EQ(gSettings.controlPanelProperties.translucent, 0);

    // Saved as popped out, the next panel opens popped out where it was.
    UiManager::removeInstance();
    // Set before reopening, so the next panel opens popped out at the recorded OS position.
    gSettings.controlPanelProperties.poppedOut = 1;
    openPanel();
    EXPECT_EQ(sim::findWindowByTitle(kPanel)->mode, xplm_WindowPopOut);
    int left, top, right, bottom;
    XPLMGetWindowGeometryOS(sim::findWindowByTitle(kPanel), &left, &top, &right, &bottom);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(top, 900);
}

TEST_F(WindowPlacement, EnteringVRMovesEveryVisibleWindowAndLeavingRestoresItsRectangle) {
    openPanel();
    msgBox("WARNING", "In the headset too");
    runFrames(2);
    sim::Window* panel = sim::findWindowByTitle(kPanel);
    sim::Window* box = sim::findWindowByTitle("WARNING");
    ASSERT_TRUE(panel && box);
    // Rectangles before VR, which leaving VR must restore.
    const int panelLeft = panel->left, panelTop = panel->top, boxLeft = box->left, boxTop = box->top;
    setDataRefValue("sim/graphics/VR/enabled", "1");
    runFrames(2);
    EXPECT_EQ(panel->mode, xplm_WindowVR);
    EXPECT_EQ(box->mode, xplm_WindowVR);
    XPLMSetWindowGeometry(panel, 0, 500, 450, 10);  // the headset's placement
    // Leaving VR discards the headset placement set above and restores both windows.
    setDataRefValue("sim/graphics/VR/enabled", "0");
    runFrames(2);
    EXPECT_EQ(panel->mode, xplm_WindowPositionFree);
    EXPECT_EQ(box->mode, xplm_WindowPositionFree);
    EXPECT_EQ(panel->left, panelLeft);
    EXPECT_EQ(panel->top, panelTop);
    EXPECT_EQ(box->left, boxLeft);
    EXPECT_EQ(box->top, boxTop);
}

TEST_F(WindowPlacement, TheThirteenValuesOfAPanelSurviveAStopAndAStart) {
    gSettings.controlPanelProperties.translucent = 1;
    gSettings.controlPanelProperties.openOnStart = 1;
    gSettings.controlPanelProperties.alwaysOnTop = 1;
    gSettings.controlPanelProperties.poppedOutPosition = {700, 40, 505, 190};
    openPanel();
    XPLMSetWindowGeometry(sim::findWindowByTitle(kPanel), 321, 987, 771, 477);
    runFrames(1);
    const WindowProperties before = gSettings.controlPanelProperties;
    ASSERT_TRUE(saveSettings());
    // Defaults replace every value, so all thirteen below must come from the saved file.
    gSettings = Settings();
    readSettings();
    const WindowProperties& after = gSettings.controlPanelProperties;
    // Order: floating left, top, right, bottom; popped-out left, top, right, bottom; then
    // translucent, poppedOut, openOnStart, alwaysOnTop, collapsed. The popped-out {700, 40, 505,
    // 190} reads back as left 40, top 700.
    const int expected[13] = {321, 987, 771, 477, 40, 700, 505, 190, 1, 0, 1, 1, 0};
    const int read[13] = {after.floatingPosition.left,  after.floatingPosition.top,  after.floatingPosition.right,
                          after.floatingPosition.bottom, after.poppedOutPosition.left, after.poppedOutPosition.top,
                          after.poppedOutPosition.right, after.poppedOutPosition.bottom, after.translucent,
                          after.poppedOut,               after.openOnStart,            after.alwaysOnTop,
                          after.collapsed};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(read[i], expected[i]) << "value " << i;
    EXPECT_EQ(before.floatingPosition.left, 321);
}

TEST_F(WindowPlacement, SwitchingTranslucencyRecreatesThePanelWithTheSameVisibility) {
    struct Case {
        bool visible;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        UiManager::removeInstance();
        gSettings.controlPanelProperties.translucent = 0;
        openPanel();
        // Applies pending window changes before the panel is hidden or the setting changes.
        UiManager::getInstance()->checkWindows();
        if (!c.visible) toggleControlPanel();
        runFrames(1);
        // Only the setting changes; the next checkWindows acts on it.
        gSettings.controlPanelProperties.translucent = 1;
        runFrames(1);
        UiManager::getInstance()->checkWindows();
        ControlPanelWidget* panel = ControlPanelWidget::getInstance();
        if (c.visible) {
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(panel->isTranslucent());
            EXPECT_TRUE(panel->GetVisible());
        } else {
            // A hidden panel is not recreated, so no instance exists after the switch.
            EXPECT_EQ(panel, nullptr);
        }
    }
}

TEST_F(WindowPlacement, TogglingCreatesThenOnlyHides) {
    EXPECT_EQ(ControlPanelWidget::getInstance(), nullptr);
    toggleControlPanel();
    ControlPanelWidget* panel = ControlPanelWidget::getInstance();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetVisible());
    toggleControlPanel();
    // The same pointer shows the panel was hidden, not destroyed.
    EXPECT_EQ(ControlPanelWidget::getInstance(), panel);
    EXPECT_FALSE(panel->GetVisible());
    toggleControlPanel();
    EXPECT_TRUE(panel->GetVisible());
}

TEST_F(WindowPlacement, WindowsOpenOnTheMonitorOfTheForwardViewAndFollowAChangedFile) {
    // Two side-by-side monitors 1920 px wide, 3840 px in all.
    sim::screenLayout().monitorCount = 2;
    struct Case {
        float first, second;
        int monitorLeft;
    } cases[] = {{0.0f, 45.0f, 0}, {-60.0f, 10.0f, 1920}, {200.0f, -190.0f, -1}};
    int n = 0;
    for (const Case& c : cases) {
        writeWindowPositions(twoMonitors(c.first, c.second));
        // A new modification time, however fast the cases follow each other.
        std::filesystem::last_write_time(simFolder + "Output/preferences/X-Plane Window Positions.prf",
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++n));
        UiManager::removeInstance();
        // Fresh properties mean no saved position, so the panel is placed by monitor.
        gSettings.controlPanelProperties = WindowProperties();  // nothing saved: the panel is centred
        openPanel();
        int left, top, right, bottom;
        windowRect(kPanel, left, top, right, bottom);
        if (c.monitorLeft < 0) {  // no monitor within 180 degrees: centred on the whole screen
            // Centred on the full 3840 px: left 1695.
            EXPECT_EQ(left, (3840 - 450) / 2);
        } else {
            // Left is 735 past the monitor's left edge and top 100 px below the screen top.
            EXPECT_EQ(left, c.monitorLeft + (1920 - 450) / 2) << c.first;
            EXPECT_EQ(top, 1080 - 100) << c.first;
        }
    }
}

TEST_F(WindowPlacement, AMissingFontFallsBackToTheBuiltInOneWithOneLogLine) {
    std::filesystem::remove(simFolder + "Resources/fonts/Roboto-Regular.ttf");
    openPanel();
    msgBox("WARNING", "No fonts");
    runFrames(2);
    int lines = 0;
    for (const auto& message : logMessages())
        if (message.find("Roboto-Regular.ttf not found") != std::string::npos) ++lines;
    // Two windows needed the font, yet its absence is logged once.
    EXPECT_EQ(lines, 1);
    // The panel still builds its controls with the built-in font.
    EXPECT_NE(sim::findProbedWidget(kPanel, "Play Chatter"), nullptr);
}

}  // namespace
