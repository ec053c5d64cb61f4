// The 48 published commands: what each press does to the settings, the
// controller, the radios, the window requests and the speech queue.
#include <functional>
#include <string>

#include "Commands.h"
#include "Controllers.h"
#include "SimState.h"
#include "SpeechDataRefs.h"
#include "VoiceFixtures.h"
#include "host/XplmCommands.h"
#include "host/XplmData.h"
#include "panels/UiManager.h"

using namespace cmd;

namespace {

// The voice fixture runs with two announcement sets, Short with 3 entries and Long with 20, with
// Long (index 1) current. Each announcement's text is "Text n" for the flight attendant role.
class Commands : public VoiceTest {
protected:
    void SetUp() override {
        VoiceTest::SetUp();
        gSettings.voiceRSSAPIKey = "rss-key";  // voice 0 plays every role
        initSimState();
        registerCommands();
        registerSpeechDataRefs();
        VoiceManager* manager = getVoiceManager();
        manager->m_AnnouncementSets.clear();
        for (const char* setName : {"Short", "Long"}) {
            AnnouncementSet set;
            set.m_Name = setName;
            for (int i = 0; i < (std::string(setName) == "Short" ? 3 : 20); ++i)
                set.m_announcements.push_back({std::string(setName) + " " + std::to_string(i + 1),
                                               "Text " + std::to_string(i + 1), ANNOUNCER_PILOT_FLIGHT_ATTENDENT});
            manager->m_AnnouncementSets.push_back(set);
        }
        manager->currentAnnouncementSet = 1;
        // Pending panel toggles are carried out once, so every test starts with none requested.
        carryOutPanelToggles();
        setActiveController(CONTROLLER_APP);
    }
    void TearDown() override {
        UiManager::removeInstance();  // the control panel the toggle opened
        unregisterSpeechDataRefs();
        unregisterCommands();
        removeVoiceManager();
        VoiceTest::TearDown();
    }

    // The ASSERT only ends this helper, not the calling test, so the caller's following checks
    // still run.
    static void press(const std::string& name) {
        XPLMCommandRef command = XPLMFindCommand(("Orvan/Quillon/" + name).c_str());
        ASSERT_NE(command, nullptr) << name;
        XPLMCommandOnce(command);
    }
    // The text and speech index of the one request queued.
    static std::pair<std::string, int> queued() {
        VoiceManager* manager = getVoiceManager();
        // Anything other than exactly one queued request comes back as a text naming the queue
        // size. The size then shows up in the failure message.
        if (manager->speechQueue.size() != 1) return {"queue of " + std::to_string(manager->speechQueue.size()), 0};
        return {manager->speechQueue.front().text, manager->speechQueue.front().voiceIndex};
    }
    static bool nothingRequested() {
        for (int panel = 0; panel < MAX_PANEL_TOGGLES; ++panel)
            if (isPanelToggleRequested(static_cast<PanelToggle>(panel))) return false;
        return true;
    }
};

struct CommandCase {
    std::string name;
    std::function<void()> arrange;
    std::function<void()> verify;
};

// Each case arranges, presses and verifies from the same reset state. Selections by command hold
// even under automatic controllers. The logical next and previous commands keep approach when
// controllers are automatic.
TEST_F(Commands, EachPressDoesWhatItsNameSays) {
    auto requested = [](PanelToggle panel) {
        return [panel] {
            EXPECT_TRUE(isPanelToggleRequested(panel));
            carryOutPanelToggles();
            EXPECT_FALSE(isPanelToggleRequested(panel));
        };
    };
    auto controller = [](int expected) { return [expected] { EXPECT_EQ(getActiveController(), expected); }; };
    auto announcement = [](int n) {
        return [n] { EXPECT_EQ(queued(), std::make_pair("Text " + std::to_string(n), int{SPEECH_INDEX_FLIGHT_ATTENDANT})); };
    };
    auto none = [] {};
    std::vector<CommandCase> cases = {
        {"Toggle_Control_Panel", none, requested(PANEL_CONTROL)},
        {"Toggle_Playback", none, [] { EXPECT_FALSE(gSettings.playChatter); }},
        {"Toggle_Playback", [] { gSettings.playChatter = false; }, [] { EXPECT_TRUE(gSettings.playChatter); }},
        {"Stop_Playback", none, [] { EXPECT_FALSE(gSettings.playChatter); }},
        {"Start_Playback", [] { gSettings.playChatter = false; }, [] { EXPECT_TRUE(gSettings.playChatter); }},
        {"Select_App_Chatter", [] { setActiveController(CONTROLLER_CLR); }, controller(CONTROLLER_APP)},
        {"Select_Clr_Chatter", none, controller(CONTROLLER_CLR)},
        {"Select_Ctr_Chatter", none, controller(CONTROLLER_CTR)},
        {"Select_Dep_Chatter", none, controller(CONTROLLER_DEP)},
        {"Select_Dep_Gnd_Chatter", none, controller(CONTROLLER_DEP_GND)},
        // Selections by command also hold while controllers are chosen automatically.
        {"Select_Dep_Twr_Chatter", [] { gSettings.automaticControllers = true; }, controller(CONTROLLER_DEP_TWR)},
        {"Select_Dep_Unicon_Chatter", none, controller(CONTROLLER_DEP_UNI)},
        {"Select_Dest_Gnd_Chatter", none, controller(CONTROLLER_DEST_GND)},
        {"Select_Dest_Twr_Chatter", none, controller(CONTROLLER_DEST_TWR)},
        {"Select_Dest_Unicon_Chatter", none, controller(CONTROLLER_DEST_UNI)},
        {"Toggle_Nearby_Facilities", none, requested(PANEL_NEARBY_FACILITIES)},
        {"Select_Next_Logical_Controller", none, controller(CONTROLLER_DEST_TWR)},
        {"Select_Next_Logical_Controller", [] { gSettings.automaticControllers = true; }, controller(CONTROLLER_APP)},
        {"Select_Previous_Logical_Controller", none, controller(CONTROLLER_CTR)},
        {"Select_Previous_Logical_Controller", [] { gSettings.automaticControllers = true; },
         controller(CONTROLLER_APP)},
        {"Toggle_ATC_Panel", none, requested(PANEL_ATC)},
        // The pilot transmission window does not exist here: nothing happens.
        {"Toggle_Pilot_Transmission_Window_Collapse", none, [] { EXPECT_TRUE(nothingRequested()); }},
        {"Toggle_Com_Use", none, [] { EXPECT_FALSE(gSettings.useCOM1); EXPECT_TRUE(gSettings.useCOM2); }},
        {"Toggle_Com_Use", [] { selectChatterRadio(false); },
         [] { EXPECT_TRUE(gSettings.useCOM1); EXPECT_FALSE(gSettings.useCOM2); }},
        {"Queue_Text_To_Speech",
         [] {
             const std::string text = "Cabin crew, prepare for landing";
             XPLMSetDatab(XPLMFindDataRef("Orvan/Quillon/tts_txt"), const_cast<char*>(text.data()), 0,
                          static_cast<int>(text.size()));
             // The voice index goes through unchanged; -2 is queued as -2.
             XPLMSetDatai(XPLMFindDataRef("Orvan/Quillon/tts_voice_index"), -2);
         },
         [] { EXPECT_EQ(queued(), std::make_pair(std::string("Cabin crew, prepare for landing"), -2)); }},
        {"Queue_Selected_Announcement",
         [] { getVoiceManager()->m_AnnouncementSets[1].currentAnnouncement = 6; }, announcement(7)},
    };
    // Long has 20 announcements, so every numbered command from 1 to 20 finds one.
    for (int n = 1; n <= 20; ++n) cases.push_back({"Queue_Announcement_" + std::to_string(n), none, announcement(n)});

    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        gSettings.playChatter = true;
        gSettings.automaticControllers = false;
        selectChatterRadio(true);
        setActiveController(CONTROLLER_APP);
        while (!getVoiceManager()->speechQueue.empty()) getVoiceManager()->speechQueue.pop();
        c.arrange();
        press(c.name);
        c.verify();
        // None of the commands may raise a message box.
        EXPECT_TRUE(boxes().empty());
    }
}

// Command handlers act only at the end of a press: begin and continue change nothing for any
// index. An end with an index past the commands (48, 1000 or -1) also does nothing, while
// STOP_PLAYING stops chatter. Every call returns 1 so other handlers still run.
TEST_F(Commands, AllAreActedOnAtTheEndOfAPressAndLetOtherHandlersRun) {
    for (int index = 0; index <= MAX_COMMANDS; ++index) {
        SCOPED_TRACE(index);
        void* refcon = reinterpret_cast<void*>(static_cast<intptr_t>(index));
        gSettings.playChatter = true;
        EXPECT_EQ(quillonCommandHandler(nullptr, xplm_CommandBegin, refcon), 1);
        EXPECT_EQ(quillonCommandHandler(nullptr, xplm_CommandContinue, refcon), 1);
        EXPECT_TRUE(gSettings.playChatter);
        EXPECT_TRUE(nothingRequested());
        EXPECT_TRUE(getVoiceManager()->speechQueue.empty());
    }
    // Past the last command nothing happens at the end of the press either.
    for (intptr_t index : {intptr_t{48}, intptr_t{1000}, intptr_t{-1}}) {
        EXPECT_EQ(quillonCommandHandler(nullptr, xplm_CommandEnd, reinterpret_cast<void*>(index)), 1);
        EXPECT_TRUE(gSettings.playChatter);
        EXPECT_EQ(getActiveController(), CONTROLLER_APP);
        EXPECT_TRUE(nothingRequested());
        EXPECT_TRUE(boxes().empty());
    }
    EXPECT_EQ(quillonCommandHandler(nullptr, xplm_CommandEnd, reinterpret_cast<void*>(intptr_t{STOP_PLAYING})), 1);
    EXPECT_FALSE(gSettings.playChatter);
}

// Next and previous cycle CLR, DEP_GND, DEP_TWR, DEP, CTR, APP, DEST_TWR, DEST_GND and back to
// CLR. The unicom controllers are outside that cycle: next from either gives CLR, previous from
// DEP_UNI gives DEST_GND, and previous from DEST_UNI gives DEP_UNI.
TEST_F(Commands, TheLogicalOrderRunsFromClearanceToDestinationGround) {
    struct Step {
        int from, next, previous;
    };
    const Step steps[] = {
        {CONTROLLER_CLR, CONTROLLER_DEP_GND, CONTROLLER_DEST_GND},
        {CONTROLLER_DEP_GND, CONTROLLER_DEP_TWR, CONTROLLER_CLR},
        {CONTROLLER_DEP_TWR, CONTROLLER_DEP, CONTROLLER_DEP_GND},
        {CONTROLLER_DEP, CONTROLLER_CTR, CONTROLLER_DEP_TWR},
        {CONTROLLER_CTR, CONTROLLER_APP, CONTROLLER_DEP},
        {CONTROLLER_APP, CONTROLLER_DEST_TWR, CONTROLLER_CTR},
        {CONTROLLER_DEST_TWR, CONTROLLER_DEST_GND, CONTROLLER_APP},
        {CONTROLLER_DEST_GND, CONTROLLER_CLR, CONTROLLER_DEST_TWR},
        {CONTROLLER_DEP_UNI, CONTROLLER_CLR, CONTROLLER_DEST_GND},
        {CONTROLLER_DEST_UNI, CONTROLLER_CLR, CONTROLLER_DEP_UNI},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.from);
        setActiveController(step.from);
        press("Select_Next_Logical_Controller");
        EXPECT_EQ(getActiveController(), step.next);
        setActiveController(step.from);
        press("Select_Previous_Logical_Controller");
        EXPECT_EQ(getActiveController(), step.previous);
    }
}

// Set 0 holds three announcements, so number 3 is queued but 4 and 20 each raise the error box.
// With no sets at all, both the selected and the numbered command raise it too. The queue keeps
// only the first request.
TEST_F(Commands, AnAnnouncementThatDoesNotExistIsPointedOut) {
    const BoxRequest missing{"Quillon ERROR", "The announcement has not been created yet."};
    getVoiceManager()->currentAnnouncementSet = 0;  // three announcements
    press("Queue_Announcement_3");
    EXPECT_EQ(queued(), std::make_pair(std::string("Text 3"), int{SPEECH_INDEX_FLIGHT_ATTENDANT}));
    EXPECT_TRUE(boxes().empty());
    press("Queue_Announcement_4");
    press("Queue_Announcement_20");
    EXPECT_EQ(boxes(), Boxes({missing, missing}));
    getVoiceManager()->m_AnnouncementSets.clear();
    press("Queue_Selected_Announcement");
    press("Queue_Announcement_1");
    EXPECT_EQ(boxes(), Boxes({missing, missing}));
    EXPECT_EQ(getVoiceManager()->speechQueue.size(), 1u);
}

}  // namespace
