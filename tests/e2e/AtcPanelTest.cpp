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
        "132.225  One Two Three Alpha Bravo, Wind is Zero Four Zero at One Zero, Runway Zero Four Right, Cleared for "
        "takeoff",
        "132.225  Runway Zero Four Right, Cleared for takeoff, One Two Three Alpha Bravo",
        "132.225  One Two Three Alpha Bravo, contact Departure on One Three Three Decimal Zero",
        "132.225  Departure on One Three Three Decimal Zero, One Two Three Alpha Bravo",
        "133.000  Departure, C172 One Two Three Alpha Bravo at",
        "133.000  One Two Three Alpha Bravo, Radar Contact",
    };
    expectInOrder(lines, calls);
    EXPECT_EQ(lines.size(), 14u) << joinLines(lines);
    expectEveryCallHeard(run.output, lines);
}

// The pilot transmission window's push-to-talk behaviours, each flown up to
// the first call or its read-back: the plan is filed, the window pops up with
// the clearance request, the pilot collapses it and presses the Transmit command.
struct PushToTalkCase {
    const char* name;
    int behavior;
    const char* autoHide;  // the AUTO_HIDE_TRANSMISSION_WINDOW lines, as the scenario writes them
    std::string then;      // the reactions after the first press
    // What the log shows after filing: "collapse" and "expand" for the
    // window's resizing, "request" for the clearance request spoken, "call"
    // for any other call.
    std::vector<std::string> events;
};

const char* const kPress = "command Orvan/Quillon/Transmit\n";

std::ostream& operator<<(std::ostream& out, const PushToTalkCase& c) { return out << c.name; }

const PushToTalkCase kPushToTalkCases[] = {
    {"AlwaysTransmitSendsAndStaysCollapsed", 0, "AUTO_HIDE_TRANSMISSION_WINDOW 0\\n",
     "when log \"Generating speech for: Clearance,\" end +1\n", {"collapse", "request"}},
    {"AlwaysUncollapseExpandsFirstAndTheSecondPressSends", 1, "AUTO_HIDE_TRANSMISSION_WINDOW 0\\n",
     "when widget \"Zuruvo ZEV Pilot Transmission\" \"##Collapse\" " + std::string(kPress) +
         "when log \"Generating speech for: Clearance,\" end +1\n",
     {"collapse", "expand", "request"}},
    // The request offers the ATIS letter and the runway; the read-back offers nothing.
    {"UncollapseIfInputNeededExpandsForTheRequestAndSendsTheReadBack", 2, "AUTO_HIDE_TRANSMISSION_WINDOW 0\\n",
     "when widget \"Zuruvo ZEV Pilot Transmission\" \"##Collapse\" " + std::string(kPress) +
         "when log \"Generating speech for: .* is cleared to\"\n"
         "when widget \"Zuruvo ZEV Pilot Transmission\" \"Transmit\" click \"Zuruvo ZEV Pilot Transmission\" "
         "\"##Collapse\"\n"
         "when widget \"Zuruvo ZEV Pilot Transmission\" \"##UnCollapse\" " + std::string(kPress) +
         "when log \"Generating speech for: .* is cleared to\" end +1\n",
     {"collapse", "expand", "request", "call", "collapse", "call"}},
    {"BrieflyUncollapseExpandsAndCollapsesAfterTheDelay", 3,
     "AUTO_HIDE_TRANSMISSION_WINDOW 1\\nAUTO_HIDE_TRANSMISSION_WINDOW_DELAY 2\\n",
     "when widget \"Zuruvo ZEV Pilot Transmission\" \"##Collapse\"\n"
     "when widget \"Zuruvo ZEV Pilot Transmission\" \"##UnCollapse\" end +1\n",
     {"collapse", "expand", "collapse"}},
};

std::string pushToTalkScenario(const PushToTalkCase& row) {
    return std::string(
               "file \"Resources/plugins/Quillon/Quillon.ini\" \"DEBUG_OUTPUT 1\\nPLAY_CHATTER 0\\n"
               "SHOW_PILOT_TRANSMISSION_WINDOW 1\\nSIMPLE_ATC_PROPERTIES 100 700 880 50 0 0 0 0 0 0 1 0 0\\n"
               "PILOT_TRANSMISSION_PROPERTIES 1000 1040 1820 820 0 0 0 0 1 0 0 0 0\\n"
               "TRANSMISSION_WINDOW_PTT_BEHAVIOR ") +
           std::to_string(row.behavior) + "\\n" + row.autoHide +
           "\"\n"
           "set sim/cockpit2/radios/actuators/com1_frequency_hz_833 121650\n"
           "end 120\n"
           "at 2 click \"Zuruvo ZEV\" \"##Dest ICAO\"\n"
           "at 2.2 type \"KPVD\"\n"
           "at 4 click \"Zuruvo ZEV\" \"Type\"\n"
           "at 4.2 type \"C172\"\n"
           "at 6 click \"Zuruvo ZEV\" \"Tail Number\"\n"
           "at 6.2 type \"N123AB\"\n"
           "at 8 click \"Zuruvo ZEV\" \"IFR\"\n"
           "at 8.5 click \"Zuruvo ZEV\" \"File Flight Plan\"\n"
           // The window pops up with the request; the pilot collapses it and presses Transmit.
           "when widget \"Zuruvo ZEV Pilot Transmission\" \"Transmit\" click \"Zuruvo ZEV Pilot Transmission\" "
           "\"##Collapse\"\n"
           "when widget \"Zuruvo ZEV Pilot Transmission\" \"##UnCollapse\" " +
           kPress + row.then;
}

std::vector<std::string> windowAndCallEvents(const std::vector<std::string>& log) {
    std::vector<std::string> events;
    for (const std::string& line : log) {
        if (line.find("Resizing window [Zuruvo ZEV Pilot Transmission] to 820:40") != std::string::npos)
            events.push_back("collapse");
        else if (line.find("Resizing window [Zuruvo ZEV Pilot Transmission] to 820:220") != std::string::npos)
            events.push_back("expand");
        else if (line.find("Generating speech for: Clearance,") != std::string::npos)
            events.push_back("request");
        else if (line.find("Generating speech for: ") != std::string::npos)
            events.push_back("call");
    }
    return events;
}

class PushToTalk : public AtcPanelFlight, public ::testing::WithParamInterface<PushToTalkCase> {};

TEST_P(PushToTalk, ACollapsedWindowFollowsTheBehaviorOnTransmit) {
    ASSERT_EQ(run.run(pushToTalkScenario(GetParam()), kFastReplay), 0) << run.stdoutText;
    EXPECT_EQ(windowAndCallEvents(run.logLines()), GetParam().events) << run.log();
}

INSTANTIATE_TEST_SUITE_P(Behaviors, PushToTalk, ::testing::ValuesIn(kPushToTalkCases),
                         [](const ::testing::TestParamInfo<PushToTalkCase>& info) { return info.param.name; });

}  // namespace
