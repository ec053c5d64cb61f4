// Exchanges flown in the flight harness with the real frame loop, chatter
// thread, speech workers and local voices: a plan filed in the air with the
// squawk and radar contact, say again, a cancelled request, and the take-off
// clearance after line-up-and-wait.
#include <cmath>
#include <string>
#include <vector>

#include "harness/DepartureFlight.h"

namespace {

class ExchangeFlight : public DepartureFlight {
protected:
    // The fastest the flights stay reliable on a busy machine.
    static constexpr double TIME_SCALE = 8;
    // Boston Center's one frequency in the demo world's center airspace.
    static constexpr int BOSTON_CENTER = 133450;
    // Between Hanscom and Boston at the plan altitude, heading for Providence.
    static constexpr Placement WEST_OF_BOSTON{42.42, -71.22, 6000, 210, false};

    // Straight and level from `where` (its heading taken as true) for the rest
    // of the flight.
    static void cruise(const Placement& where) {
        constexpr double knots = 120, seconds = 600;
        const double nm = knots * seconds / 3600;
        const double heading = where.headingDegrees * M_PI / 180;
        const double north = nm * std::cos(heading) / 60;
        const double east = nm * std::sin(heading) / 60 / std::cos(where.latitude * M_PI / 180);
        const double now = simTime();
        sim::addPathPoint(
            now, {"lat=" + std::to_string(where.latitude), "lon=" + std::to_string(where.longitude),
                  "msl=" + std::to_string(where.elevationFeet), "agl=" + std::to_string(where.elevationFeet - 200),
                  "ground=0", "hdg=" + std::to_string(where.headingDegrees), "gs=" + std::to_string(knots),
                  "ias=" + std::to_string(knots), "vs=0"});
        sim::addPathPoint(now + seconds, {"lat=" + std::to_string(where.latitude + north),
                                          "lon=" + std::to_string(where.longitude + east)});
    }

    // Files an IFR plan from Hanscom to Providence as the panel does.
    static void fileIfrToProvidence() {
        ASSERT_TRUE(filePlan("KBED", "KPVD", IFR, [](ATCManager& plan) { plan.altitude = 6000; }));
        ASSERT_NE(manager().m_pDestination, nullptr);
    }

    static void squawk(int code) { set("sim/cockpit2/radios/actuators/transponder_code", code); }
    static bool radioQuiet() { return !gSoundFile.playSound && !gSoundFile.isPlaying; }

    // Sets the assigned code `seconds` after the read-back before the
    // radar-contact call ended. Timed on the simulator's clock, which the
    // plug-in's never falls behind.
    struct LateSquawk {
        double seconds;
        double readBackEnded = -1;
        bool set = false;
        void operator()(const ATCManager& m) {
            if (m.m_NextTransmission.m_type == CONFIRM_SQUAK && readBackEnded < 0) readBackEnded = simTime();
            if (readBackEnded >= 0 && !set && simTime() - readBackEnded >= seconds) {
                set = true;
                squawk(m.m_SquakCode);
            }
        }
    };

    // The text of a transcript line, after its time and frequency.
    static std::string textOf(const std::string& line) {
        return line.substr(line.find("  ", line.find(" s  ") + 4) + 2);
    }
    static std::string frequencyOf(const std::string& line) {
        const size_t from = line.find(" s  ") + 4;
        return line.substr(from, line.find("  ", from) - from);
    }
};

// Filed in the air: the hint names Boston Center and nothing is said until the
// radio is on it; the squawk set seven seconds after the read-back gets radar
// contact at once; the clearance leads into the en-route phase, where a level
// change request is cancelled back to where it was.
TEST_F(ExchangeFlight, FiledInTheAirGetsItsClearanceFromBostonCenter) {
    writePluginFile("Quillon.ini", std::string(FLIGHT_SETTINGS) + "USE_SCENERY_FREQUENCY_NAMES 1\n");
    startFlight(WEST_OF_BOSTON, TIME_SCALE);
    cruise(WEST_OF_BOSTON);
    tune(100000);
    step(1);
    fileIfrToProvidence();
    EXPECT_EQ(manager().m_Phase, ATCManager::INFLIGHT_CLEARANCE);

    step(5);
    EXPECT_EQ(manager().m_TuneHint.m_text, "Contact Boston CENTER on");
    EXPECT_EQ(manager().m_TuneHint.m_frequency, BOSTON_CENTER);
    EXPECT_EQ(manager().m_NextTransmission.m_type, NO_TRANSMISSION);
    EXPECT_TRUE(history().empty());
    const double tuned = simTime();

    LateSquawk pilotSquawks{7};
    const bool enroute = stepUntil(
        [&] {
            ATCManager& m = manager();
            pilotSquawks(m);
            actAsPilot();
            return m.m_Phase == ATCManager::ENROUTE;
        },
        300);
    ASSERT_TRUE(enroute) << ATCManager::getPhaseName(manager().m_Phase);
    EXPECT_EQ(manager().m_TuneHint.m_frequency, 0);

    // A level change asked for and cancelled leaves the flight as it was.
    ATCManager& m = manager();
    const Transmission before = m.m_NextTransmission;
    m.requestFlightLevelChange(8000);
    EXPECT_TRUE(m.hasSavedState());
    EXPECT_EQ(m.m_NextTransmission.m_type, REQUEST_FLIGHT_LEVEL_CHANGE);
    step(1);
    m.restoreState();
    EXPECT_FALSE(m.hasSavedState());
    EXPECT_EQ(m.m_Phase, ATCManager::ENROUTE);
    const Transmission& after = m.m_NextTransmission;
    EXPECT_EQ(after.m_type, before.m_type);
    EXPECT_EQ(after.m_text, before.m_text);
    EXPECT_EQ(after.m_readback, before.m_readback);
    EXPECT_EQ(after.m_Complete, before.m_Complete);
    EXPECT_EQ(after.m_Active, before.m_Active);
    EXPECT_EQ(after.m_TransmissionFrequency, before.m_TransmissionFrequency);
    const size_t heard = history().size();
    step(2);
    EXPECT_EQ(history().size(), heard) << "nothing is said after the cancel";
    stopFlight();

    const std::vector<std::string> lines = transcript();
    ASSERT_FALSE(lines.empty());
    EXPECT_GE(timeOf(lines.front()), tuned) << lines.front();
    EXPECT_NE(lines.front().find("Request I-F-R clearance to THEODORE FRANCIS GREEN STATE"), std::string::npos)
        << lines.front();
    expectInOrder(lines, {
                             "Boston CENTER, C172 One Two Three Alpha Bravo",
                             ", squawk ",  // the controller
                             "squawk ",    // the read-back
                             "Radar Contact",
                             "Is cleared to",
                             "read-back correct, have a great flight",
                         });
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Negative"), std::string::npos) << line;
        EXPECT_EQ(frequencyOf(line), "133.450") << line;
    }
    expectEveryCallHeard(outputFolder, lines);
    expectChatterSilentDuringCalls();
}

// Say again right after the controller's call repeats it and puts the waiting
// read-back back; tuned away, it is refused and Transmit sends the read-back.
// The squawk set eleven seconds after a read-back is too late: "Negative Radar
// Contact" first, radar contact after the next read-back.
TEST_F(ExchangeFlight, SayAgainRepeatsTheCallUntilTunedAwayAndALateSquawkIsAskedFor) {
    writePluginFile("Quillon.ini", FLIGHT_SETTINGS);
    startFlight(WEST_OF_BOSTON, TIME_SCALE);
    cruise(WEST_OF_BOSTON);
    tune(BOSTON_CENTER);
    step(1);
    fileIfrToProvidence();

    ASSERT_TRUE(stepUntil(
        [&] {
            if (manager().m_NextTransmission.m_type == ACKNOWLEDGE_SQUAK) return true;
            actAsPilot();
            return false;
        },
        120));
    ATCManager& m = manager();
    const Transmission waiting = m.m_NextTransmission;
    ASSERT_TRUE(waiting.isReadyToTransmit());
    ASSERT_TRUE(m.doSayAgain(true));
    ASSERT_TRUE(stepUntil([&] { return m.m_NextTransmission.m_type == ACKNOWLEDGE_SQUAK; }, 60));
    const Transmission& restored = m.m_NextTransmission;
    EXPECT_EQ(restored.m_text, waiting.m_text);
    EXPECT_EQ(restored.m_readback, waiting.m_readback);
    EXPECT_TRUE(restored.isReadyToTransmit());

    tune(118500);
    step(0);  // the radios are sampled each frame
    EXPECT_FALSE(m.doSayAgain(true)) << "tuned away from the controller";
    // Transmit is pressed again while chatter is on the air.
    EXPECT_TRUE(stepUntil([&] { return radioQuiet() && m.transmit(); }, 60));
    ASSERT_TRUE(stepUntil([&] { return m.m_NextTransmission.m_type == CONFIRM_SQUAK; }, 30));
    tune(BOSTON_CENTER);

    LateSquawk pilotSquawks{11};
    ASSERT_TRUE(stepUntil(
        [&] {
            pilotSquawks(m);
            actAsPilot();
            return m.m_NextTransmission.m_type == ::INFLIGHT_CLEARANCE && m.m_NextTransmission.m_Complete;
        },
        120));
    stopFlight();

    const std::vector<std::string> lines = transcript();
    const std::vector<std::string> calls = {", squawk ",               // the controller
                                            "Say again for",           // asked at once
                                            ", squawk ",               // the repeat
                                            "squawk ",                 // the read-back, tuned away
                                            "Negative Radar Contact",  // eleven seconds after it
                                            "squawk ",                 // the read-back
                                            "Radar Contact"};
    expectInOrder(lines, calls);
    const std::vector<int> at = transcriptLinesInOrder(lines, calls);
    ASSERT_GE(at[3], 0);
    EXPECT_EQ(at[2], at[1] + 1);
    EXPECT_EQ(textOf(lines[at[2]]), textOf(lines[at[0]])) << "the repeat";
    EXPECT_EQ(frequencyOf(lines[at[3]]), "118.500") << "the read-back after tuning away";
    expectEveryCallHeard(outputFolder, lines);
    expectChatterSilentDuringCalls();
}

// Line-up-and-wait with a ten-second delay: the take-off clearance comes ten
// seconds after the aircraft turns onto the runway, not after the read-back.
TEST_F(ExchangeFlight, TakeOffClearanceComesTenSecondsAfterLiningUp) {
    writePluginFile("Quillon.ini", std::string(FLIGHT_SETTINGS) + "LINEUP_DELAY 10\n");
    startFlight(BOSTON_GATE, TIME_SCALE);
    const cRunway* runway = filePlanFromRunway("KBOS", "KPVD", VFR, "04R", [](ATCManager& plan) {
        plan.originRadarServices = false;  // straight to taxi
        plan.lineupAndWait = true;
    });
    ASSERT_NE(runway, nullptr);
    tune(100000);

    const Placement across{runway->latitude, runway->longitude, 20, runway->getMagneticHeading() + 90, true};
    const Placement lined{runway->latitude, runway->longitude, 20, runway->getMagneticHeading(), true};
    double readBack = -1, linedUp = -1;
    ASSERT_TRUE(stepUntil(
        [&] {
            ATCManager& m = manager();
            const Transmission& call = m.m_NextTransmission;
            // At the runway end, across it, before the take-off request is made.
            if (m.m_Phase == ATCManager::TAKEOFF && readBack < 0) place(across);
            if (call.m_type == LINEUP_ACKNOWLEDGE && call.m_Complete && readBack < 0) readBack = simTime();
            if (readBack >= 0 && linedUp < 0 && simTime() - readBack >= 6) {
                place(lined);
                linedUp = simTime();
            }
            actAsPilot();
            return m.m_Phase == ATCManager::APPROACH;
        },
        300));
    stopFlight();

    const std::vector<std::string> lines = transcript();
    expectInOrder(lines,
                  {"ready to taxi", "taxi to runway", "line up and wait", "line up and wait", "Cleared for takeoff"});
    const std::vector<int> at = transcriptLinesInOrder(lines, {"Cleared for takeoff"});
    ASSERT_GE(at[0], 0);
    EXPECT_NEAR(timeOf(lines[at[0]]) - linedUp, 10, 1) << lines[at[0]];
    expectEveryCallHeard(outputFolder, lines);
    expectChatterSilentDuringCalls();
}

}  // namespace
