// The rules of starting a call: who speaks it, when it is refused, when the
// virtual copilot may speak it; the squawk draw and the history's length.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Settings.h"
#include "VoiceFixtures.h"
#include "atc/ATCManager.h"
#include "common/Common.h"

namespace {

// Runs real transmissions through the voice fixture, with the speech service disabled and the user
// speaking his own calls.
class Transmit : public VoiceTest {
protected:
    void SetUp() override {
        VoiceTest::SetUp();
        // Voices an earlier test made would still speak.
        removeVoiceManager();
        // No voice: controller calls go to the simulator's speech, and nothing waits for a radio.
        writeBytes(pluginFolder + "ttsSettings.json",
                   R"({"Services": [{"Name": "Local", "Enabled": false, "Total Characters": 0, "Total API Calls": 0}]})");
        // With UserTalks on, a pilot call finishes without being spoken, so only controller calls
        // reach the simulator's speech; the spoken counts below rely on that.
        gSettings.UserTalks = true;
    }
    // The manager instance and the voice manager are removed before the base fixture, so neither
    // survives into another test.
    void TearDown() override {
        ATCManager::removeInstance();
        removeVoiceManager();
        VoiceTest::TearDown();
    }
};

// REQUEST_FLIGHT_LEVEL_CHANGE is the pilot's call unless levelChangeDirect is set, and then it is
// the controller's. The other types are shown deciding by their type alone.
TEST_F(Transmit, ControllerOrPilotFollowsTheTypeAndTheLevelChangeSetting) {
    const struct {
        TransmisionType type;
        bool levelChangeDirect;
        bool controller;
    } cases[] = {
        {CLEARANCE_REQUEST, true, false},         {INITIAL_TURN_ACK, false, false},
        {ATC_TRANSMISION, false, true},           {INITIAL_TURN, false, true},
        {REQUEST_FLIGHT_LEVEL_CHANGE, false, false}, {REQUEST_FLIGHT_LEVEL_CHANGE, true, true},
    };
    // Three rows are controller calls: ATC_TRANSMISION, INITIAL_TURN and the direct level change.
    // That is the number of spoken lines checked after the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", levelChangeDirect " << c.levelChangeDirect);
        gSettings.levelChangeDirect = c.levelChangeDirect;
        Transmission call;
        call.m_type = c.type;
        call.m_text = "Quillon four one seven";
        // transmit() accepts a call with text that is neither active nor complete; wait() returns
        // with it complete and no longer active.
        ASSERT_TRUE(call.transmit());
        EXPECT_EQ(call.ATCTransmission, c.controller);
        call.wait();
        EXPECT_TRUE(call.m_Complete);
        EXPECT_FALSE(call.m_Active);
    }
    // Only the controller calls were given to the simulator's speech (the user says his own).
    EXPECT_EQ(sim::Sim::get().spoken.size(), 3u);
}

TEST_F(Transmit, ACallThatIsNotReadyIsRefusedWithALogLine) {
    const struct {
        const char* name;
        const char* text;
        bool active, complete;
    } cases[] = {{"empty", "", false, false},
                 {"blanks only", "   ", false, false},
                 {"active", "Quillon four one seven", true, false},
                 {"complete", "Quillon four one seven", false, true}};
    // Text of blanks only counts as empty. A refused call keeps its flags as they were and nothing
    // is spoken.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared for each row, so each row's warning is found on its own.
        sim::Sim::get().log.clear();
        Transmission call;
        call.m_type = CLEARANCE;
        call.m_text = c.text;
        call.m_Active = c.active;
        call.m_Complete = c.complete;
        EXPECT_FALSE(call.transmit());
        EXPECT_EQ(call.m_Active, c.active);
        EXPECT_EQ(call.m_Complete, c.complete);
        EXPECT_TRUE(logged("Warning, unexpected call to transmit when not ready"));
    }
    EXPECT_TRUE(sim::Sim::get().spoken.empty());
}

// A copilot call needs copilotHandlesRadios. It then waits only if the call names a runway choice,
// ORIGIN_AIRPORT here, while runways are neither chosen automatically nor preselected. With NONE
// it is spoken even with both settings off.
TEST_F(Transmit, TheCopilotSpeaksOnlyWhenHeHandlesTheRadiosAndNoRunwayChoiceWaits) {
    const struct {
        const char* name;
        bool copilotHandlesRadios, autoSelectRunways, preselectRunways;
        TransmissionRunwayType runwayType;
        bool spoken;
    } cases[] = {{"copilot off", false, true, true, NONE, false},
                 {"no runway choice", true, false, false, NONE, true},
                 {"runway choice waits", true, false, false, ORIGIN_AIRPORT, false},
                 {"runways chosen automatically", true, true, false, DESTINATION_AIRPORT, true},
                 {"runways preselected", true, false, true, ORIGIN_AIRPORT, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gSettings.copilotHandlesRadios = c.copilotHandlesRadios;
        gSettings.autoSelectRunways = c.autoSelectRunways;
        gSettings.preselectRunways = c.preselectRunways;
        Transmission call;
        call.m_type = TAKEOFF_REQUEST;
        call.m_text = "Boston Tower, Quillon four one seven, ready";
        call.m_TransmissionRunwayType = c.runwayType;
        call.copilotTransmit();
        call.wait();
        EXPECT_EQ(call.m_Complete, c.spoken);
        EXPECT_EQ(call.millisecondDelay, 0) << "cleared once spoken, never set otherwise";
    }
}

TEST_F(Transmit, SquawkCodesReplayFromTheSeedAndComeFromTheList) {
    // The list every drawn code must come from.
    const std::vector<int> codes = {2563, 5465, 4351, 6253, 2633, 4365, 4462, 6266, 4362, 2534, 3623, 5142, 3615};
    ATCManager* manager = ATCManager::getInstance();
    auto draw = [&] {
        std::vector<int> drawn;
        for (int i = 0; i < 40; ++i) {
            manager->fillRandomSquakCode();
            drawn.push_back(manager->m_SquakCode);
        }
        return drawn;
    };
    // Reseeding with 1234 must replay the same 40 codes, and more than five distinct codes among
    // them shows the draws vary.
    setRandomSeed(1234);
    const std::vector<int> first = draw();
    setRandomSeed(1234);
    EXPECT_EQ(draw(), first);
    for (int code : first) EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 5u);
}

TEST_F(Transmit, TheHistoryKeepsTheFifteenNewestCallsNewestFirst) {
    ATCManager* manager = ATCManager::getInstance();
    // Seventeen calls go in and only the fifteen newest stay, so calls 1 and 2 are dropped and
    // call 17 comes first.
    for (int i = 1; i <= 17; ++i) {
        Transmission call;
        call.m_text = "call " + std::to_string(i);
        manager->addToHistory(call);
    }
    const std::vector<Transmission> calls = manager->getHistory();
    ASSERT_EQ(calls.size(), 15u);
    EXPECT_EQ(calls.front().m_text, "call 17");
    EXPECT_EQ(calls[1].m_text, "call 16");
    EXPECT_EQ(calls.back().m_text, "call 3");
}

}  // namespace
