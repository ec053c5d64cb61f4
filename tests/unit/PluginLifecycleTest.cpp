// The plug-in's start and stop and its chatter thread, in-process, when
// something goes wrong: a start that fails part-way, an exception in a stop
// step or on the chatter thread, a stop request left over from the last clip.
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "AudioFixtures.h"
#include "FailingAllocation.h"
#include "HostFixture.h"
#include "Quillon.h"
#include "Scheduler.h"
#include "Settings.h"
#include "SimState.h"
#include "audio/Sound.h"
#include "audio/wave.h"
#include "common/Files.h"
#include "common/Guard.h"
#include "host/Xplm.h"
#include "nav/Facility.h"
#include "traffic/TrafficChatter.h"

namespace {

using namespace audio_fixtures;

class PluginLifecycle : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        resetGuard();
        gSettings = Settings();
        m_Scale = getTimeScale();
        setTimeScale(10);  // the chatter thread's waits pass ten times faster
    }

    void TearDown() override {
        disarmAllocationFailure();
        // A stop that did not get through leaves the chatter thread to join.
        if (m_Started && playEnabled) XPluginStop();
        setTimeScale(m_Scale);
        resetGuard();
    }

    void start() {
        char name[256], signature[256], description[256];
        ASSERT_EQ(XPluginStart(name, signature, description), 1);
        m_Started = true;
    }

    // Starts the plug-in and its chatter thread, and waits until chatter may play.
    void startChatter() {
        start();
        runFrames(1);
        ASSERT_TRUE(runFramesUntil([] { return getStateOfPlay().play; }));
    }

    void writePluginFile(const std::string& name, const std::string& text) const {
        std::ofstream(pluginFolder + name, std::ios::binary) << text;
    }

    std::string readPluginFile(const std::string& name) const {
        std::string text;
        readTextFile(pluginFolder + name, text);
        return text;
    }

    bool loggedStart(const std::string& start) const {
        for (const auto& text : logMessages())
            if (text.rfind(start, 0) == 0) return true;
        return false;
    }

    // Runs frames, a few milliseconds apart, until `done` holds; false after `seconds`.
    static bool runFramesUntil(const std::function<bool()>& done, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    bool m_Started = false;
    double m_Scale = 1;
};

const char* const kUserSettings = "CHATTER_VOLUME 0.250000\nMINIMUM_DELAY 7\n";
const char* const kUserSelections = "Type,Collection,Selected\nRegions,,false\nRegions,Europe,true\n";

TEST_F(PluginLifecycle, AStartThatFailedWritesNoFileAtStop) {
    writePluginFile("Quillon.ini", kUserSettings);
    writePluginFile("ClipSelections.csv", kUserSelections);
    failNextAllocationOn(currentThreadName());
    start();
    ASSERT_TRUE(allocationFailed());
    EXPECT_TRUE(logged("Error in XPluginStart: std::bad_alloc")) << testing::PrintToString(logMessages());
    XPluginStop();
    EXPECT_TRUE(logged("Quillon has shut down"));
    EXPECT_EQ(readPluginFile("Quillon.ini"), kUserSettings);
    EXPECT_EQ(readPluginFile("ClipSelections.csv"), kUserSelections);
}

// What was read is written back; a selection file that could not be read is not.
TEST_F(PluginLifecycle, AStopWritesBackOnlyWhatTheStartRead) {
    writePluginFile("Quillon.ini", kUserSettings);
    const std::string damaged = "Type;Collection;Selected\nRegions;;false\n";
    writePluginFile("ClipSelections.csv", damaged);
    start();
    runFrames(2);
    XPluginStop();
    EXPECT_EQ(readPluginFile("Quillon.ini"), formatSettings(gSettings));
    EXPECT_NE(readPluginFile("Quillon.ini").find("MINIMUM_DELAY 7\n"), std::string::npos);
    EXPECT_EQ(readPluginFile("ClipSelections.csv"), damaged);
}

TEST_F(PluginLifecycle, AnExceptionInOneStopStepLeavesTheOthersToRun) {
    startChatter();
    std::filesystem::remove(pluginFolder + "ClipSelections.csv");
    // Saving the settings is the stop's first allocation.
    failNextAllocationOn(currentThreadName());
    XPluginStop();
    ASSERT_TRUE(allocationFailed());
    EXPECT_TRUE(logged("Error in XPluginStop: settings: std::bad_alloc")) << testing::PrintToString(logMessages());
    EXPECT_EQ(playEnabled, 0);
    EXPECT_TRUE(fileExists(pluginFolder + "ClipSelections.csv"));
    EXPECT_TRUE(logged("Quillon has shut down"));
}

TEST_F(PluginLifecycle, AnExceptionOnTheChatterThreadEndsOnlyItsRound) {
    startChatter();
    // The pause's caption is the chatter thread's next allocation.
    failNextAllocationOn("QuillonChatter");
    XPLMDataRef pause = XPLMFindDataRef("Orvan/Quillon/external_pause");
    XPLMSetDatai(pause, 1);
    ASSERT_TRUE(runFramesUntil(allocationFailed));
    // The thread goes on with its next round, and the one after.
    EXPECT_TRUE(runFramesUntil([] { return getStateOfPlay().status == "External Pause Dataref is Set"; }))
        << getStateOfPlay().status;
    XPLMSetDatai(pause, 0);
    EXPECT_TRUE(runFramesUntil([] { return getStateOfPlay().play; }));
    EXPECT_TRUE(logged("Error in chatter thread: std::bad_alloc")) << testing::PrintToString(logMessages());
    EXPECT_FALSE(isPluginHalted());
}

// The chatter thread may ask for a stop just as the clip ends by itself; the
// request must not cut the next audio it hands over.
TEST_F(PluginLifecycle, AStopRequestLeftOverDoesNotCutTheNextExchange) {
    writePluginFile("Quillon.ini", "USE_TRAFFIC_GLOBAL 1\n");
    startChatter();
    writeFile(pluginFolder + "exchange.wav", wavFile(1, 16, 44100, tone(44100, 100, 8000)));
    Facility facility;
    facility.freq = getCurrentFrequency();
    gSoundFile.stopRequest = true;
    addTrafficAudio(loadWaveData((pluginFolder + "exchange.wav").c_str()), &facility);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!gSoundFile.playSound && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(gSoundFile.playSound);
    runFrames(1);
    EXPECT_TRUE(isSoundPlaying(CLIP_SOURCE));
    EXPECT_TRUE(gSoundFile.isPlaying);
    XPluginStop();
    m_Started = false;
}

}  // namespace
