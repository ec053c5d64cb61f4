// Window tests: the plug-in's windows drawn on simhost's screen in-process,
// driven by mouse and keyboard through their callbacks and found by label
// through the widget probe.
#pragma once

#include <filesystem>
#include <string>

#include "Display.h"
#include "HostFixture.h"
#include "Input.h"
#include "Screen.h"
#include "Settings.h"
#include "WidgetProbe.h"
#include "audio/Clips.h"
#include "panels/UiManager.h"

#ifndef ROBOTO_FONT
#define ROBOTO_FONT "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"
#endif

// Over any host fixture, so that a world of airports or a manager can be drawn too.
template <class Base>
class WindowTestOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        getSettings();  // read once, so that the record below is the one the windows use
        gSettings = Settings();
        installFont();
        sim::screenLayout() = sim::ScreenLayout();
    }

    void TearDown() override {
        UiManager::removeInstance();
        getClipManager().m_ClipsCollectionTypes.m_ClipCollections.clear();
        getClipManager().buildWorkingSet();
        setDataRefValue("sim/graphics/VR/enabled", "0");
        Base::TearDown();
    }

    // The simulator's fonts folder holds Roboto, as the simulator's does.
    void installFont() {
        std::filesystem::create_directories(this->simFolder + "Resources/fonts");
        std::filesystem::copy_file(ROBOTO_FONT, this->simFolder + "Resources/fonts/Roboto-Regular.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    static void setDataRefValue(const std::string& name, const std::string& value) {
        sim::setDataRef(name, -1, {value});
    }

    // The widget's rectangle as last drawn; fails the test when it is not there.
    static sim::ProbedWidget widget(const std::string& window, const std::string& label) {
        const sim::ProbedWidget* found = sim::findProbedWidget(window, label);
        if (!found) {
            ADD_FAILURE() << "no widget \"" << label << "\" in window \"" << window << "\"";
            return {window, label, 0, 0, 0, 0, 0};
        }
        return *found;
    }

    // A click at the widget's centre (or at `fraction` of its width), as a
    // user gives it between two frames; then the frame that sees it and the
    // one that carries the release.
    static void click(const std::string& window, const std::string& label, float fraction = 0.5f) {
        const sim::ProbedWidget found = widget(window, label);
        const int x = found.left + static_cast<int>(static_cast<float>(found.right - found.left) * fraction);
        const int y = (found.top + found.bottom) / 2;
        sim::moveMouse(x, y);
        sim::mouseButton(x, y, xplm_MouseDown);
        sim::mouseButton(x, y, xplm_MouseUp);
        Base::runFrames(2);
    }

    static void windowRect(const std::string& title, int& left, int& top, int& right, int& bottom) {
        const sim::Window* window = sim::findWindowByTitle(title);
        ASSERT_NE(window, nullptr) << title;
        left = window->left;
        top = window->top;
        right = window->right;
        bottom = window->bottom;
    }
};

using WindowTest = WindowTestOn<HostTest>;
