// The manager's step and the exchanges that cut across the phases: tune
// hints, squawk and radar contact, say again, saved exchanges, the line-up
// timer, back-taxi, the queries, the facilities in range and the flight reset.
#include "Controllers.h"
#include "FacilityEvaluation.h"
#include "ManagerFixture.h"
#include "nav/Facility.h"

namespace {

// Fixture that adds a filed IFR start and direct control of the manager's next exchange. Tests set
// members such as m_NextTransmission and m_Phase to build one state at a time instead of flying to
// it.
class Manager : public ManagerTest {
protected:
    // A filed IFR plan from the towered radar field, radio off every frequency.
    void fileIfr() {
        // 100000 matches no facility's frequency, so the tune-hint logic decides what happens on
        // the first step.
        tune(100000);
        file(IFR, "KORG", "KDST");
    }
    // The exchange as it stands after `type` was made the next call.
    void startCall(TransmisionType type, const std::string& text, bool complete) {
        // Clearing first drops any read-back, activity and timing left by an earlier case, so only
        // type, text and completion describe the call being set up.
        Transmission& next = manager->m_NextTransmission;
        next.clear();
        next.m_type = type;
        next.m_text = text;
        next.m_Complete = complete;
    }
    const Transmission& next() const { return manager->m_NextTransmission; }
};

TEST_F(Manager, PhasesAreLoggedByTheirEnumeratorNames) {
    const char* names[] = {"REQUEST_CLEARANCE", "INFLIGHT_CLEARANCE", "REQUEST_TAXI", "TAKEOFF",
                           "DEPARTURE",         "ENROUTE",            "APPROACH",     "VECTORS",
                           "DIVERT",            "LAND",               "MISSED_APPROACH", "CLOSE_PLAN"};
    // The loop relies on the enumerators running from 0 to CLOSE_PLAN in the listed order, with
    // CLOSE_PLAN being 11, so names[phase] stays inside the twelve names.
    for (int phase = 0; phase <= ATCManager::CLOSE_PLAN; ++phase)
        EXPECT_STREQ(ATCManager::getPhaseName(static_cast<ATCManager::FlightPhase>(phase)), names[phase]);
    // 12 is one past CLOSE_PLAN, so any value outside the enumeration must fall back to "UNKNOWN".
    EXPECT_STREQ(ATCManager::getPhaseName(static_cast<ATCManager::FlightPhase>(12)), "UNKNOWN");
}

// Each phase that needs a particular controller stays silent and posts a hint with that
// controller's frequency until the radio is tuned to it. Tuning clears the hint, and the phase's
// first call appears on the next step.
TEST_F(Manager, UntunedRadioGetsAHintAndSilenceUntilTuned) {
    struct Case {
        ATCManager::FlightPhase phase;
        const char* hint;
        int frequency;
        TransmisionType firstCall;
    } cases[] = {
        {ATCManager::REQUEST_CLEARANCE, "Contact clearance on", ORIGIN_CLEARANCE, CLEARANCE_REQUEST},
        {ATCManager::REQUEST_TAXI, "For taxi tune to", ORIGIN_GROUND, REQUEST_DEPARTURE_TAXI},
        {ATCManager::TAKEOFF, "Contact Tower on", ORIGIN_TOWER, TAKEOFF_REQUEST},
        {ATCManager::DEPARTURE, "For departure tune to", ORIGIN_DEPARTURE, DEPARTURE_CHECKIN},
    };
    fileIfr();
    // The departure hint needs a departure controller to point at, so one is assigned before the
    // DEPARTURE case runs.
    manager->assignedDepartureFrequency = cFrequency(ORIGIN_DEPARTURE, "Dep", "BOSTON DEP");
    for (const auto& c : cases) {
        SCOPED_TRACE(ATCManager::getPhaseName(c.phase));
        tune(100000);
        // Each case starts with no exchange pending, so the first call seen after tuning comes
        // from this phase alone.
        manager->m_NextTransmission.clear();
        manager->m_Phase = c.phase;
        // Three steps show that repeating the step while untuned keeps giving the hint and never
        // the first call.
        for (int i = 0; i < 3; ++i) manager->processPhase();
        EXPECT_EQ(manager->m_TuneHint.m_text, c.hint);
        EXPECT_EQ(manager->m_TuneHint.m_frequency, c.frequency);
        EXPECT_EQ(next().m_type, NO_TRANSMISSION);
        tune(c.frequency);
        manager->processPhase();
        EXPECT_EQ(manager->m_TuneHint.m_frequency, 0);
        EXPECT_EQ(next().m_type, c.firstCall);
    }
}

TEST_F(Manager, AFieldWithoutTheNeededFrequencyNeverAsksToTune) {
    // With an empty frequency list there is nothing to tune to. The clearance request is made on
    // the first step, and no hint is posted even though the radio is untuned.
    addField("KNOC", 42.3600, -71.0100, {});
    tune(100000);
    manager->chooseOrigin("KNOC");
    manager->chooseDestination("KDST");
    manager->type = IFR;
    manager->airline_type = "C172";
    manager->flight_tailnumber = "N1";
    manager->fileFlightPlan();
    manager->processPhase();
    EXPECT_EQ(manager->m_TuneHint.m_frequency, 0);
    EXPECT_EQ(next().m_type, CLEARANCE_REQUEST);
}

TEST_F(Manager, RadarContactWaitsTenSecondsForTheSquawk) {
    struct Case {
        bool squawked;
        int64_t sinceReadback;
        std::string said;  // "" when nothing is said yet
        std::string readback;
    } cases[] = {
        {true, 2000, std::string(CALL_SIGN) + ", Radar Contact", ""},
        {true, 11000, std::string(CALL_SIGN) + ", Radar Contact", ""},
        {false, 5000, "", ""},
        {false, 10000, "", ""},
        {false, 11000, std::string(CALL_SIGN) + ", Negative Radar Contact, squawk Four Three Five One ",
         "squawk Four Three Five One , " + std::string(CALL_SIGN) + "  "},
    };
    fileIfr();
    manager->m_Phase = ATCManager::DEPARTURE;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sinceReadback) + (c.squawked ? " squawked" : " not squawked"));
        manager->m_SquakCode = 4351;
        // 1200 differs from the assigned 4351, which is all the "not squawked" rows need.
        squawk(c.squawked ? 4351 : 1200);
        startCall(CONFIRM_SQUAK, "", false);
        manager->m_NextTransmission.m_readback.clear();
        // Backdating the last transmission time stands for the time passed since the squawk
        // read-back, so the test does not have to wait.
        manager->m_NextTransmission.lastTransmissionTime = getElapsedMilliSeconds() - c.sinceReadback;
        manager->processPhase();
        EXPECT_EQ(next().m_text, c.said);
        EXPECT_EQ(next().m_readback, c.readback);
        EXPECT_EQ(bool(next().m_Active), !c.said.empty());
        manager->m_NextTransmission.wait();
    }
}

TEST_F(Manager, SquawkExchangeRunsUntilComplete) {
    fileIfr();
    manager->m_Phase = ATCManager::DEPARTURE;
    manager->m_SquakCode = 2534;
    squawk(1200);
    startCall(ASSIGN_SQUAK, "", false);
    // The two frames carry the assignment and its read-back. The exchange then waits on the
    // transponder; once it shows 2534, confirmation and radar contact follow and the phase reaches
    // ENROUTE within ten frames.
    frame();
    frame();
    const std::string callSign = CALL_SIGN;
    EXPECT_EQ(texts, (std::vector<std::string>{callSign + ", squawk Two Five Three Four ",
                                               "squawk Two Five Three Four, " + callSign + " "}));
    squawk(2534);
    EXPECT_TRUE(flyUntil(ATCManager::ENROUTE, 10));
    EXPECT_EQ(spoken, (std::vector<int>{ASSIGN_SQUAK, ACKNOWLEDGE_SQUAK, CONFIRM_SQUAK}));
    EXPECT_EQ(texts.back(), callSign + ", Radar Contact");
    EXPECT_EQ(manager->m_Phase, ATCManager::ENROUTE);
}

TEST_F(Manager, RadarContactAwayFromTheTowerGivesTheAltimeter) {
    fileIfr();
    manager->m_Phase = ATCManager::DEPARTURE;
    manager->m_SquakCode = 2534;
    squawk(2534);
    // 42.60 is about 14 nm north of the field at 42.36 (0.24 degrees times 60). There the radar
    // contact also gives the altimeter and asks for its read-back, which the same call at the
    // field in the previous test does not.
    placeAircraft(42.6000, -71.0100, 3000, false);
    startCall(CONFIRM_SQUAK, "", false);
    EXPECT_TRUE(flyUntil(ATCManager::ENROUTE, 10));
    EXPECT_EQ(spoken, (std::vector<int>{CONFIRM_SQUAK, ACKNOLWDGE_ALTIMETER}));
    const std::string callSign = CALL_SIGN;
    EXPECT_EQ(texts, (std::vector<std::string>{callSign + ", Radar Contact, Altimeter Two Niner Niner Two ",
                                               "Altimeter Two Niner Niner Two, " + callSign + " "}));
}

TEST_F(Manager, SayAgainRepeatsTheLastControllerCallOnTheSameFrequency) {
    // texts[0] is the pilot's request and texts[1] is the controller's clearance. After the
    // say-again request and its repeat, the waiting read-back comes back and the phase does not
    // advance.
    fileIfr();
    tune(ORIGIN_CLEARANCE);
    frame();  // the request is made
    frame();  // the clearance is given
    manager->processPhase();
    ASSERT_EQ(next().m_type, CLEARANCE_READBACK);
    ASSERT_TRUE(next().isReadyToTransmit());
    const Transmission waiting = next();
    // Changing the waiting read-back proves it is put back as it stood rather than rebuilt from
    // the clearance.
    manager->m_NextTransmission.m_readback = "kept read-back";

    EXPECT_TRUE(manager->doSayAgain(true));
    EXPECT_EQ(next().m_type, SAY_AGAIN_REQUEST);
    manager->processPhase();
    EXPECT_EQ(next().m_text, "Say again for " + std::string(CALL_SIGN) + " ");
    finish();
    manager->processPhase();
    EXPECT_EQ(next().m_type, SAY_AGAIN_REPEAT);
    EXPECT_EQ(next().m_text, texts[1]) << "the clearance";
    EXPECT_TRUE(next().m_Active);
    finish();
    manager->processPhase();
    EXPECT_EQ(next().m_type, waiting.m_type);
    EXPECT_EQ(next().m_text, waiting.m_text);
    EXPECT_EQ(next().m_readback, "kept read-back");
    EXPECT_TRUE(next().isReadyToTransmit());
    EXPECT_EQ(manager->m_Phase, ATCManager::REQUEST_CLEARANCE);
}

TEST_F(Manager, SayAgainIsRefusedWhereItCannotBeAnswered) {
    // Say again is refused in four cases: before anything was said, when tuned off the frequency
    // of the last call, while a call is on the air, and when the last call was the pilot's own
    // read-back. A refusal leaves the waiting exchange as it was.
    fileIfr();
    tune(ORIGIN_CLEARANCE);
    EXPECT_FALSE(manager->doSayAgain(true)) << "nothing said yet";
    frame();
    frame();
    manager->processPhase();
    ASSERT_EQ(next().m_type, CLEARANCE_READBACK);
    tune(ORIGIN_GROUND);
    EXPECT_FALSE(manager->doSayAgain(true)) << "tuned away";
    EXPECT_EQ(next().m_type, CLEARANCE_READBACK);
    EXPECT_TRUE(manager->transmit());
    EXPECT_TRUE(next().m_Active);
    EXPECT_FALSE(manager->doSayAgain(true)) << "a call under way";
    finish();
    tune(ORIGIN_CLEARANCE);
    EXPECT_FALSE(manager->doSayAgain(true)) << "the pilot spoke last";
}

TEST_F(Manager, RestoreStatePutsTheSavedExchangeBackExactly) {
    fileIfr();
    manager->m_Phase = ATCManager::ENROUTE;
    startCall(CLIMB_CLEARANCE, "climb and maintain", true);
    manager->m_NextTransmission.m_readback = "climbing";
    manager->m_NextTransmission.m_TransmissionFrequency = 133450;
    // The saved state covers the phase and the whole exchange, including read-back, completion and
    // frequency. Restoring uses up the save and leaves the exchange inactive, so a second restore
    // with nothing saved changes nothing.
    manager->saveState();
    EXPECT_TRUE(manager->hasSavedState());
    manager->m_Phase = ATCManager::DIVERT;
    startCall(REQUEST_FLIGHT_LEVEL_CHANGE, "request", false);
    manager->m_NextTransmission.m_readback = "other";
    manager->restoreState();
    EXPECT_FALSE(manager->hasSavedState());
    EXPECT_EQ(manager->m_Phase, ATCManager::ENROUTE);
    EXPECT_EQ(next().m_type, CLIMB_CLEARANCE);
    EXPECT_EQ(next().m_text, "climb and maintain");
    EXPECT_EQ(next().m_readback, "climbing");
    EXPECT_TRUE(next().m_Complete);
    EXPECT_FALSE(next().m_Active);
    EXPECT_EQ(next().m_TransmissionFrequency, 133450);
    manager->m_Phase = ATCManager::TAKEOFF;
    manager->restoreState();
    EXPECT_EQ(manager->m_Phase, ATCManager::TAKEOFF) << "nothing saved, nothing restored";
}

TEST_F(Manager, TakeOffClearanceComesTheDelayAfterLiningUp) {
    // With lineUpDelay 10, the timer starts only once the heading matches the runway. Backdated by
    // 9000 ms the read-back still waits; backdated by 10050 ms the takeoff clearance goes out, so
    // the delay counts in seconds and must be fully past.
    gSettings.lineUpDelay = 10;
    fileIfr();
    manager->lineupAndWait = true;
    manager->m_pOrigin->m_SelectedRunway = "04R";
    manager->m_Phase = ATCManager::TAKEOFF;
    tune(ORIGIN_TOWER);
    const cRunway* runway = manager->m_pOrigin->findRunway("");
    ASSERT_NE(runway, nullptr);
    placeAircraft(runway->latitude, runway->longitude, 20, true);  // at the runway end: no back-taxi
    // Ninety degrees off the runway heading counts as not lined up, so the timer must stay at
    // zero.
    heading(runway->getMagneticHeading() + 90);
    for (int i = 0; i < 4; ++i) frame();  // request, line-up clearance and its read-back
    EXPECT_EQ(spoken, (std::vector<int>{TAKEOFF_REQUEST, LINEUP_CLEARANCE, LINEUP_ACKNOWLEDGE}));
    // The selected runway 04R is spoken digit by digit, followed by its side.
    EXPECT_EQ(texts[1], std::string(CALL_SIGN) + ", Runway Zero Four Right, line up and wait");
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(manager->lineUpDelayStart, 0) << "not lined up yet";
    heading(runway->getMagneticHeading());
    frame();
    ASSERT_NE(manager->lineUpDelayStart, 0);
    manager->lineUpDelayStart = getElapsedMilliSeconds() - 9000;
    frame();
    EXPECT_EQ(next().m_type, LINEUP_ACKNOWLEDGE);
    manager->lineUpDelayStart = getElapsedMilliSeconds() - 10050;
    frame();
    EXPECT_EQ(spoken.back(), TAKEOFF_CLEARANCE);
}

TEST_F(Manager, BackTaxiFollowsTheDistanceToTheRunwayEndUnlessLocked) {
    struct Case {
        double feetFromEnd;
        bool locked;
        bool lockedValue;
        bool backTaxi;
    } cases[] = {
        {900, false, false, true}, {650, false, true, false}, {900, true, false, false}, {300, true, true, true}};
    fileIfr();
    tune(ORIGIN_TOWER);
    const cRunway* runway = manager->m_pOrigin->findRunway("");
    ASSERT_NE(runway, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feetFromEnd);
        manager->m_Phase = ATCManager::TAKEOFF;
        startCall(TAKEOFF_REQUEST, "", false);
        manager->lockBackTaxiChange = c.locked;
        manager->backTaxi = c.lockedValue;
        // Feet to degrees of latitude: feet divided by 6076.12 gives nautical miles, and one
        // minute of latitude is one nautical mile. So 900 feet is 0.148 nm, about 0.00247 degrees
        // north of the runway end.
        placeAircraft(runway->latitude + c.feetFromEnd / 6076.12 / 60, runway->longitude, 20, true);
        manager->processPhase();
        EXPECT_EQ(manager->backTaxi, c.backTaxi);
    }
}

// The pilot may send the request as soon as it is there: its first words
// already ask for the back-taxi.
TEST_F(Manager, TakeOffRequestAsksForTheBackTaxiFromItsFirstWords) {
    // An untowered field on its CTAF with a VFR plan; the request is the pilot's own call from the
    // first step.
    tune(UNTOWERED_CTAF);
    file(VFR, "KUNT", "KDST");
    const cRunway* runway = manager->m_pOrigin->findRunway("");
    ASSERT_NE(runway, nullptr);
    placeAircraft(runway->latitude + 900 / 6076.12 / 60, runway->longitude, 20, true);
    manager->m_Phase = ATCManager::TAKEOFF;
    manager->processPhase();
    ASSERT_EQ(next().m_type, TAKEOFF_REQUEST);
    EXPECT_TRUE(manager->backTaxi);
    EXPECT_NE(next().m_text.find("Back taxi on runway"), std::string::npos) << next().m_text;
}

TEST_F(Manager, TransmitSendsOnlyAWaitingPilotCallOnAQuietRadio) {
    fileIfr();
    tune(ORIGIN_CLEARANCE);
    manager->processPhase();
    ASSERT_TRUE(manager->hasPilotTransmission());
    // A pilot call goes out only when no sound is playing or queued. Once sent it is active and
    // coPilotTrigger is set. The controller call that the next step makes active cannot be sent
    // through transmit.
    gSoundFile.isPlaying = true;
    EXPECT_FALSE(manager->transmit());
    gSoundFile.isPlaying = false;
    gSoundFile.playSound = true;
    EXPECT_FALSE(manager->transmit());
    gSoundFile.playSound = false;
    EXPECT_FALSE(manager->coPilotTrigger);
    EXPECT_TRUE(manager->transmit());
    EXPECT_TRUE(next().m_Active);
    EXPECT_TRUE(manager->coPilotTrigger) << "nothing left to say";
    finish();
    manager->processPhase();  // the controller's clearance goes out at once
    EXPECT_TRUE(next().m_Active);
    EXPECT_FALSE(manager->transmit()) << "a controller call is not the pilot's to send";
}

TEST_F(Manager, QueriesFollowThePlanPhaseAndExchange) {
    gSettings.showATCActions = true;
    struct Case {
        PlanType plan;
        ATCManager::FlightPhase phase;
        TransmisionType call;
        bool complete;
        // Each row fixes plan, phase and exchange, and hasPilotAction is expected to be the union
        // of a waiting pilot call and the ATC actions. In these rows a completed approach or
        // landing confirmation allows a missed approach only on IFR, and cancelling is allowed
        // only on VFR with flight following.
        bool pilotTransmission, cancelFollowing, missedApproach, atcActions;
    } cases[] = {
        {IFR, ATCManager::REQUEST_CLEARANCE, CLEARANCE_REQUEST, false, true, false, false, false},
        {IFR, ATCManager::REQUEST_CLEARANCE, CLEARANCE, false, false, false, false, false},
        {IFR, ATCManager::ENROUTE, NO_TRANSMISSION, false, false, false, false, true},
        {VFR, ATCManager::ENROUTE, NO_TRANSMISSION, false, false, false, false, false},
        {VFR_WITH_FLIGHT_FOLLOWING, ATCManager::ENROUTE, NO_TRANSMISSION, false, false, true, false, true},
        {IFR, ATCManager::APPROACH, CONTINUE_APPROACH_CONFIRMATION, true, false, false, true, true},
        {IFR, ATCManager::APPROACH, CONTINUE_APPROACH_CONFIRMATION, false, true, false, false, false},
        {IFR, ATCManager::LAND, LANDING_CLAERANCE_CONFIRMAION, true, false, false, true, true},
        {VFR, ATCManager::LAND, LANDING_CLAERANCE_CONFIRMAION, true, false, false, false, false},
        {VFR, ATCManager::VECTORS, TURN, false, false, false, false, true},
    };
    fileIfr();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ATCManager::getPhaseName(c.phase)) + " " + std::to_string(c.call));
        manager->type = c.plan;
        manager->m_Phase = c.phase;
        // An empty text for NO_TRANSMISSION keeps the rows without a call free of words.
        startCall(c.call, c.call == NO_TRANSMISSION ? "" : "words", c.complete);
        EXPECT_EQ(manager->hasPilotTransmission(), c.pilotTransmission);
        EXPECT_EQ(manager->allowCancelFlightFollowing(), c.cancelFollowing);
        EXPECT_EQ(manager->allowMissedApproach(), c.missedApproach);
        EXPECT_EQ(manager->hasATCActions(), c.atcActions);
        EXPECT_EQ(manager->hasPilotAction(), c.pilotTransmission || c.atcActions);
    }
    // With the setting off no ATC actions are offered, and an unfiled plan has no pilot call even
    // with a request waiting.
    gSettings.showATCActions = false;
    EXPECT_FALSE(manager->hasATCActions());
    manager->m_Filed = false;
    startCall(CLEARANCE_REQUEST, "words", false);
    EXPECT_FALSE(manager->hasPilotTransmission());
}

TEST_F(Manager, NearestCenterIsTheOneWhoseBandHoldsTheAltimeter) {
    Facility low, high, approach;
    // The low center covers up to 10000 feet and the high one 10001 to 60000. 3000 and 10000 feet
    // give the low one, 15000 gives the high one, and -200 still gives the low one. When no center
    // band holds the altitude, the first facility's frequency is returned.
    low.freq = 132000;
    low.maxAlt = 10000;
    snprintf(low.type, sizeof low.type, "Ctr");
    snprintf(low.name, sizeof low.name, "LOW CTR");
    high = low;
    high.freq = 134000;
    high.minAlt = 10001;
    high.maxAlt = 60000;
    approach.freq = 127200;
    snprintf(approach.type, sizeof approach.type, "App");
    fileIfr();
    // Putting the last refresh position where the aircraft will be keeps the step from replacing
    // these hand-built lists.
    manager->lastLatitude = 42.36;  // no refresh in this test
    manager->lastLongtitude = -71.01;
    manager->centers = {{5.0, &low}, {8.0, &high}};
    manager->facilities[0] = &approach;
    manager->facilityCount = 1;
    struct Case {
        double feet;
        int frequency;
    } cases[] = {{3000, 132000}, {10000, 132000}, {15000, 134000}, {-200, 132000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feet);
        placeAircraft(42.36, -71.01, c.feet, false);
        EXPECT_EQ(manager->getNearestCenterFrequency().freq, c.frequency);
    }
    manager->centers = {{8.0, &high}};
    placeAircraft(42.36, -71.01, 3000, false);
    EXPECT_EQ(manager->getNearestCenterFrequency().freq, 127200) << "the nearest facility stands in";
    // The lists point at locals of this test, so they are emptied before those locals go out of
    // scope.
    manager->facilityCount = 0;
    manager->centers.clear();
}

TEST_F(Manager, FacilitiesInRangeAreRefreshedEveryFiveMiles) {
    indexFacilities();
    fileIfr();
    // After indexing, one step fills the facility list around the field, and clearance frequencies
    // are not kept. A frequency with no match reports 50000 as its distance.
    manager->processPhase();
    EXPECT_GT(manager->facilityCount, 0);
    EXPECT_NE(manager->findFacility(ORIGIN_TOWER), nullptr);
    EXPECT_EQ(manager->findFacility(ORIGIN_CLEARANCE), nullptr) << "clearance is not among the kinds kept";
    // The tower's distance is the field-to-facility distance from distanceLatLon with unit 'N',
    // truncated to int.
    EXPECT_EQ(manager->getFrequencyDistance(ORIGIN_TOWER, 118500),
              static_cast<int>(distanceLatLon(42.36, -71.01, 42.47, -71.29, 'N')));
    EXPECT_EQ(manager->getFrequencyDistance(ORIGIN_TOWER, 100000), 50000);
    const double latitude = manager->lastLatitude;
    placeAircraft(42.3600 + 4.0 / 60, -71.0100, 20, true);
    manager->processPhase();
    EXPECT_EQ(manager->lastLatitude, latitude);
    placeAircraft(42.3600 + 6.0 / 60, -71.0100, 20, true);
    manager->processPhase();
    EXPECT_NEAR(manager->lastLatitude, 42.46, 1e-6);
    manager->facilityCount = 0;
    clearFacilities();
}

TEST_F(Manager, ResetFlightStartsOverWithThePlanReadBackUnfiled) {
    // With the EU VFR setting on, the squawk after reset is 7000.
    gSettings.useEU_VFRCode = true;
    fileIfr();
    manager->m_Phase = ATCManager::DEPARTURE;
    startCall(DEPARTURE_CHECKIN, "checking in", true);
    manager->m_PrevousTransmissions.push_front(next());
    manager->m_SquakCode = 4351;
    manager->lineUpDelayStart = 5;
    manager->backTaxi = manager->lockBackTaxiChange = true;
    manager->nextHandOffFrequency = cFrequency(124000, "Dep", "");
    manager->saveState();
    manager->m_TuneHint.m_frequency = 124000;
    manager->airline_type = "changed since filing";
    // Reset returns to clearance and unfiles the plan. It clears the exchange, history, line-up
    // timer, back-taxi flags, hand-off and saved state, and reads the aircraft type back from the
    // plan. Only the tune hint survives.
    manager->resetFlight();
    EXPECT_EQ(manager->m_Phase, ATCManager::REQUEST_CLEARANCE);
    EXPECT_FALSE(manager->m_Filed);
    EXPECT_EQ(manager->airline_type, "C172") << "the plan is read back";
    EXPECT_EQ(next().m_type, NO_TRANSMISSION);
    EXPECT_TRUE(manager->m_PrevousTransmissions.empty());
    EXPECT_EQ(manager->m_SquakCode, 7000);
    EXPECT_EQ(manager->lineUpDelayStart, 0);
    EXPECT_FALSE(manager->backTaxi || manager->lockBackTaxiChange);
    EXPECT_EQ(manager->nextHandOffFrequency.freq, 0);
    EXPECT_FALSE(manager->hasSavedState());
    EXPECT_EQ(manager->m_TuneHint.m_frequency, 124000) << "the hint is kept";
    EXPECT_FALSE(ATCManager::getPlanView().filed);
}

TEST_F(Manager, FiledPlanChoosesTheDepartureAndApproachControllers) {
    // With automatic controllers and chatter on, the filed plan picks the origin's departure
    // controller near the origin and the destination's approach near 41.80. In TAKEOFF, and in
    // ENROUTE near the destination, the caption also carries the facility's name.
    gSettings.automaticControllers = true;
    gSettings.playChatter = true;
    indexFacilities();
    fileIfr();
    struct Case {
        ATCManager::FlightPhase phase;
        int frequency;
        double latitude;
        const char* caption;
    } cases[] = {
        {ATCManager::DEPARTURE, ORIGIN_DEPARTURE, 42.40, "KORG DEPARTURE"},
        {ATCManager::ENROUTE, ORIGIN_DEPARTURE, 42.40, "KORG DEPARTURE"},
        {ATCManager::TAKEOFF, ORIGIN_DEPARTURE, 42.40, "KORG DEPARTURE BOSTON DEP"},
        {ATCManager::APPROACH, 125750, 41.80, "KDST APPROACH"},
        {ATCManager::ENROUTE, 125750, 41.80, "KDST APPROACH PVD APP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        placeAircraft(c.latitude, -71.2, 3000, false);
        tune(c.frequency);
        manager->m_Phase = c.phase;
        manager->processPhase();
        evaluateFacility();
        EXPECT_EQ(getFacilityCaption(), c.caption);
    }
    clearFacilities();
}

}  // namespace
