// The departure phases flown frame by frame: which calls are spoken in which
// order, what the pilot is asked to tune, and where each departure ends.
#include "ManagerFixture.h"
#include "nav/Facility.h"

namespace {

// Adds one helper to the manager fixture: a `beforePilot` hook that moves the aircraft into the
// air and keeps the transponder on the assigned code.
class DeparturePhases : public ManagerTest {
protected:
    // Climbs out once the tower has handed the flight off, and squawks what
    // the controller asked for.
    void climbAndSquawk() {
        // The lambda captures `this` and not the manager, so it reads whichever instance `manager`
        // holds when it runs. The table-driven tests swap in a new singleton for each case before
        // calling `climbAndSquawk`.
        beforePilot = [this] {
            const Transmission& next = manager->m_NextTransmission;
            // The tower's hand-off call is the cue to be airborne: 1200 ft with the last flag
            // false, where the ramp placements pass true.
            if (next.m_type == TAKEOFF_HANDOFF)
                placeAircraft(42.3700, -71.0000, 1200, false);
            // The code is set both at the clearance read-back and at the squawk acknowledgement,
            // so the transponder shows `m_SquakCode` whichever of the two the departure uses.
            if (next.m_type == CLEARANCE_READBACK || next.m_type == ACKNOWLEDGE_SQUAK) squawk(manager->m_SquakCode);
        };
    }
};

// Each case lists every transmission type spoken, in order, and every tune hint shown. For
// example, the push-back IFR case runs through clearance, push-back, taxi, tower and departure,
// giving 17 calls and four hints and ending en route. The VFR case from the field without origin
// radar starts at the taxi request and ends in APPROACH after six calls.
TEST_F(DeparturePhases, EachDepartureSpeaksItsCallsInOrderAndEndsInItsPhase) {
    struct Case {
        const char* name;
        PlanType type;
        const char* origin;
        bool pushBack;
        std::vector<int> calls;
        std::vector<std::string> hints;
        ATCManager::FlightPhase end;
    } cases[] = {
        {"IFR with push-back", IFR, "KORG", true,
         {CLEARANCE_REQUEST, CLEARANCE, CLEARANCE_READBACK, CLEARANCE_CONFIRMATION, REQUEST_DEPARTURE_PUSHBACK,
          PUSHBACK_CLEARANCE, PUSHBACK_CLEARANCE_ACKNOWLEDGE, REQUEST_DEPARTURE_TAXI, DEPARTURE_TAXI_CLEARANCE,
          DEPARTURE_TAXI_CLEARANCE_ACKNOWLEDGE, TAKEOFF_REQUEST, TAKEOFF_CLEARANCE, TAKEOFF_CONFIRMATION,
          TAKEOFF_HANDOFF, TAKEOFF_HANDOFF_CONFIRMATION, DEPARTURE_CHECKIN, CONFIRM_SQUAK},
         {"Contact clearance on 121650", "For taxi tune to 121900", "Contact Tower on 119100",
          "For departure tune to 124000"},
         ATCManager::ENROUTE},
        {"VFR without origin radar", VFR, "KNRD", false,
         {REQUEST_DEPARTURE_TAXI, DEPARTURE_TAXI_CLEARANCE, DEPARTURE_TAXI_CLEARANCE_ACKNOWLEDGE, TAKEOFF_REQUEST,
          TAKEOFF_CLEARANCE, TAKEOFF_CONFIRMATION},
         {"For taxi tune to 121700", "Contact Tower on 118500"},
         ATCManager::APPROACH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager is a singleton, so each case drops it and takes a fresh one. Otherwise the
        // phase and queued calls of the previous case would carry over. The recorded calls and
        // hints are cleared for the same reason.
        ATCManager::removeInstance();
        manager = ATCManager::getInstance();
        spoken.clear();
        hints.clear();
        // The origin must exist in the fixture's airport set, since the pointer from `getAirport`
        // is used without a check.
        placeAircraft(cAirport::getAirport(c.origin)->latitude, cAirport::getAirport(c.origin)->longtitude, 20, true);
        // Starts on 1200. Only the hook sets the assigned code.
        squawk(1200);
        tune(100000);
        file(c.type, c.origin, "KDST");
        // Set after filing, before the first frame is flown.
        manager->pushBack = c.pushBack;
        climbAndSquawk();
        // Fails with the name of the phase reached if `c.end` is never reached. The exact
        // sequences are compared even then.
        EXPECT_TRUE(flyUntil(c.end)) << ATCManager::getPhaseName(manager->m_Phase);
        EXPECT_EQ(spoken, c.calls);
        EXPECT_EQ(hints, c.hints);
    }
}

}  // namespace

namespace {

// Only the first call of each plan is checked: its type, the phase it belongs to, how its text
// opens and whether it goes to a flight service station.
TEST_F(DeparturePhases, FirstCallOfAPlanFromEachKindOfField) {
    struct Case {
        const char* name;
        PlanType type;
        const char* origin;
        ATCManager::FlightPhase phase;
        TransmisionType call;
        const char* begins;
        bool fss;
    } cases[] = {
        {"IFR from a towered field", IFR, "KORG", ATCManager::REQUEST_CLEARANCE, CLEARANCE_REQUEST, "Clearance, ", false},
        {"IFR from an untowered field", IFR, "KUNT", ATCManager::REQUEST_CLEARANCE, CLEARANCE_REQUEST, "Hello this is ",
         true},
        {"flight following from an untowered field", VFR_WITH_FLIGHT_FOLLOWING, "KUNT", ATCManager::REQUEST_TAXI,
         REQUEST_DEPARTURE_TAXI, "KUNT Field traffic, ", false},
        {"VFR from a towered field without radar", VFR, "KNRD", ATCManager::REQUEST_TAXI, REQUEST_DEPARTURE_TAXI,
         "KNRD Field Ground, ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ATCManager::removeInstance();
        manager = ATCManager::getInstance();
        const cAirport* origin = cAirport::getAirport(c.origin);
        placeAircraft(origin->latitude, origin->longtitude, 20, true);
        tune(100000);
        file(c.type, c.origin, "KDST");
        // At most three frames, stopping as soon as a call is queued. After each frame the radio
        // follows any tune hint (a nonzero `m_frequency`), so a call that waits for the right
        // frequency can still be queued.
        for (int i = 0; i < 3 && manager->m_NextTransmission.m_type == NO_TRANSMISSION; ++i) {
            manager->processPhase();
            if (manager->m_TuneHint.m_frequency) tune(manager->m_TuneHint.m_frequency);
        }
        EXPECT_EQ(manager->m_Phase, c.phase);
        EXPECT_EQ(manager->m_NextTransmission.m_type, c.call);
        // `rfind` searching from position 0 can only match at 0, so this is a starts-with test on
        // the call's text.
        EXPECT_EQ(manager->m_NextTransmission.m_text.rfind(c.begins, 0), 0u) << manager->m_NextTransmission.m_text;
        // Of these cases, only the IFR plan from the untowered field is expected to have its call
        // marked for a flight service station.
        EXPECT_EQ(manager->m_NextTransmission.m_fss, c.fss);
    }
}

TEST_F(DeparturePhases, UntoweredIfrClearanceCarriesAVoidTime) {
    placeAircraft(42.5500, -71.6000, 20, true);
    file(IFR, "KUNT", "KDST");
    beforePilot = [this] {
        if (manager->m_NextTransmission.m_type == CLEARANCE_READBACK) squawk(manager->m_SquakCode);
    };
    EXPECT_TRUE(flyUntil(ATCManager::REQUEST_TAXI, 20));
    // Guards the index: the second call must be the controller's clearance, and its text carries
    // the void time.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(spoken[1], CLEARANCE);
    EXPECT_NE(texts[1].find("clearance void after"), std::string::npos) << texts[1];
}

// The center is added directly to the facility table at 42.6 N, 71.5 W. The aircraft is placed
// airborne near it before the plan is filed.
TEST_F(DeparturePhases, PlanFiledInTheAirGetsItsClearanceFromTheNearestCenter) {
    Facility* center = addFacility(42.6, -71.5, "ZBW", cFrequency(133450, "Ctr", "BOSTON CTR"));
    ASSERT_NE(center, nullptr);
    placeAircraft(42.4500, -71.2000, 5980, false);
    tune(100000);
    manager->processPhase();  // a frame in the air before the plan is filed
    file(IFR, "KUNT", "KDST");
    // Filing while airborne goes straight to the in-flight clearance phase, before any further
    // frame.
    EXPECT_EQ(manager->m_Phase, ATCManager::INFLIGHT_CLEARANCE);
    beforePilot = [this] {
        if (manager->m_NextTransmission.m_type == ACKNOWLEDGE_SQUAK) squawk(manager->m_SquakCode);
    };
    EXPECT_TRUE(flyUntil(ATCManager::ENROUTE, 40));
    // Only one hint in the whole exchange: the center's frequency.
    EXPECT_EQ(hints, std::vector<std::string>{"Contact Center on 133450"});
    EXPECT_EQ(spoken, (std::vector<int>{INFLIGHT_CLEARANCE_REQUEST, ASSIGN_SQUAK, ACKNOWLEDGE_SQUAK, CONFIRM_SQUAK,
                                        ::INFLIGHT_CLEARANCE, INFLIGHT_CLEARANCE_ACKNOWLEDGE,
                                        INFLIGHT_READBACK_CONFIRMATION}));
    // One text per spoken call. The first is the pilot's request and the fifth is the center's
    // clearance.
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0].rfind("Center, C172 One Two Three Alpha Bravo", 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find("Request I-F-R clearance to KDST Field, Kilo Delta Sierra Tango"), std::string::npos)
        << texts[0];
    EXPECT_NE(texts[4].find(",, maintain "), std::string::npos) << "within 100 ft of the plan altitude: " << texts[4];
    // The facility table is shared state, so the center added here is removed before the next
    // test.
    clearFacilities();
}

// The same center, but the aircraft starts far out of its reach, so no call and no hint may appear
// until it is moved back in range.
TEST_F(DeparturePhases, PlanFiledInTheAirOutOfReachOfAnyControllerWaitsForOne) {
    ASSERT_NE(addFacility(42.6, -71.5, "ZBW", cFrequency(133450, "Ctr", "BOSTON CTR")), nullptr);
    placeAircraft(38.0, -60.0, 5980, false);  // far out over the ocean
    tune(100000);
    manager->processPhase();
    file(IFR, "KUNT", "KDST");
    ASSERT_EQ(manager->m_Phase, ATCManager::INFLIGHT_CLEARANCE);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(spoken.empty()) << "a call to no controller: " << texts.front();
    EXPECT_TRUE(hints.empty());
    // Back near the center: within three frames the hint and the pilot's first call to the center
    // appear.
    placeAircraft(42.4500, -71.2000, 5980, false);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(hints, std::vector<std::string>{"Contact Center on 133450"});
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(texts.front().rfind("Center, C172 One Two Three Alpha Bravo", 0), 0u) << texts.front();
    clearFacilities();
}

}  // namespace
