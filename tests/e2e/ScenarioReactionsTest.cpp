// simhost's reactions: steps that wait for a log line, a drawn widget or a
// pause after the reaction before them, in file order.
#include <regex>

#include "SimRun.h"

namespace {

const char* const kQuietPlugin =
    "file \"Resources/plugins/Quillon/Quillon.ini\" \"DEBUG_OUTPUT 1\\nPLAY_CHATTER 0\\n"
    "CONTROL_PANEL_PROPERTIES 0 0 0 0 0 0 0 0 0 0 1 0 0\\n\"\n";

// The simulated seconds simhost reports at the end of a run.
double simulatedSeconds(const std::string& output) {
    std::smatch match;
    if (!std::regex_search(output, match, std::regex("frames, ([0-9.]+) s simulated"))) return -1;
    return std::stod(match[1]);
}

struct ReactionCase {
    const char* name;
    const char* steps;
    double endsFrom, endsBy;  // simulated seconds
};

std::ostream& operator<<(std::ostream& out, const ReactionCase& c) { return out << c.name; }

const ReactionCase kReactionCases[] = {
    // Each waits from the moment the one before went: the tuning comes 2 s after the start was logged.
    {"EachWaitsFromTheOneBefore",
     "when log \"Initialization complete\"\n"
     "after 2 set sim/cockpit2/radios/actuators/com1_frequency_hz_833 121650\n"
     "when log \"Radios: COM1 121650\" end +1\n",
     3, 4.5},
    // A line written before the reaction was reached does not count.
    {"ALineWrittenBeforeDoesNotCount",
     "when log \"Initialization complete\"\n"
     "when log \"Initialization complete\" end +0\n",
     10, 10.1},
    // The control panel is open from the start.
    {"AWidgetCountsWhenDrawn",
     "after 1\n"
     "when widget \"Control Panel\" \"Play Chatter\" end +0.5\n",
     1.5, 2},
    {"AWidgetNeverDrawnIsWaitedForToTheEnd", "when widget \"Control Panel\" \"No Such Button\" end +0\n", 10, 10.1},
};

class ScenarioReactions : public ::testing::TestWithParam<ReactionCase> {};

TEST_P(ScenarioReactions, RunInOrderEachFromTheOneBefore) {
    SimRun run;
    const std::string scenario = std::string(kQuietPlugin) + "end 10\n" + GetParam().steps;
    ASSERT_EQ(run.run(scenario, {"--fast"}), 0) << run.stdoutText;
    const double seconds = simulatedSeconds(run.stdoutText);
    EXPECT_GE(seconds, GetParam().endsFrom) << run.stdoutText;
    EXPECT_LE(seconds, GetParam().endsBy) << run.stdoutText;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioReactions, ::testing::ValuesIn(kReactionCases),
                         [](const ::testing::TestParamInfo<ReactionCase>& info) { return info.param.name; });

TEST(ScenarioReactionLines, BadOnesAreNamedAndTheRunDoesNotStart) {
    SimRun run;
    EXPECT_EQ(run.run("when log \"(\" end +0\n"
                      "when sometime\n"
                      "after soon\n"
                      "when log \"x\" fly-away\n"),
              2);
    EXPECT_NE(run.stdoutText.find(":1: bad pattern '('"), std::string::npos) << run.stdoutText;
    EXPECT_NE(run.stdoutText.find(":2: usage: when log"), std::string::npos) << run.stdoutText;
    EXPECT_NE(run.stdoutText.find(":3: not a number for after: 'soon'"), std::string::npos) << run.stdoutText;
    EXPECT_NE(run.stdoutText.find(":4: unknown step 'fly-away'"), std::string::npos) << run.stdoutText;
    EXPECT_EQ(run.stdoutText.find("started Quillon Player"), std::string::npos) << run.stdoutText;
}

}  // namespace
