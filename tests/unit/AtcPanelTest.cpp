// The Zuruvo ZEV panel and the pilot transmission window driven as a pilot
// drives them: clicks and keys on simhost's screen through the real panel code.
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "WindowFixture.h"
#include "common/Files.h"
#include "panels/AtcWidget.h"
#include "panels/MsgBoxWidget.h"
#include "panels/ZuruvoZEVTransmitWidget.h"

namespace {

// Window titles that the probes use to find widgets; every press and lookup names one of them.
const char* const kPanel = "Zuruvo ZEV";
const char* const kPilotWindow = "Zuruvo ZEV Pilot Transmission";
constexpr int kAtisField = 0;

// SetUp adds the field KATS with three facilities: ATIS, ground and tower. The ground frequency
// 121750 is the one tuned later for the ATIS choice.
class AtcPanel : public WindowTestOn<ManagerTest> {
protected:
    void SetUp() override {
        WindowTestOn<ManagerTest>::SetUp();
        addField("KATS", 42.3000, -71.1000,
                 {{127875, "Atis", "ATIS"}, {121750, "Gnd", "ATS GND"}, {118250, "Twr", "ATS TWR"}});
    }

    void openPanel() {
        UiManager::getInstance()->toggleAtcPanel();
        // The two frames let the panel be built and drawn before its instance is checked.
        runFrames(2);
        ASSERT_NE(AtcWidget::getInstance(), nullptr);
    }

    // As a user clicks: the pointer rests on the widget for a frame (a tab
    // takes no click from a pointer that was over another item the frame
    // before), then the click and the frame that draws what it changed.
    static void press(const std::string& window, const std::string& label) {
        // The probe gives the widget's rectangle from the last drawn frame, so the widget must
        // already be on screen.
        const sim::ProbedWidget found = widget(window, label);
        sim::moveMouse((found.left + found.right) / 2, (found.top + found.bottom) / 2);
        runFrames(1);
        click(window, label);
        runFrames(1);
    }

    // Clicks the field, empties it and types `text` as a user does.
    void typeInto(const std::string& label, const std::string& text) {
        click(kPanel, label, 0.97f);
        // The ten presses of key 8 are the emptying step. Every key gets two frames, so the field
        // takes it before the next one.
        for (int i = 0; i < 10; ++i) {
            sim::pressKey(8, 8, 0);
            runFrames(2);
        }
        for (char c : text) {
            // A lower-case letter is sent with its upper-case code and no shift, and an upper-case
            // letter with the shift flag. Any other character sends its own code twice.
            const int upper = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : static_cast<unsigned char>(c);
            sim::pressKey(c, upper, (c >= 'A' && c <= 'Z') ? xplm_ShiftFlag : 0);
            runFrames(2);
        }
        sim::pressKey(13, 13, 0);
        runFrames(2);
    }

    static std::vector<std::string> openBoxes(const std::string& title) {
        // Only boxes whose title matches, e.g. "ERROR", contribute their messages.
        std::vector<std::string> messages;
        for (const MsgBoxWidget* box : MsgBoxWidget::openBoxes())
            if (box->getWindowTitle() == title) messages.push_back(box->getMessage());
        return messages;
    }

    // An IFR plan to KDST typed and filed in the panel.
    void fileIfrInThePanel() {
        // The origin is not typed; it stays the one the panel set when it opened.
        openPanel();
        typeInto("##Dest ICAO", "KDST");
        // Airline and tail number are set on the manager directly, not typed, so the filing finds
        // them filled.
        manager->airline_type = "C172";
        manager->flight_tailnumber = "N123AB";
        manager->type = IFR;
        press(kPanel, "File Flight Plan");
        ASSERT_TRUE(manager->m_Filed);
    }

    // A call waits as the phase processor leaves it: its type and its words.
    void waiting(TransmisionType type) {
        // Clearing first leaves nothing of an earlier call. buildAudio then writes the words for
        // the type, and the assertion names any type that produced none.
        manager->m_NextTransmission.clear();
        manager->m_NextTransmission.m_type = type;
        manager->m_NextTransmission.buildAudio();
        ASSERT_FALSE(manager->m_NextTransmission.m_text.empty()) << type;
    }
    // A read-back: nothing left to choose.
    void readBackWaiting() {
        // The words are set by hand, not built, and stand for a call with nothing left to choose.
        // The push-to-talk table uses this as the call that needs no input.
        manager->m_NextTransmission.clear();
        manager->m_NextTransmission.m_type = CLEARANCE_READBACK;
        manager->m_NextTransmission.m_text = "Cleared to KDST Field, One Two Three Alpha Bravo";
    }
};

TEST_F(AtcPanel, EveryFilingErrorIsShownTogetherInOneErrorBox) {
    // Every field is wrong at once: unknown codes ZZZZ and YYYY, a blank airline and tail, and 500
    // feet, below the 1,000 to 60,000 range. All seven messages must share one box, and nothing is
    // filed.
    openPanel();
    typeInto("##Origin ICAO", "ZZZZ");
    typeInto("##Dest ICAO", "YYYY");
    manager->airline_type.clear();
    manager->flight_tailnumber.clear();
    manager->altitude = 500;
    press(kPanel, "File Flight Plan");
    runFrames(2);
    const std::vector<std::string> boxes = openBoxes("ERROR");
    ASSERT_EQ(boxes.size(), 1u);
    for (const char* line :
         {"You must specify a valid origin ICAO code", "You must specify a valid destination ICAO code",
          "You must specify a plan altitude between 1,000 and 60,000 feet",
          "The origin airport name can not be blank", "The destination airport name can not be blank",
          "The airline / type field can not be blank", "The flight / tail number field can not be blank"})
        EXPECT_NE(boxes[0].find(line), std::string::npos) << line << "\n" << boxes[0];
    EXPECT_FALSE(manager->m_Filed);
}

TEST_F(AtcPanel, ATypedOriginFillsTheFlightAndAnUnknownOneClearsIt) {
    placeAircraft(42.5500, -71.6000, 20, true);  // the untowered field is the closest
    openPanel();
    EXPECT_EQ(AtcWidget::getInstance()->m_OriginIcao, "KUNT");

    struct Case {
        const char* icao;
        const char* name;
        bool radar;
        uint32_t climb;
    } cases[] = {
        {"KORG", "KORG Field", true, 2000},
        {"KQQQ", "", false, 2000},
        {"KUNT", "KUNT Field", false, 2000},
    };
    for (const Case& c : cases) {
        // Radar services are first set to the opposite of the case's value, so the check below
        // shows that typing the origin set them.
        manager->originRadarServices = !c.radar;
        typeInto("##Origin ICAO", c.icao);
        EXPECT_EQ(AtcWidget::getInstance()->m_OriginIcao, c.icao);
        EXPECT_EQ(manager->m_OriginName, c.name) << c.icao;
        // An unknown code such as KQQQ leaves the name empty and the origin null, so nothing more
        // is checked for it.
        if (*c.name == 0) {
            EXPECT_EQ(manager->m_pOrigin, nullptr) << c.icao;
            continue;
        }
        ASSERT_NE(manager->m_pOrigin, nullptr) << c.icao;
        EXPECT_EQ(manager->m_pOrigin->icaoCode, c.icao);
        EXPECT_EQ(manager->m_pOrigin->m_SelectedRunway, manager->m_pOrigin->getRecommendedRunway()) << c.icao;
        EXPECT_EQ(manager->originRadarServices, c.radar) << c.icao;
        EXPECT_EQ(manager->initialClimbAltitude, c.climb) << c.icao;
        // The Radar Services control is drawn exactly when the case has radar: it is present for
        // KORG and absent for KUNT.
        EXPECT_NE(sim::findProbedWidget(kPanel, "Radar Services##OriginServices") != nullptr, !c.radar) << c.icao;
    }
}

TEST_F(AtcPanel, ChoicesWhileACallWaitsRewriteItsWords) {
    // Each case has a waiting call whose words hold the current choice, and pressing a button must
    // replace those words. On KUNT, tuned to its CTAF, runway 22L replaces the 04R set below. On
    // KATS, tuned to its ground frequency, ATIS letter C replaces Alpha.
    struct Case {
        const char* origin;
        TransmisionType type;
        int tuned;
        const char* button;
        const char* before;
        const char* after;
    } cases[] = {
        {"KUNT", CLEARANCE_REQUEST, UNTOWERED_CTAF, "22L##0", "runway Zero Four Right", "runway Two Two Left"},
        {"KATS", REQUEST_DEPARTURE_TAXI, 121750, "C", "information Alpha", "information Charlie"},
    };
    openPanel();
    for (const Case& c : cases) {
        typeInto("##Origin ICAO", c.origin);
        typeInto("##Dest ICAO", "KDST");
        // The runway and ATIS are reset in each case, so the words before the press are known.
        manager->m_pOrigin->m_SelectedRunway = "04R";
        manager->currentATIS = 0;
        tune(c.tuned);
        waiting(c.type);
        EXPECT_NE(manager->m_NextTransmission.m_text.find(c.before), std::string::npos)
            << manager->m_NextTransmission.m_text;
        press(kPanel, "Communications");
        press(kPanel, "Communications");
        press(kPanel, c.button);
        if (c.type == CLEARANCE_REQUEST) {
            EXPECT_TRUE(manager->departureRunwaySelected);
        }
        EXPECT_NE(manager->m_NextTransmission.m_text.find(c.after), std::string::npos)
            << manager->m_NextTransmission.m_text;
        EXPECT_EQ(manager->m_NextTransmission.m_text.find(c.before), std::string::npos) << c.button;
        // This brings back the tab whose fields the next case types its codes into.
        press(kPanel, "Flight Plan");
    }
    // The ATIS started at 0, spoken as Alpha, and the C button set it to 2, which is Charlie.
    EXPECT_EQ(manager->currentATIS, 2);
}

TEST_F(AtcPanel, EditingADepartureAliasChangesItsSpokenNameAndTheAliasFile) {
    openPanel();
    typeInto("##Origin ICAO", "KORG");
    manager->type = IFR;
    // The SID is attached to the runway the panel selected for KORG, so the Departure list offers
    // it.
    cRunway* runway = manager->m_pOrigin->findRunway(manager->m_pOrigin->m_SelectedRunway);
    ASSERT_NE(runway, nullptr);
    cProcedure sid;
    sid.m_type = SID;
    sid.m_Name = "LOGAN4";
    // The map holds a copy of sid, so the selection is read later through the map's entry, not
    // through sid.
    runway->procedures[sid.getKey()] = sid;
    // Two frames let the panel draw the new procedure before it is pressed.
    runFrames(2);
    press(kPanel, "Departure");
    press(kPanel, "LOGAN4");
    cProcedure& chosen = runway->procedures[sid.getKey()];
    EXPECT_TRUE(chosen.selected);
    EXPECT_EQ(chosen.getSpeechText(), "LOGAN4 Departure");
    // The alias field's label joins "Alias##" with the procedure key, so each procedure has its
    // own field.
    const std::string label = "Alias##" + sid.getKey();
    typeInto(label, "Logan Four");
    EXPECT_EQ(chosen.getSpeechText(), "Logan Four Departure");
    // The alias is kept under the airport code and the procedure name joined by an underscore. It
    // is saved to Aliases.txt as that key, a space, the alias and a newline.
    EXPECT_EQ(ATCManager::aliasFor("KORG_LOGAN4"), "Logan Four");
    std::string file;
    ASSERT_TRUE(readTextFile(pluginFolder + "Aliases.txt", file));
    EXPECT_NE(file.find("KORG_LOGAN4 Logan Four\n"), std::string::npos) << file;
}

// Filing with only the destination typed shows no error box. Cancelling then brings a flight at
// takeoff back to clearance, resets the origin to KORG and shows the filing button again.
TEST_F(AtcPanel, FilingThenCancellingStartsANewFlightAtTheClosestAirport) {
    openPanel();
    typeInto("##Dest ICAO", "KDST");
    manager->airline_type = "C172";
    manager->flight_tailnumber = "N123AB";
    press(kPanel, "File Flight Plan");
    ASSERT_TRUE(manager->m_Filed);
    EXPECT_EQ(sim::findProbedWidget(kPanel, "##Origin ICAO"), nullptr);  // shown as text once filed
    EXPECT_TRUE(openBoxes("ERROR").empty());
    // The phase is moved on by hand so the reset to REQUEST_CLEARANCE below can be seen.
    manager->m_Phase = ATCManager::TAKEOFF;
    press(kPanel, "Cancel Flight Plan");
    EXPECT_FALSE(manager->m_Filed);
    EXPECT_EQ(manager->m_Phase, ATCManager::REQUEST_CLEARANCE);
    ASSERT_NE(manager->m_pOrigin, nullptr);
    EXPECT_EQ(manager->m_pOrigin->icaoCode, "KORG");
    EXPECT_NE(sim::findProbedWidget(kPanel, "File Flight Plan"), nullptr);
}

TEST_F(AtcPanel, TheDiversionFillsFromItsCodeAndIsNotActivatedWhileACallIsSpoken) {
    ASSERT_NO_FATAL_FAILURE(fileIfrInThePanel());
    manager->m_Phase = ATCManager::ENROUTE;
    press(kPanel, "Communications");
    press(kPanel, "Request Diversion");
    // The diversion form starts at the filed altitude. Typing a code fills in the name, so KNRD
    // gives "KNRD Field".
    EXPECT_EQ(AtcWidget::getInstance()->m_Diversion.altitude, manager->altitude);
    typeInto("##Divertion ICAO", "KNRD");
    EXPECT_EQ(AtcWidget::getInstance()->m_Diversion.divertionAirportName, "KNRD Field");
    EXPECT_NE(sim::findProbedWidget(kPanel, "Activate Diversion"), nullptr);

    manager->m_NextTransmission.m_type = ENROUTE_CHECKIN;
    manager->m_NextTransmission.m_text = "Boston Center, One Two Three Alpha Bravo";
    manager->m_NextTransmission.m_Active = true;  // on the air
    // While the call is on the air the Activate button is hidden; once the call is cleared, it
    // returns.
    runFrames(2);
    EXPECT_EQ(sim::findProbedWidget(kPanel, "Activate Diversion"), nullptr);
    manager->m_NextTransmission.m_Active = false;
    manager->m_NextTransmission.clear();
    runFrames(2);
    press(kPanel, "Activate Diversion");
    EXPECT_EQ(manager->m_Phase, ATCManager::DIVERT);
    ASSERT_NE(manager->m_pDestination, nullptr);
    EXPECT_EQ(manager->m_pDestination->icaoCode, "KNRD");
    EXPECT_EQ(manager->m_DestinationName, "KNRD Field");
    // Activating makes KNRD the destination and keeps KDST as the last destination.
    EXPECT_EQ(manager->m_pLastDestination->icaoCode, "KDST");
}

TEST_F(AtcPanel, AnIfrFlightEnRouteReportsADeviationAndThenBackOnRoute) {
    ASSERT_NO_FATAL_FAILURE(fileIfrInThePanel());
    press(kPanel, "Communications");
    EXPECT_EQ(sim::findProbedWidget(kPanel, "##RouteDeviation"), nullptr);  // not before the en-route phase
    manager->m_Phase = ATCManager::ENROUTE;
    manager->m_NextTransmission.clear();
    runFrames(2);

    // Choosing a reason both records it and queues a deviation report.
    press(kPanel, "##RouteDeviation");
    press(kPanel, "Deviate for traffic");
    EXPECT_EQ(manager->deviateReason, DEVIATE_FOR_TRAFFIC);
    EXPECT_EQ(manager->m_NextTransmission.m_type, REPORT_DEVIATION);
    // While the report waits the reason can still change, or the report be dropped.
    EXPECT_EQ(sim::findProbedWidget(kPanel, "Report Back on Route"), nullptr);
    press(kPanel, "##RouteDeviation");
    // Pressing Report Deviation while a report waits drops it: the reason returns to NO_DEVIATION
    // and no call waits.
    press(kPanel, "Report Deviation");
    EXPECT_EQ(manager->deviateReason, NO_DEVIATION);
    EXPECT_EQ(manager->m_NextTransmission.m_type, NO_TRANSMISSION);
    press(kPanel, "##RouteDeviation");
    press(kPanel, "Deviate for weather");
    EXPECT_EQ(manager->deviateReason, DEVIATE_FOR_WEATHER);
    // A report on the air is not taken back.
    manager->m_NextTransmission.m_Active = true;
    runFrames(2);
    EXPECT_EQ(sim::findProbedWidget(kPanel, "##RouteDeviation"), nullptr);
    manager->m_NextTransmission.m_Active = false;

    // Reported and acknowledged: the en-route phase has cleared the call.
    manager->m_NextTransmission.clear();
    runFrames(2);
    // With no call waiting, the reason menu gives way to Report Back on Route. Pressing it queues
    // that report and resets the reason. It also hides both controls, because a call now waits.
    EXPECT_EQ(sim::findProbedWidget(kPanel, "##RouteDeviation"), nullptr);
    press(kPanel, "Report Back on Route");
    EXPECT_EQ(manager->deviateReason, NO_DEVIATION);
    EXPECT_EQ(manager->m_NextTransmission.m_type, REPORT_BACK_ON_ROUTE);
    EXPECT_EQ(sim::findProbedWidget(kPanel, "Report Back on Route"), nullptr);
    EXPECT_EQ(sim::findProbedWidget(kPanel, "##RouteDeviation"), nullptr);  // another call waits

    // Flight following has no route to leave.
    manager->type = VFR_WITH_FLIGHT_FOLLOWING;
    manager->m_NextTransmission.clear();
    runFrames(2);
    EXPECT_EQ(sim::findProbedWidget(kPanel, "##RouteDeviation"), nullptr);
}

// ---- the pilot transmission window ------------------------------------------------

class PilotWindow : public AtcPanel {
protected:
    // Every test here starts with the pilot window enabled and an IFR plan from KORG to KDST
    // filed.
    void SetUp() override {
        AtcPanel::SetUp();
        gSettings.showPilotTransmissionWindow = true;
        file(IFR, "KORG", "KDST");
    }
    // The window manager's step of the frame, then the frames that draw.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            // checkWindows runs before each frame, so the window is created, shown or hidden for
            // that frame's state before it draws.
            UiManager::getInstance()->checkWindows();
            runFrames(1);
        }
    }
    // Dereferences the instance, so it is used only after the tests have asserted that the window
    // exists.
    static ZuruvoZEVTransmitWidget& window() { return *ZuruvoZEVTransmitWidget::getInstance(); }
};

TEST_F(PilotWindow, PopsUpWhenAPilotCallWaitsAndHidesWhenNothingIsToBeSaid) {
    frames(2);
    EXPECT_EQ(ZuruvoZEVTransmitWidget::getInstance(), nullptr);
    tune(ORIGIN_CLEARANCE);
    waiting(CLEARANCE_REQUEST);
    frames(3);
    ASSERT_NE(ZuruvoZEVTransmitWidget::getInstance(), nullptr);
    EXPECT_TRUE(window().GetVisible());
    EXPECT_TRUE(window().isShowing());
    EXPECT_NE(sim::findProbedWidget(kPilotWindow, "Transmit"), nullptr);

    struct Case {
        bool keepOpen;
        bool visible;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        gSettings.keepTransmissionWindowOpen = c.keepOpen;
        manager->m_NextTransmission.clear();
        frames(3);
        EXPECT_EQ(window().GetVisible(), c.visible) << c.keepOpen;
        if (c.keepOpen) {
            EXPECT_FALSE(window().isShowing());  // kept, but collapsed
        }
        waiting(CLEARANCE_REQUEST);
        frames(3);
        EXPECT_TRUE(window().GetVisible());
        EXPECT_TRUE(window().isShowing()) << "a new call expands it again";
    }
}

TEST_F(PilotWindow, ThePushToTalkFollowsItsBehaviourWhenTheWindowIsCollapsed) {
    struct Case {
        TransmitWidgetPTTBehavior behavior;
        // Rows read as: behaviour, runway choice, whether the first press sends, and whether the
        // window ends expanded. UNCOLLAPSE_IF_INPUT_NEEDED sends the read-back at once but expands
        // for the runway call. ALWAYS_TRANSMIT sends even though a choice remains.
        bool runwayCall;  // a call whose runway can still be chosen
        bool sentAtFirst;
        bool expanded;
    } cases[] = {
        {ALWAYS_TRANSMIT, true, true, false},
        {ALWAYS_UNCOLLAPSE, false, false, true},
        {UNCOLLAPSE_IF_INPUT_NEEDED, true, false, true},
        {UNCOLLAPSE_IF_INPUT_NEEDED, false, true, false},
        {BRIEFLY_UNCOLLAPSE, false, false, true},
    };
    gSettings.autoHideTransmissionWindow = true;
    for (const Case& c : cases) {
        gSettings.transmitWidgetPTTBehavior = c.behavior;
        tune(ORIGIN_CLEARANCE);
        if (c.runwayCall)
            waiting(CLEARANCE_REQUEST);
        else
            readBackWaiting();
        frames(2);
        window().show = false;  // collapsed by hand
        frames(2);
        const bool sent = manager->transmit();
        EXPECT_EQ(sent, c.sentAtFirst) << c.behavior << " " << c.runwayCall;
        EXPECT_EQ(window().isShowing(), c.expanded) << c.behavior << " " << c.runwayCall;
        // When the first press only expanded the window, a second press must send.
        if (!sent) {
            EXPECT_TRUE(manager->transmit()) << "expanded, the second press sends: " << c.behavior;
        }
        manager->m_NextTransmission.wait();
    }
}

TEST_F(PilotWindow, AutoCollapseClosesOncePerCallAndRespectsTheUsersOwnCollapse) {
    gSettings.autoHideTransmissionWindow = true;
    gSettings.autoHideTransmissionWindowDelay = 5.0f;
    tune(ORIGIN_CLEARANCE);
    waiting(CLEARANCE_REQUEST);
    frames(3);
    ASSERT_TRUE(window().isShowing());
    // startTime is in milliseconds. Taking off 4,000 leaves one of the five seconds, and a further
    // 1,100 puts it at 5.1 seconds, past the delay.
    window().autoHideState.startTime -= 4000;  // four of the five seconds have gone
    frames(2);
    EXPECT_TRUE(window().isShowing());
    window().autoHideState.startTime -= 1100;
    frames(2);
    EXPECT_FALSE(window().isShowing()) << "collapsed after the delay";
    press(kPilotWindow, "##UnCollapse");
    frames(2);
    // After the user reopens it, the same call's timer does not collapse it a second time.
    EXPECT_TRUE(window().isShowing()) << "the timer closes once per restart";

    // A user who collapses it before the delay is not overridden.
    window().resetAutoHideDelay();
    press(kPilotWindow, "##Collapse");
    frames(2);
    EXPECT_FALSE(window().isShowing());
    EXPECT_TRUE(window().autoHideState.userClosedOnce);
    window().show = true;
    window().autoHideState.startTime -= 6000;
    frames(2);
    EXPECT_TRUE(window().isShowing());
}

TEST_F(PilotWindow, WithoutArrowsOnlyThePushToTalkAndTheCollapseToggleExpandIt) {
    // With the arrow buttons hidden, neither ##UnCollapse nor ##Collapse exists. Only the
    // push-to-talk and the UiManager toggle can change the window; under ALWAYS_UNCOLLAPSE the
    // push-to-talk expands it without sending.
    gSettings.hideCollapseExpandButton = true;
    gSettings.transmitWidgetPTTBehavior = ALWAYS_UNCOLLAPSE;
    tune(ORIGIN_CLEARANCE);
    waiting(CLEARANCE_REQUEST);
    frames(3);
    window().toggleShow();
    frames(2);
    EXPECT_FALSE(window().isShowing());
    EXPECT_EQ(sim::findProbedWidget(kPilotWindow, "##UnCollapse"), nullptr);
    EXPECT_FALSE(manager->transmit());
    EXPECT_TRUE(window().isShowing());
    EXPECT_EQ(sim::findProbedWidget(kPilotWindow, "##Collapse"), nullptr);
    UiManager::getInstance()->togglePilotTransmissionCollapse();
    EXPECT_FALSE(window().isShowing());
    // Nothing for the pilot: the toggle does nothing.
    manager->m_NextTransmission.clear();
    UiManager::getInstance()->togglePilotTransmissionCollapse();
    EXPECT_FALSE(window().isShowing());
}

TEST_F(PilotWindow, AnIfrFlightEnRouteChoosesItsDeviationInTheWindow) {
    // En route with controller actions on, the window appears even with no call waiting. Its own
    // deviation menu queues the report, as the panel's menu does.
    gSettings.showATCActions = true;
    manager->m_Phase = ATCManager::ENROUTE;
    manager->m_NextTransmission.clear();
    frames(3);
    ASSERT_NE(ZuruvoZEVTransmitWidget::getInstance(), nullptr);
    press(kPilotWindow, "##RouteDeviation");
    press(kPilotWindow, "Deviate for terrain");
    EXPECT_EQ(manager->deviateReason, DEVIATE_FOR_TERRAIN);
    EXPECT_EQ(manager->m_NextTransmission.m_type, REPORT_DEVIATION);
}

TEST_F(PilotWindow, ControllerActionsShowWhenEnabledAndTheirButtonsAct) {
    gSettings.showATCActions = true;
    // Under flight following, the window offers the VFR actions. Cancelling queues
    // MANUAL_REQUEST_CANCEL_VFR and leaves the manager holding saved state.
    manager->type = VFR_WITH_FLIGHT_FOLLOWING;
    manager->m_Phase = ATCManager::ENROUTE;
    manager->m_NextTransmission.clear();
    frames(3);
    ASSERT_NE(ZuruvoZEVTransmitWidget::getInstance(), nullptr);
    EXPECT_NE(sim::findProbedWidget(kPilotWindow, "Report Altitude Change"), nullptr);
    press(kPilotWindow, "Cancel Flight Following");
    EXPECT_EQ(manager->m_NextTransmission.m_type, MANUAL_REQUEST_CANCEL_VFR);
    EXPECT_TRUE(manager->hasSavedState());
}

}  // namespace
