/*
 * Tests drive the control panel window through the window fixture. Each test opens the panel, lets
 * frames run, clicks widgets by their label, then checks global settings, the clip manager's
 * working set, sound output events, a saved file or screen pixels. SetUp builds two region
 * collections: Europe, with three departure clips and unselected, and North America, with two
 * approach clips and selected. This makes labels such as "Europe (3)" and the clip counts
 * predictable. TearDown stops the sound system before the fixture's own teardown.
 */
#include <fstream>
#include <string>

#include "Quillon.h"
#include "Scheduler.h"
#include "SimState.h"
#include "WindowFixture.h"
#include "audio/Sound.h"
#include "audio/wave.h"
#include "common/Files.h"
#include "panels/ControlPanelWidget.h"

namespace {

// The window title must match exactly, because findWindowByTitle and click look windows up by it.
const char* const kPanel = "Quillon 1.7.4 Beta 5 Control Panel";

class ControlPanel : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        initSimState();  // this test's datarefs, not those an earlier test left behind
        addCollection("Europe", CONTROLLER_DEP, 3, false);
        addCollection("North America", CONTROLLER_APP, 2, true);
        getClipManager().m_ClipsCollectionTypes.m_ClipCollections[CLIP_TYPE_REGIONS].selected = true;
        // The working set is built after the selections are made, so only the selected North
        // America clips are in it at first.
        getClipManager().buildWorkingSet();
        setActiveController(CONTROLLER_APP);
    }

    void TearDown() override {
        stopSoundSystem();
        WindowTest::TearDown();
    }

    static void openPanel() {
        toggleControlPanel();
        // Two frames let the panel window be created before it is looked up.
        runFrames(2);
        ASSERT_NE(sim::findWindowByTitle(kPanel), nullptr);
    }

    static void addCollection(const std::string& name, Controllers controller, int clips, bool selected) {
        ControllerSet& set =
            getClipManager().m_ClipsCollectionTypes.m_ClipCollections[CLIP_TYPE_REGIONS].m_ControllerSets[name];
        set.selected = selected;
        for (int i = 0; i < clips; ++i) set.m_Controllers[controller].m_Clips.push_back(Clip{nullptr, nullptr, controller});
    }

    static int workingClips(Controllers controller) {
        return static_cast<int>(getClipManager().m_WorkingControllerSet.m_Controllers[controller].m_Clips.size());
    }
};

TEST_F(ControlPanel, ThePlayCheckBoxStopsAndStartsChatter) {
    openPanel();
    ASSERT_TRUE(gSettings.playChatter);
    // The check box flips gSettings.playChatter, and canPlay follows it.
    click(kPanel, "Play Chatter");
    EXPECT_FALSE(gSettings.playChatter);
    EXPECT_FALSE(canPlay());
    click(kPanel, "Play Chatter");
    EXPECT_TRUE(gSettings.playChatter);
}

TEST_F(ControlPanel, TheVolumeSliderSetsTheChatterVolumeAndThePlayingClipAtOnce) {
    std::filesystem::create_directories(sim::Sim::get().outputFolder);
    useSoundBus(true);
    ASSERT_TRUE(startSoundSystem());
    WaveData wave;
    // One second of mono 16-bit samples. The size is in bytes, so it is the sample count times 2.
    std::vector<int16_t> samples(44100, 1000);
    wave.data = reinterpret_cast<unsigned char*>(samples.data());
    wave.size = static_cast<int32_t>(samples.size() * 2);
    wave.format = FORMAT_MONO16;
    wave.frequency = 44100;
    wave.volume = 0.9f;
    playSound(&wave, CLIP_SOURCE, true);
    wave.data = nullptr;  // the output copied it; the samples are the test's
    openPanel();

    struct Case {
        float fraction;  // of the slider's width
        float low, high;
    } cases[] = {{0.0f, 0.0f, 0.02f}, {0.5f, 0.45f, 0.55f}, {0.999f, 0.98f, 1.0f}};
    for (const Case& c : cases) {
        // The slider maps linearly: clicking at half its width gives a volume between 0.45 and
        // 0.55.
        click(kPanel, "Volume", c.fraction);
        EXPECT_GE(gSettings.volume, c.low) << c.fraction;
        EXPECT_LE(gSettings.volume, c.high) << c.fraction;
        // The clip playing now follows at once.
        std::ifstream events(sim::Sim::get().outputFolder + "sound-events.txt");
        std::string line, lastVolume;
        while (std::getline(events, line))
            if (line.find(" volume id=1 ") != std::string::npos) lastVolume = line.substr(line.rfind(' ') + 1);
        char expected[16];
        snprintf(expected, sizeof expected, "%.3f", gSettings.volume.load());
        EXPECT_EQ(lastVolume, expected) << c.fraction;
    }
}

TEST_F(ControlPanel, ChoosingAControllerWorksOnlyWhenNothingElseChoosesIt) {
    struct Case {
        const char* what;
        // A pointer to member lets one loop switch on a different automatic-selection setting each
        // time. Settings are reset to defaults first, so only that one is on.
        AtomicValue<bool> Settings::*setting;
        bool changes;
    } cases[] = {
        {"manual", nullptr, true},
        {"automatic controllers", &Settings::automaticControllers, false},
        {"X-Plane ATC", &Settings::useXPlaneATC, false},
        {"integrations", &Settings::enableExternalIntegrations, false},
        {"SayIntentions.AI", &Settings::useSayIntentions, false},
    };
    for (const Case& c : cases) {
        gSettings = Settings();
        if (c.setting) (gSettings.*c.setting) = true;
        setActiveController(CONTROLLER_APP);
        gSettings.activeController = CONTROLLER_APP;
        // The panel is opened only once and reused by later cases.
        if (!ControlPanelWidget::getInstance()) openPanel();
        runFrames(1);
        click(kPanel, "Dep (0)");
        // Only the manual case may change the controller. Every other setting must leave approach
        // active, in both the controller state and the stored setting.
        EXPECT_EQ(getActiveController(), c.changes ? CONTROLLER_DEP : CONTROLLER_APP) << c.what;
        EXPECT_EQ(gSettings.activeController, c.changes ? CONTROLLER_DEP : CONTROLLER_APP) << c.what;
    }
}

TEST_F(ControlPanel, CollectionCheckBoxesChangeTheClipsThatPlayAndTheSelectionsFile) {
    openPanel();
    ASSERT_EQ(workingClips(CONTROLLER_DEP), 0);
    // Clicking a collection toggles its selection and rebuilds the working set: Europe adds its 3
    // departure clips, and North America removes its 2 approach clips.
    click(kPanel, "Europe (3)");
    EXPECT_EQ(workingClips(CONTROLLER_DEP), 3);
    click(kPanel, "North America (2)");
    EXPECT_EQ(workingClips(CONTROLLER_APP), 0);
    // Each collection is written as a line of type, name and true or false to ClipSelections.csv
    // in the plug-in folder.
    getClipManager().saveClipSelections();
    std::string file;
    ASSERT_TRUE(readTextFile(pluginFolder + "ClipSelections.csv", file));
    EXPECT_NE(file.find("Regions,Europe,true"), std::string::npos) << file;
    EXPECT_NE(file.find("Regions,North America,false"), std::string::npos) << file;
}

TEST_F(ControlPanel, TheComChoiceChangesTheRadioListenedTo) {
    updateComs();
    const Radios radios = getRadios();
    openPanel();
    char label[32];
    // The label shows the frequency divided by 1000 with three decimals, so 122800 gives "COM2
    // (122.800)".
    snprintf(label, sizeof label, "COM2 (%7.3f)", radios.com2Freq / 1000.0);
    click(kPanel, label);
    // The click only sets the choice, and the radio in use is taken from it when the COMs are
    // sampled.
    updateComs();  // the flight loop's sampling, which reads the choice
    EXPECT_TRUE(gSettings.useCOM2);
    EXPECT_FALSE(gSettings.useCOM1);
    EXPECT_EQ(getCurrentFrequency(), radios.com2Freq);
    snprintf(label, sizeof label, "COM1 (%7.3f)", radios.com1Freq / 1000.0);
    click(kPanel, label);
    updateComs();
    EXPECT_TRUE(gSettings.useCOM1);
    EXPECT_FALSE(gSettings.useCOM2);
    EXPECT_EQ(getCurrentFrequency(), radios.com1Freq);
}

// The share of a widget's pixels that are mostly red, mostly green or mostly yellow.
struct Colours {
    int red = 0, green = 0, yellow = 0;
};

// Scans the widget rectangle pixel by pixel, bottom and left inclusive, top and right exclusive.
// Red is in the top byte, then green and blue. A pixel may match none of the three colours.
Colours coloursIn(const sim::ProbedWidget& widget) {
    Colours colours;
    for (int y = widget.bottom; y < widget.top; ++y)
        for (int x = widget.left; x < widget.right; ++x) {
            const uint32_t pixel = sim::screenPixel(x, y);
            const int r = static_cast<int>(pixel >> 24), g = static_cast<int>((pixel >> 16) & 0xff),
                      b = static_cast<int>((pixel >> 8) & 0xff);
            if (r > 180 && g < 110 && b < 110) ++colours.red;
            if (g > 180 && r < 110 && b < 110) ++colours.green;
            if (r > 180 && g > 180 && b < 90) ++colours.yellow;
        }
    return colours;
}

TEST_F(ControlPanel, TheComLabelsAreGreenWhenTheRadioIsUsableAndRedWhenNot) {
    struct Case {
        const char* what;
        bool radioPower;
        const char* busVolts;
        bool green, red;
    } cases[] = {
        {"power watched, radio on", true, "28", true, false},
        {"power watched, radio off", true, "0", false, true},
        {"nothing watched", false, "0", false, false},
    };
    initSimState();
    updateComs();
    const Radios radios = getRadios();
    char label[32];
    snprintf(label, sizeof label, "COM1 (%7.3f)", radios.com1Freq / 1000.0);
    for (const Case& c : cases) {
        gSettings.radioPower = c.radioPower;
        sim::setDataRef("sim/cockpit2/electrical/bus_volts", 0, {c.busVolts});
        updateRadioPower();
        if (!ControlPanelWidget::getInstance()) openPanel();
        runFrames(3);
        const Colours colours = coloursIn(widget(kPanel, label));
        // More than 20 matching pixels count as the label having that colour. With power unwatched
        // the label is neither green nor red.
        EXPECT_EQ(colours.green > 20, c.green) << c.what;
        EXPECT_EQ(colours.red > 20, c.red) << c.what;
    }
}

}  // namespace
