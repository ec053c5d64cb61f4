// The plug-in's windows through the real .xpl in simhost: drawn on simhost's
// screen, clicked by label through the plug-in's widget probe.
#include "SimRun.h"

namespace {

// Builds a simhost scenario: writes Quillon.ini for automatic controllers, region selection and
// one-second delays, tunes COM1 to 121900 so chatter plays, fails on any "Error in" log line, then
// appends the test's own steps.
std::string scenario(const std::string& steps) {
    return "file \"Resources/plugins/Quillon/Quillon.ini\" \"AUTOMATIC_CONTROLLERS 1\\nAUTO_SELECT_REGION_AND_COUNTRY 1\\n"
           "MINIMUM_DELAY 1\\nMAXIMUM_DELAY 1\\nCONTROL_PANEL_PROPERTIES 0 0 0 0 0 0 0 0 0 0 1 0 0\\n\"\n"
           "set sim/cockpit2/radios/actuators/com1_frequency_hz_833 121900\nexpect-no-log \"Error in\"\n" +
           steps;
}

class Windows : public ::testing::Test {
protected:
    // Each test runs over the demo world, whose airport the tuned frequency belongs to.
    void SetUp() override { run.installWorld(); }
    SimRun run;
};

TEST_F(Windows, APressOnPlayChatterSilencesTheRadioFromThatMoment) {
    // At 5 s the "Play Chatter" widget of the "Control Panel" window is clicked, toggling chatter
    // off.
    ASSERT_EQ(run.run(scenario("end 9\nat 5 click \"Control Panel\" \"Play Chatter\"\n")), 0) << run.stdoutText;
    EXPECT_GT(run.recordingLevel(0.5, 5.0), 300);  // chatter before the click
    // The 0.3 s after the click lets the sound fade; from then on the recording must be silent,
    // and the setting is saved to Quillon.ini.
    EXPECT_EQ(run.recordingLevel(5.3, 9.0), 0);
    std::string settings = SimRun::readFile(run.plugin + "Quillon.ini");
    EXPECT_NE(settings.find("PLAY_CHATTER 0"), std::string::npos) << settings;
}

TEST_F(Windows, AStartUpWarningIsConfirmedWithOkAndDisappears) {
    // auto_tune_for_atc 1 in the simulator's preferences makes the plug-in show its WARNING window
    // at start; pressing Ok closes it while the control panel stays.
    ASSERT_EQ(run.run(scenario("file \"Output/preferences/Miscellaneous.prf\" \"auto_tune_for_atc 1\\n\"\nend 3\n"
                               "at 1 expect-window \"WARNING\" shown\n"
                               "at 1.5 click \"WARNING\" \"Ok\"\n"
                               "at 2 expect-window \"WARNING\" gone\n"
                               "at 2 expect-window \"Control Panel\" shown\n"
                               "expect-log \"WARNING: X-Plane ATC Auto Tune Radios appears to be enabled.\"\n")),
              0)
        << run.stdoutText;
}

TEST_F(Windows, AStepNamingAMissingWidgetFailsTheRun) {
    // A click on an unknown label makes simhost return nonzero and name the widget on stdout.
    EXPECT_NE(run.run(scenario("end 2\nat 1 click \"Control Panel\" \"No Such Button\"\n")), 0);
    EXPECT_NE(run.stdoutText.find("no widget \"No Such Button\""), std::string::npos) << run.stdoutText;
}

}  // namespace
