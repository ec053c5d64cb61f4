// The departure phases flown frame by frame: which calls are spoken in which
// order, what the pilot is asked to tune, and where each departure ends.
#include "ManagerFixture.h"

namespace {

class DeparturePhases : public ManagerTest {
protected:
    // Climbs out once the tower has handed the flight off, and squawks what
    // the controller asked for.
    void climbAndSquawk() {
        beforePilot = [this] {
            const Transmission& next = manager->m_NextTransmission;
            if (next.m_type == TAKEOFF_HANDOFF)
                placeAircraft(42.3700, -71.0000, 1200, false);
            if (next.m_type == CLEARANCE_READBACK || next.m_type == ACKNOWLEDGE_SQUAK) squawk(manager->m_SquakCode);
        };
    }
};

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
        ATCManager::removeInstance();
        manager = ATCManager::getInstance();
        spoken.clear();
        hints.clear();
        placeAircraft(cAirport::getAirport(c.origin)->latitude, cAirport::getAirport(c.origin)->longtitude, 20, true);
        squawk(1200);
        tune(100000);
        file(c.type, c.origin, "KDST");
        manager->pushBack = c.pushBack;
        climbAndSquawk();
        EXPECT_TRUE(flyUntil(c.end)) << ATCManager::getPhaseName(manager->m_Phase);
        EXPECT_EQ(spoken, c.calls);
        EXPECT_EQ(hints, c.hints);
    }
}

}  // namespace
