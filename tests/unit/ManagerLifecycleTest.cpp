// The manager inside the plug-in: the flight loop advances the filed flight,
// messages 102 and 103 reset it, a stop in the middle of an exchange joins the
// speech worker and writes the files, and the chatter thread reads the plan
// while the simulator thread changes it.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "Controllers.h"
#include "FacilityEvaluation.h"
#include "ManagerFixture.h"
#include "common/Files.h"
#include "host/Xplm.h"
#include "nav/Facility.h"

namespace {

class ManagerLifecycle : public ManagerTest {
protected:
    // The threads of this process that carry the name.
    static int threadsNamed(const std::string& name) {
        int count = 0;
        // Each entry under /proc/self/task is a thread of this process; its comm file holds the
        // name followed by a newline, which is cut off before comparing.
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::string comm;
            if (readTextFile(task.path().string() + "/comm", comm) && comm.substr(0, comm.find('\n')) == name) ++count;
        }
        return count;
    }
    void SetUp() override {
        ManagerTest::SetUp();
        // The singleton is removed so each test begins without the previous test's manager.
        ATCManager::removeInstance();
        manager = nullptr;
    }
    void TearDown() override {
        // Stopping only when the test left the plug-in started means a failed assertion after
        // start() still shuts it down.
        if (m_Started) XPluginStop();
        ManagerTest::TearDown();
    }
    void start() {
        char name[256], signature[256], description[256];
        ASSERT_EQ(XPluginStart(name, signature, description), 1);
        m_Started = true;
        addWorld();  // the start read the (empty) scenery
        manager = ATCManager::getInstance();
    }
    void stop() {
        XPluginStop();
        m_Started = false;
    }
    bool m_Started = false;
};

TEST_F(ManagerLifecycle, TheFlightLoopAdvancesTheFiledFlight) {
    start();
    tune(100000);
    file(VFR, "KNRD", "KDST");
    runFrames(1);
    // Filing VFR and running one frame reaches REQUEST_TAXI, but the taxi tune hint appears only
    // in the following frame.
    EXPECT_EQ(manager->m_Phase, ATCManager::REQUEST_TAXI);
    EXPECT_EQ(manager->m_TuneHint.m_frequency, 0) << "nothing asked in the frame of the short cut";
    runFrames(1);
    EXPECT_EQ(manager->m_TuneHint.m_text, "For taxi tune to");
}

TEST_F(ManagerLifecycle, AircraftAndAirportLoadsResetTheFlight) {
    struct Case {
        int message;
        intptr_t parameter;
        bool resets;
    } cases[] = {{XPLM_MSG_PLANE_LOADED, 0, true},
                 {XPLM_MSG_PLANE_LOADED, 1, false},
                 {XPLM_MSG_AIRPORT_LOADED, 0, true},
                 {XPLM_MSG_ENTERED_VR, 0, false}};
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.parameter));
        file(IFR, "KORG", "KDST");
        manager->airline_type = "changed since filing";
        manager->m_Phase = ATCManager::TAKEOFF;
        // A plane-loaded message for the user's aircraft (0) or an airport load resets the flight:
        // it is no longer filed, the phase returns to REQUEST_CLEARANCE and airline_type is read
        // back from the filed plan; other messages leave all three.
        XPluginReceiveMessage(0, c.message, reinterpret_cast<void*>(c.parameter));
        EXPECT_EQ(manager->m_Filed, !c.resets);
        EXPECT_EQ(manager->m_Phase, c.resets ? ATCManager::REQUEST_CLEARANCE : ATCManager::TAKEOFF);
        EXPECT_EQ(manager->airline_type, c.resets ? "C172" : "changed since filing") << "the filed plan read back";
    }
}

TEST_F(ManagerLifecycle, AStopInTheMiddleOfAnExchangeJoinsTheSpeechAndWritesTheFiles) {
    start();
    runFrames(1);
    file(IFR, "KORG", "KDST");
    manager->updateAlias("KORG_SID1", "Sid One");
    Transmission& call = manager->m_NextTransmission;
    call.m_type = CLEARANCE;
    call.m_text = "a long clearance that takes its time to be spoken on the radio";
    ASSERT_TRUE(call.transmit());
    ASSERT_TRUE(call.m_Active);
    // The worker names itself once it runs.
    for (int poll = 0; poll < 200 && threadsNamed("QuillonSpeech") == 0; ++poll)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The poll above allows up to 2 s, 200 times 10 ms, for the worker to name itself.
    ASSERT_EQ(threadsNamed("QuillonSpeech"), 1);
    ASSERT_TRUE(call.m_Active) << "still speaking";
    // Both files are removed first, so finding them after stop() shows the stop wrote them.
    for (const char* written : {"Quillon.ini", "Aliases.txt"}) std::filesystem::remove(pluginFolder + written);
    stop();
    // No thread left with the name means stop() joined the worker while it was still speaking.
    EXPECT_EQ(threadsNamed("QuillonSpeech"), 0) << "the speech worker is joined";
    std::string aliases, settings;
    EXPECT_TRUE(readTextFile(pluginFolder + "Aliases.txt", aliases));
    EXPECT_NE(aliases.find("KORG_SID1 Sid One"), std::string::npos);
    EXPECT_TRUE(readTextFile(pluginFolder + "Quillon.ini", settings));
}

// The chatter thread chooses the controller from the plan while the simulator
// thread files, steps, speaks and resets it.
TEST_F(ManagerLifecycle, TheChatterThreadReadsThePlanWhileTheFlightChanges) {
    start();
    gSettings.automaticControllers = true;
    gSettings.playChatter = true;
    indexFacilities();
    tune(ORIGIN_DEPARTURE);
    std::atomic<bool> done{false};
    // Evaluates facilities in a loop until done, racing the simulator thread's filing, phase
    // changes, transmissions and resets.
    std::thread chatter([&] {
        while (!done) evaluateFacility();
    });
    for (int round = 0; round < 20; ++round) {
        placeAircraft(42.3600, -71.0100, 20, true);
        file(IFR, "KORG", "KDST");
        placeAircraft(42.40, -71.0, 3000, false);
        // Odd rounds use DEPARTURE, even ones ENROUTE.
        manager->m_Phase = round % 2 ? ATCManager::DEPARTURE : ATCManager::ENROUTE;
        manager->m_NextTransmission.m_type = CLEARANCE;
        manager->m_NextTransmission.m_text = "words for the worker";
        manager->m_NextTransmission.transmit();
        for (int frame = 0; frame < 5; ++frame) runFrames(1);
        manager->resetFlight();
        runFrames(1);
    }
    done = true;
    chatter.join();
    // After the race, one evaluation from a known state must still name the origin's departure
    // facility.
    placeAircraft(42.3600, -71.0100, 20, true);
    file(IFR, "KORG", "KDST");
    placeAircraft(42.40, -71.0, 3000, false);
    manager->m_Phase = ATCManager::DEPARTURE;
    manager->processPhase();
    evaluateFacility();
    EXPECT_EQ(getFacilityCaption(), "KORG DEPARTURE");
    // The facilities indexed for this test are cleared.
    clearFacilities();
}

}  // namespace
