// Departures flown in the flight harness with the real frame loop, chatter
// thread, speech workers and local voices.
#include "harness/DepartureFlight.h"

namespace {

TEST_F(DepartureFlight, IfrFromBostonLoganWithASidToRadarContact) {
    writePluginFile("Quillon.ini", FLIGHT_SETTINGS);
    startFlight(BOSTON_GATE, 8);
    cRunway* runway = filePlanFromRunway("KBOS", "KPVD", IFR, "04R");
    ASSERT_NE(runway, nullptr);
    ASSERT_EQ(runway->procedures.count("SID_HARBR4"), 1u);
    runway->procedures.at("SID_HARBR4").selected = true;
    tune(100000);

    bool lined = false, climbing = false;
    const bool enroute = stepUntil(
        [&] {
            ATCManager& m = manager();
            const TransmisionType type = m.m_NextTransmission.m_type;
            if (type == CLEARANCE_READBACK) set("sim/cockpit2/radios/actuators/transponder_code", m.m_SquakCode);
            if (type == TAKEOFF_REQUEST && !lined) {
                lined = true;
                place({runway->latitude, runway->longitude, 20, runway->getMagneticHeading(), true});
            }
            // Rolling while the clearance is read back: a completed read-back
            // lasts only until the next frame.
            if (type == TAKEOFF_CONFIRMATION && m.m_NextTransmission.m_Active && !climbing) {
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
                             "ready to copy I-F-R to",  // clearance delivery
                             "is cleared to",           // the clearance, with the SID and
                                                        // the departure frequency
                             "departure on",
                             "Read back correct",
                             "ready to taxi",  // ground
                             "taxi to runway",
                             "ready at runway",  // tower
                             "Cleared for takeoff",
                             "contact",  // the hand-off to departure past 500 ft
                             "Radar Contact",
                         });
    expectEveryCallHeard(outputFolder, lines);
    expectChatterSilentDuringCalls();
}

// Hanscom's tower, without radar for this flight: no clearance, and no
// hand-off to departure once the aircraft is off.
TEST_F(DepartureFlight, VfrWithoutRadarFromHanscomTaxisAndLeavesTheTower) {
    writePluginFile("Quillon.ini", FLIGHT_SETTINGS);
    constexpr double FIELD = 133;
    startFlight({42.4662, -71.2834, FIELD, 230, true}, 8);
    cRunway* runway = filePlanFromRunway("KBED", "KPVD", VFR, "23");
    ASSERT_NE(runway, nullptr);
    manager().originRadarServices = false;  // before the first step
    tune(100000);

    double climbFrom = 0;
    const bool climbed = stepUntil(
        [&] {
            ATCManager& m = manager();
            const Transmission& next = m.m_NextTransmission;
            if (next.m_type == DEPARTURE_TAXI_CLEARANCE_ACKNOWLEDGE && next.m_Active)
                place(alongRunway(*runway, 0, FIELD));
            if (next.m_type == TAKEOFF_CONFIRMATION && next.m_Active && !climbFrom) {
                climbFrom = simTime();
                takeOffAndClimb(*runway, 1500, FIELD);
            }
            actAsPilot();
            // 60 s into the climb the aircraft is 700 ft above the field.
            return climbFrom && simTime() > climbFrom + 60;
        },
        400);
    EXPECT_TRUE(climbed) << ATCManager::getPhaseName(manager().m_Phase);
    EXPECT_TRUE(manager().m_Phase == ATCManager::APPROACH || manager().m_Phase == ATCManager::LAND)
        << ATCManager::getPhaseName(manager().m_Phase);
    stopFlight();

    const std::vector<std::string> lines = transcript();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("ready to taxi"), std::string::npos) << lines.front();
    expectInOrder(lines, {
                             "V-F-R to",  // ground, straight away
                             "taxi to runway Two Three",
                             "ready at runway",  // tower
                             "Cleared for takeoff",
                             "Cleared for takeoff, ",  // the read-back
                         });
    EXPECT_NE(lines.back().find("Cleared for takeoff, "), std::string::npos) << lines.back();
    expectEveryCallHeard(outputFolder, lines);
    expectChatterSilentDuringCalls();
}

// From Minute Man Air Field, untowered: its CTAF 122.8 is its only frequency.
class UntoweredDeparture : public DepartureFlight {
protected:
    static constexpr double FIELD = 268;
    static constexpr Placement RAMP{42.46168, -71.51724, FIELD, 330, true};
    static constexpr int UNICOM = 122800;
};

// On the CTAF: the taxi call, a take-off asked for 900 ft from the threshold
// with a back-taxi, and the report once clear of the area.
TEST_F(UntoweredDeparture, VfrCallsTheTrafficAndBackTaxis) {
    writePluginFile("Quillon.ini", FLIGHT_SETTINGS);
    startFlight(RAMP, 8);
    cRunway* runway = filePlanFromRunway("6B6", "KBED", VFR, "03");
    ASSERT_NE(runway, nullptr);
    tune(100000);

    bool climbing = false;
    double reportedAt = -1;  // NM from the field when the report was ready
    const bool arriving = stepUntil(
        [&] {
            ATCManager& m = manager();
            const Transmission& next = m.m_NextTransmission;
            // Taxiing out while the call is made.
            if (next.m_type == REQUEST_DEPARTURE_TAXI && next.m_Active) place(alongRunway(*runway, 900, FIELD));
            if (next.m_type == TAKEOFF_HANDOFF_CONFIRMATION && !climbing) {
                climbing = true;
                takeOffAndClimb(*runway, 2000, FIELD);
            }
            if (next.m_type == TAKEOFF_HANDOFF_CONFIRMATION && next.isReadyToTransmit() && reportedAt < 0)
                reportedAt = m.m_pOrigin->getDistance();
            actAsPilot();
            return m.m_Phase == ATCManager::APPROACH || m.m_Phase == ATCManager::LAND;
        },
        400);
    EXPECT_TRUE(arriving) << ATCManager::getPhaseName(manager().m_Phase);
    EXPECT_GT(reportedAt, 2);
    stopFlight();

    const std::vector<std::string> lines = transcript();
    expectInOrder(lines, {
                             "taxiing to runway Zero Three",
                             "Back taxi on runway Zero Three then",
                             "clear of the area to the",
                         });
    EXPECT_EQ(lines.size(), 3u);
    for (const std::string& line : lines)
        EXPECT_NE(line.find("Minute Man Air Field traffic, "), std::string::npos) << line;
    expectEveryCallHeard(outputFolder, lines);
    expectChatterSilentDuringCalls();
}

// No clearance, ground or tower frequency: the pilot calls whoever listens,
// a flight service station, and the clearance is void after half an hour.
TEST_F(UntoweredDeparture, IfrClearanceComesFromAFlightServiceStation) {
    writePluginFile("Quillon.ini", FLIGHT_SETTINGS);
    startFlight(RAMP, 8);
    tune(UNICOM);
    ASSERT_TRUE(listenToChatter());
    ASSERT_NE(filePlanFromRunway("6B6", "KPVD", IFR, "03"), nullptr);

    bool requestToFss = false, readBackToFss = false;
    const bool cleared = stepUntil(
        [&] {
            ATCManager& m = manager();
            const Transmission& next = m.m_NextTransmission;
            if (next.isReadyToTransmit() && next.m_type == CLEARANCE_REQUEST) requestToFss = next.m_fss;
            if (next.isReadyToTransmit() && next.m_type == CLEARANCE_READBACK) readBackToFss = next.m_fss;
            actAsPilot();
            return m.m_Phase == ATCManager::REQUEST_TAXI;
        },
        200);
    EXPECT_TRUE(cleared) << ATCManager::getPhaseName(manager().m_Phase);
    EXPECT_TRUE(requestToFss);
    EXPECT_TRUE(readBackToFss);
    stopFlight();

    const std::vector<std::string> lines = transcript();
    expectInOrder(lines, {
                             "Hello this is C172 One Two Three Alpha Bravo",
                             "clearance void after",
                             "clearance void after",  // the read-back
                             "Read back correct",
                         });
    expectEveryCallHeard(outputFolder, lines);
    expectChatterSilentDuringCalls();
}

// Flight following without a controller at the field: no clearance, the CTAF
// taxi call at once.
TEST_F(UntoweredDeparture, FlightFollowingTaxisWithoutAClearance) {
    writePluginFile("Quillon.ini", FLIGHT_SETTINGS);
    startFlight(RAMP, 8);
    tune(UNICOM);
    ASSERT_TRUE(listenToChatter());
    ASSERT_NE(filePlanFromRunway("6B6", "KPVD", VFR_WITH_FLIGHT_FOLLOWING, "03"), nullptr);

    const bool taxiing = stepUntil(
        [&] {
            actAsPilot();
            return manager().m_Phase == ATCManager::TAKEOFF;
        },
        100);
    EXPECT_TRUE(taxiing) << ATCManager::getPhaseName(manager().m_Phase);
    EXPECT_GT(manager().assignedDepartureFrequency.freq, 0);
    stopFlight();

    const std::vector<std::string> lines = transcript();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("traffic, C172 One Two Three Alpha Bravo, taxiing to "
                            "runway Zero Three"),
              std::string::npos)
        << lines[0];
    expectEveryCallHeard(outputFolder, lines);
    expectChatterSilentDuringCalls();
}

}  // namespace
