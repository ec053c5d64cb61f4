// A pilot files and flies a Zuruvo ZEV departure through the real .xpl in
// simhost: the plan typed and filed in the panel, each call sent from the
// pilot transmission window once it waits there, as demo/zuruvo-zev.scenario
// flies it.
#include "SimRun.h"

namespace {

// Four times faster than the wall clock at 15 frames a second, with the
// random draws (greetings, squawk, voices) replayed.
const std::vector<std::string> kFastReplay = {"--speed", "4", "--rate", "15", "--seed", "1"};

// With the SID and the departure frequency.
const char* const kClearance =
    "121.650  One Two Three Alpha Bravo is cleared to THEODORE FRANCIS GREEN STATE, Kilo Papa Victor Delta, climb to "
    "4500 via the HARBR4 Departure, departure on One Three Three Decimal Zero, squawk";

class AtcPanelFlight : public ::testing::Test {
protected:
    void SetUp() override { run.installWorld(); }
    SimRun run;
};

TEST_F(AtcPanelFlight, IfrDepartureFiledInThePanelIsFlownFromThePilotTransmissionWindowToRadarContact) {
    const std::string scenario = SimRun::readFile(std::string(SOURCE_DIR) + "/demo/zuruvo-zev.scenario");
    ASSERT_EQ(run.run(scenario, kFastReplay), 0) << run.stdoutText;

    const std::vector<std::string> lines = readTranscript(run.output);
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    const std::vector<std::string> calls = {
        "121.650  Clearance, C172 One Two Three Alpha Bravo, at TermC North with information Alpha, ready to copy "
        "I-F-R to THEODORE FRANCIS GREEN STATE",
        kClearance,
        kClearance,  // read back
        "121.650  One Two Three Alpha Bravo, Read back correct, ground on One Two One Decimal Niner",
        "121.900  Boston Logan Intl Ground, C172 One Two Three Alpha Bravo, at TermC North with information Alpha, "
        "ready to taxi",
        "121.900  One Two Three Alpha Bravo ,taxi to runway Zero Four Right",
        "121.900  taxi to runway Zero Four Right, One Two Three Alpha Bravo",
        "132.225  Boston Logan Intl Tower, C172 One Two Three Alpha Bravo, ready at runway Zero Four Right",
        "132.225  One Two Three Alpha Bravo, Wind is Two One Zero at One Zero, Runway Zero Four Right, Cleared for "
        "takeoff",
        "132.225  Runway Zero Four Right, Cleared for takeoff, One Two Three Alpha Bravo",
        "132.225  One Two Three Alpha Bravo, contact Departure on One Three Three Decimal Zero",
        "132.225  Departure on One Three Three Decimal Zero, One Two Three Alpha Bravo",
        "133.000  Departure, C172 One Two Three Alpha Bravo at",
        "133.000  One Two Three Alpha Bravo, Radar Contact",
    };
    const std::vector<int> found = transcriptLinesInOrder(lines, calls);
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_GE(found[i], 0) << calls[i] << "\n" << all;
    EXPECT_EQ(lines.size(), 14u) << all;
    for (const std::string& line : unheardCalls(run.output, lines)) ADD_FAILURE() << "not heard: " << line;
}

}  // namespace
