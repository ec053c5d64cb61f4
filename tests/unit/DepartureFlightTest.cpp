// Departures flown in the flight harness with the real frame loop, chatter
// thread, speech workers and local voices.
#include "harness/DepartureFlight.h"

namespace {

TEST_F(DepartureFlight, IfrFromBostonLoganWithASidToRadarContact) {
  writePluginFile("Quillon.ini", "DEBUG_OUTPUT 1\nPLAY_CHATTER 0\n");
  startFlight(BOSTON_GATE, 4);
  ATCManager &plan = manager();
  plan.chooseOrigin("KBOS");
  plan.chooseDestination("KPVD");
  ASSERT_NE(plan.m_pOrigin, nullptr);
  plan.type = IFR;
  plan.airline_type = "C172";
  plan.flight_tailnumber = "N123AB";
  plan.m_pOrigin->m_SelectedRunway = "04R";
  plan.departureRunwaySelected = true;
  cRunway *runway = plan.m_pOrigin->findRunway("04R");
  ASSERT_NE(runway, nullptr);
  ASSERT_EQ(runway->procedures.count("SID_HARBR4"), 1u);
  runway->procedures.at("SID_HARBR4").selected = true;
  ASSERT_TRUE(plan.requestFiling());
  tune(100000);

  bool lined = false, climbing = false;
  const bool enroute = stepUntil(
      [&] {
        ATCManager &m = manager();
        const TransmisionType type = m.m_NextTransmission.m_type;
        if (type == CLEARANCE_READBACK)
          set("sim/cockpit2/radios/actuators/transponder_code", m.m_SquakCode);
        if (type == TAKEOFF_REQUEST && !lined) {
          lined = true;
          place({runway->latitude, runway->longitude, 20,
                 runway->getMagneticHeading(), true});
        }
        if (type == TAKEOFF_CONFIRMATION && m.m_NextTransmission.m_Complete &&
            !climbing) {
          climbing = true;
          takeOffAndClimb(*runway, 3000);
        }
        actAsPilot();
        return m.m_Phase == ATCManager::ENROUTE;
      },
      600);
  EXPECT_TRUE(enroute) << ATCManager::getPhaseName(manager().m_Phase);
  step(1);
  stopFlight();

  const std::vector<std::string> lines = transcript();
  expectInOrder(lines, {
                           "ready to copy I-F-R to", // clearance delivery
                           "is cleared to", // the clearance, with the SID and
                                            // the departure frequency
                           "departure on",
                           "Read back correct",
                           "ready to taxi", // ground
                           "taxi to runway",
                           "ready at runway", // tower
                           "Cleared for takeoff",
                           "contact", // the hand-off to departure past 500 ft
                           "Radar Contact",
                       });
  expectEveryCallHeard(lines);
}

} // namespace
