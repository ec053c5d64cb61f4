// A pilot files and starts a Zuruvo ZEV flight through the real .xpl in
// simhost: the panel opens at start, the codes and call sign are typed, the
// plan is filed, and the waiting call goes out from the pilot transmission window.
#include "SimRun.h"

namespace {

const char* const kSettings =
    "file \"Resources/plugins/Quillon/Quillon.ini\" \"DEBUG_OUTPUT 1\\nPLAY_CHATTER 0\\n"
    "SHOW_PILOT_TRANSMISSION_WINDOW 1\\nSIMPLE_ATC_PROPERTIES 0 0 0 0 0 0 0 0 0 0 1 0 0\\n\"\n";

class AtcPanelFlight : public ::testing::Test {
protected:
    void SetUp() override { run.installWorld(); }
    SimRun run;
};

TEST_F(AtcPanelFlight, APlanFiledInThePanelIsFlownFromThePilotTransmissionWindow) {
    const std::string steps = std::string(kSettings) +
                              "end 60\n"
                              "set sim/cockpit2/radios/actuators/com1_frequency_hz_833 121900\n"
                              "at 2 expect-window \"Zuruvo ZEV\" shown\n"
                              "at 2 click \"Zuruvo ZEV\" \"##Dest ICAO\"\n"
                              "at 2.2 type \"KPVD\"\n"
                              "at 4 click \"Zuruvo ZEV\" \"Type\"\n"
                              "at 4.2 type \"C172\"\n"
                              "at 6 click \"Zuruvo ZEV\" \"Tail Number\"\n"
                              "at 6.2 type \"N123AB\"\n"
                              "at 9 click \"Zuruvo ZEV\" \"IFR\"\n"
                              "at 10 click \"Zuruvo ZEV\" \"File Flight Plan\"\n"
                              "at 11 set sim/cockpit2/radios/actuators/com1_frequency_hz_833 121650\n"
                              "at 13 expect-window \"Zuruvo ZEV Pilot Transmission\" shown\n"
                              "at 13 click \"Zuruvo ZEV Pilot Transmission\" \"Transmit\"\n"
                              // The read-back waits for the pilot again.
                              "at 50 expect-window \"Zuruvo ZEV Pilot Transmission\" shown\n"
                              "at 50 click \"Zuruvo ZEV Pilot Transmission\" \"Transmit\"\n"
                              "expect-log-order \"Generating speech for: Clearance, C172 One Two Three Alpha Bravo, at TermC North "
                              "with information Alpha, ready to copy I-F-R to THEODORE FRANCIS GREEN STATE\" "
                              "\"Generating speech for: One Two Three Alpha Bravo is cleared to THEODORE FRANCIS GREEN STATE\" "
                              "\"Generating speech for: .*One Two Three Alpha Bravo\"\n"
                              "expect-no-log \"ERROR\"\n";
    ASSERT_EQ(run.run(steps), 0) << run.stdoutText;
}

}  // namespace
