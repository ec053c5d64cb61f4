// Departures flown in the flight harness: the real frame loop, chatter
// thread, speech workers and local voices. The pilot tunes what the hint
// asks, presses Transmit when a call waits and the radio is quiet, and flies
// the aircraft along a path from the gate to the climb-out. The transcript
// and the recording show what was said and that it was heard.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FlightPath.h"
#include "harness/FlightHarness.h"

namespace {

class DepartureFlight : public FlightHarness {
protected:
    // The lines of transcript.txt, once the flight has stopped.
    std::vector<std::string> transcript() const {
        std::ifstream file(outputFolder + "transcript.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }
    // The demo shows this flight: its transcript and recording go to the demo's output folder.
    void keepForTheDemo() const {
        const char* folder = std::getenv("QUILLON_DEMO_OUTPUT");
        if (!folder || !*folder) return;
        const std::string to = std::string(folder) + "/";
        std::filesystem::create_directories(to);
        const auto overwrite = std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy_file(outputFolder + "transcript.txt", to + "transcript.txt", overwrite);
        std::filesystem::copy_file(outputFolder + "radio.wav", to + "departure.wav", overwrite);
    }
    // The simulator time a transcript line gives.
    static double timeOf(const std::string& line) { return std::stod(line); }

    // Each phrase appears in a later line than the one before; returns the lines found, -1 for none.
    static std::vector<int> linesInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& phrases) {
        std::vector<int> found;
        int from = 0;
        for (const std::string& phrase : phrases) {
            int at = -1;
            for (int i = from; i < static_cast<int>(lines.size()); ++i)
                if (lines[i].find(phrase) != std::string::npos) {
                    at = i;
                    break;
                }
            found.push_back(at);
            if (at >= 0) from = at + 1;
        }
        return found;
    }

    // From the runway end lined up, along the runway and up to `feet`.
    static void takeOffAndClimb(const cRunway& runway, double feet) {
        const double now = simTime();
        const double heading = runway.trueHeading;
        const double north = std::cos(heading * M_PI / 180) / 60, east = std::sin(heading * M_PI / 180) / 60 / 0.74;
        const std::string track = "hdg=" + std::to_string(heading);
        sim::addPathPoint(now, {"lat=" + std::to_string(runway.latitude), "lon=" + std::to_string(runway.longitude),
                                "msl=20", "agl=0", "ground=1", "gs=0", "ias=0", track});
        sim::addPathPoint(now + 25, {"lat=" + std::to_string(runway.latitude + north * 0.6),
                                     "lon=" + std::to_string(runway.longitude + east * 0.6), "gs=70", "ias=70"});
        sim::addPathPoint(now + 26, {"ground=0"});
        sim::addPathPoint(now + 90, {"lat=" + std::to_string(runway.latitude + north * 4),
                                     "lon=" + std::to_string(runway.longitude + east * 4),
                                     "msl=" + std::to_string(feet), "agl=" + std::to_string(feet - 20), "gs=90",
                                     "ias=90", "vs=700"});
    }
};

TEST_F(DepartureFlight, IfrFromBostonLoganWithASidToRadarContact) {
    writePluginFile("Quillon.ini", "DEBUG_OUTPUT 1\nPLAY_CHATTER 0\n");
    startFlight(BOSTON_GATE, 4);
    ATCManager& plan = manager();
    plan.chooseOrigin("KBOS");
    plan.chooseDestination("KPVD");
    ASSERT_NE(plan.m_pOrigin, nullptr);
    plan.type = IFR;
    plan.airline_type = "C172";
    plan.flight_tailnumber = "N123AB";
    plan.m_pOrigin->m_SelectedRunway = "04R";
    plan.departureRunwaySelected = true;
    cRunway* runway = plan.m_pOrigin->findRunway("04R");
    ASSERT_NE(runway, nullptr);
    ASSERT_EQ(runway->procedures.count("SID_HARBR4"), 1u);
    runway->procedures.at("SID_HARBR4").selected = true;
    ASSERT_TRUE(plan.requestFiling());
    tune(100000);

    bool lined = false, climbing = false;
    const bool enroute = stepUntil(
        [&] {
            ATCManager& m = manager();
            if (m.m_TuneHint.m_frequency) tune(m.m_TuneHint.m_frequency);
            const TransmisionType type = m.m_NextTransmission.m_type;
            if (type == CLEARANCE_READBACK) set("sim/cockpit2/radios/actuators/transponder_code", m.m_SquakCode);
            if (type == TAKEOFF_REQUEST && !lined) {
                lined = true;
                place({runway->latitude, runway->longitude, 20, runway->getMagneticHeading(), true});
            }
            if (type == TAKEOFF_CONFIRMATION && m.m_NextTransmission.m_Complete && !climbing) {
                climbing = true;
                takeOffAndClimb(*runway, 3000);
            }
            if (m.hasPilotTransmission() && !gSoundFile.playSound && !gSoundFile.isPlaying) m.transmit();
            return m.m_Phase == ATCManager::ENROUTE;
        },
        600);
    EXPECT_TRUE(enroute) << ATCManager::getPhaseName(manager().m_Phase);
    step(1);
    stopFlight();
    keepForTheDemo();

    const std::vector<std::string> lines = transcript();
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    const std::vector<std::string> phrases = {
        "ready to copy I-F-R to",  // clearance delivery
        "is cleared to",           // the clearance, with the SID and the departure frequency
        "departure on",
        "Read back correct",
        "ready to taxi",  // ground
        "taxi to runway",
        "ready at runway",  // tower
        "Cleared for takeoff",
        "contact",  // the hand-off to departure past 500 ft
        "Radar Contact",
    };
    const std::vector<int> found = linesInOrder(lines, phrases);
    for (size_t i = 0; i < phrases.size(); ++i) EXPECT_GE(found[i], 0) << phrases[i] << "\n" << all;
    // Each call said was heard on the radio.
    for (size_t i = 0; i < lines.size(); ++i) {
        const double from = timeOf(lines[i]);
        const double to = i + 1 < lines.size() ? timeOf(lines[i + 1]) : from + 5;
        EXPECT_GT(recordingLevel(from, to), 100) << lines[i];
    }
}

}  // namespace
