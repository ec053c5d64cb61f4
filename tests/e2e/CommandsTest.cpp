// The plug-in's public face in the real .xpl: commands pressed by a scenario
// that binds nothing, the dataref browsers' announcement, and an announcement
// spoken by the crew member the user chose.
#include <nlohmann/json.hpp>

#include "SimRun.h"

namespace {

// Parked at Norwood, COM1 on its tower, the demo clips; automatic controllers as given.
std::string chatterScenario(bool automaticControllers, const std::string& steps) {
    // The file step writes Quillon.ini before the run starts. The ini's line breaks are written as
    // backslash-n inside the quoted step, which keeps the step on one scenario line; `steps` is
    // appended after the COM1 tuning.
    return std::string("file \"Resources/plugins/Quillon/Quillon.ini\" \"DEBUG_OUTPUT 1\\nAUTOMATIC_CONTROLLERS ") +
           (automaticControllers ? "1" : "0") + "\\nAUTO_SELECT_REGION_AND_COUNTRY 1\\n\"\n" +
           "set sim/cockpit2/radios/actuators/com1_frequency_hz_833 121900\n" + steps;
}

// Keeps only sounds whose play line contains " bus=0 ", in start order. The spaces on both sides
// stop a longer bus number such as bus=01 from matching.
std::vector<BusSound> radioSounds(const SimRun& run) {
    std::vector<BusSound> radio;
    for (const auto& sound : run.sounds())
        if (sound.play.find(" bus=0 ") != std::string::npos) radio.push_back(sound);
    return radio;
}

// At speed 2, a clip must be playing by 2 s, and the toggle at 3 s must clear Clip_Is_Playing
// within 0.2 s.
TEST(Commands, TogglePlaybackStopsTheChatter) {
    SimRun run;
    run.installWorld();
    ASSERT_EQ(run.run(chatterScenario(true, "end 8\n"
                                            "at 2 expect-dataref Orvan/Quillon/Clip_Is_Playing == 1\n"
                                            "at 3 command Orvan/Quillon/Toggle_Playback\n"
                                            "at 3.2 expect-dataref Orvan/Quillon/Clip_Is_Playing == 0\n"),
                      {"--speed", "2"}),
              0)
        << run.stdoutText << run.log();
    const auto sounds = radioSounds(run);
    ASSERT_FALSE(sounds.empty()) << SimRun::readFile(run.output + "sound-events.txt");
    // The first radio sound starts before 2 s and the last is stopped at 3 s ± 0.1. No sound
    // starts at or after 3 s, so the toggle stops the chatter rather than skipping one clip. The
    // level is loud (RMS over 300) before the toggle and near silent from 3.2 s to the end at 8 s.
    EXPECT_LT(sounds.front().start, 2.0);
    EXPECT_EQ(sounds.back().how, "stop");
    EXPECT_NEAR(sounds.back().end, 3.0, 0.1);
    for (const auto& sound : sounds) EXPECT_LT(sound.start, 3.0);
    EXPECT_GT(run.recordingLevel(1.5, 2.9), 300.0);
    EXPECT_LT(run.recordingLevel(3.2, 8.0), 1.0);
}

TEST(Commands, ADepartureTowerSelectionPlaysTheTowersClips) {
    SimRun run;
    run.installWorld();
    // Automatic controllers are off, so only the command can start chatter. The log must name a
    // Dep_Twr clip file before 2 s and must never start an App clip.
    ASSERT_EQ(run.run(chatterScenario(false, "end 3\nat 0 command Orvan/Quillon/Select_Dep_Twr_Chatter\n"
                                             "expect-log \"Clip started: Dep_Twr [A-Z0-9]+_Dep_Twr_[0-9]+[.](mp3|wav)$\" before 2\n"
                                             "expect-no-log \"Clip started: App\"\n"),
                      {"--speed", "2"}),
              0)
        << run.stdoutText << run.log();
    EXPECT_FALSE(radioSounds(run).empty());
}

// One line of plugin-messages.txt.
struct Received {
    double time;
    std::string to, name;
    int message;
    bool senderDisabled;
};

// Each line is read as time, recipient, message number and name, separated by spaces. The sender
// flag is matched anywhere in the line rather than parsed as a field.
std::vector<Received> received(const SimRun& run) {
    std::vector<Received> list;
    std::stringstream lines(SimRun::readFile(run.output + "plugin-messages.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        Received r;
        std::stringstream fields(line);
        fields >> r.time >> r.to >> r.message >> r.name;
        r.senderDisabled = line.find("(sender disabled)") != std::string::npos;
        list.push_back(r);
    }
    return list;
}

// In the second case the plug-in is disabled at 0 and enabled at 1 s. Every message must then
// arrive within 0.1 s after enabling and never from a disabled sender.
TEST(Commands, DataRefBrowsersGetEachNameOnceAfterThePluginIsEnabled) {
    const struct {
        const char* name;
        std::string steps;
        double first;
    } cases[] = {
        {"enabled from the start", "", 0.0},
        {"enabled at 1 s", "at 0 disable\nat 1 enable\n", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimRun run;
        ASSERT_EQ(run.run("end 2\nplugin xplanesdk.examples.DataRefEditor\nplugin com.leecbaker.datareftool\n" + c.steps),
                  0)
            << run.stdoutText;
        // Counts per browser and per name. Both browsers must each get 24 distinct names, all
        // under Orvan/Quillon/, each exactly once; a repeat makes a count of 2.
        std::map<std::string, std::map<std::string, int>> names;
        for (const Received& r : received(run)) {
            EXPECT_EQ(r.message, 0x01000000);
            EXPECT_FALSE(r.senderDisabled);
            EXPECT_GE(r.time, c.first);
            EXPECT_LT(r.time, c.first + 0.1);
            ++names[r.to][r.name];
        }
        ASSERT_EQ(names.size(), 2u);
        for (const auto& [browser, counts] : names) {
            EXPECT_EQ(counts.size(), 24u) << browser;
            for (const auto& [name, count] : counts) {
                EXPECT_EQ(count, 1) << name;
                EXPECT_EQ(name.rfind("Orvan/Quillon/", 0), 0u) << name;
            }
        }
    }
}

TEST(Commands, AnAnnouncementIsSpokenByTheFlightAttendantsVoice) {
    SimRun run;
    const std::string richard = "Local - English (United States) - Richard";
    // All four cloud services are written disabled, so only local voices remain. The Cabin voice
    // set picks one local voice for a crew role.
    nlohmann::json settings = {{"Services", nlohmann::json::array()}};
    for (const char* cloud : {"AWS", "VoiceRSS", "Lemonfox.ai", "OpenAI"})
        settings["Services"].push_back(
            {{"Name", cloud}, {"Enabled", false}, {"Total Characters", 0}, {"Total API Calls", 0}, {"ApiKey", ""}});
    settings["Voice Sets"] = {{{"Name", "Cabin"},
                               {"Selections",
                                {{{"Use as ATC", true},
                                  {"Use as Traffic Pilot", false},
                                  {"Crew Role", 3},
                                  {"Key", "Local_cmu_us_rms_" + richard}}}}}};
    std::ofstream(run.plugin + "ttsSettings.json") << settings.dump(4);
    nlohmann::json announcements = {
        {"Announcement Sets",
         {{{"Name", "Cabin"},
           {"Announcements",
            {{{"Name", "Welcome"}, {"Announcement", "Welcome aboard, we are at {AltitudeFeet} feet."}, {"Announcer", 2}}}}}}}};
    std::ofstream(run.plugin + "Announcements.json") << announcements.dump(4);
    std::ofstream(run.plugin + "Quillon.ini") << "DEBUG_OUTPUT 1\nVOICE_VOLUME 0.5\n";
    // The log must show that voice speaking the announcement, with {AltitudeFeet} filled in as 0
    // because the aircraft is parked.
    ASSERT_EQ(run.run("end 8\nat 1 command Orvan/Quillon/Queue_Announcement_1\n"
                      "expect-log \"Speech queue: Local - English [(]United States[)] - Richard speaks \\\"Welcome aboard, we are at 0 feet[.]\\\"\"\n"),
              0)
        << run.stdoutText << run.log();
    const std::vector<BusSound> sounds = run.sounds();
    const BusSound* spoken = nullptr;
    // The spoken sound is found by volume 0.5, the VOICE_VOLUME written to Quillon.ini; the last
    // matching sound wins. 0.5 is exact in float, so == is reliable here.
    for (const BusSound& sound : sounds)
        if (sound.volume == 0.5f) spoken = &sound;
    ASSERT_NE(spoken, nullptr) << SimRun::readFile(run.output + "sound-events.txt");
    EXPECT_GE(spoken->start, 1.0);
    // A negative end means the sound was still playing when the run ended, so the level is
    // measured up to the end at 8 s.
    EXPECT_GT(run.recordingLevel(spoken->start, spoken->end < 0 ? 8.0 : spoken->end), 500.0);
}

}  // namespace

namespace {

// For both the menu item and the command, the panel is gone at 0.5 s, shown after the toggle at 1
// s (and screenshotted), and gone again after the second toggle at 2 s.
TEST(Commands, TheMenuAndTheCommandToggleTheControlPanel) {
    const struct {
        const char* name;
        const char* toggle;
    } cases[] = {
        {"menu", "menu \"Quillon/Toggle Control Panel\""},
        {"command", "command Orvan/Quillon/Toggle_Control_Panel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimRun run;
        ASSERT_EQ(run.run(std::string("end 3\nat 0.5 expect-window \"Control Panel\" gone\n") + "at 1 " + c.toggle +
                          "\nat 1.5 expect-window \"Control Panel\" shown\nat 1.5 screenshot \"panel.png\" \"Control "
                          "Panel\"\nat 2 " + c.toggle + "\nat 2.5 expect-window \"Control Panel\" gone\n"),
                  0)
            << run.stdoutText << run.log();
        const std::string png = SimRun::readFile(run.output + "panel.png");
        ASSERT_GT(png.size(), 1000u);
        // A PNG file's signature has "PNG" in bytes 1 to 3, after a non-ASCII first byte.
        EXPECT_EQ(png.substr(1, 3), "PNG");
    }
}

TEST(Commands, TheMenuHasItsSixItems) {
    SimRun run;
    // All six items are pressed at the same instant, and the run must still exit 0. The last press
    // opens the panel, and Check for Updates only logs that updates are unavailable.
    ASSERT_EQ(run.run("end 1\n"
                      "at 0.2 menu \"Quillon/Settings\"\n"
                      "at 0.2 menu \"Quillon/Toggle Nearest Facility Panel\"\n"
                      "at 0.2 menu \"Quillon/Toggle Zuruvo ZEV Panel\"\n"
                      "at 0.2 menu \"Quillon/Check for Updates\"\n"
                      "at 0.2 menu \"Quillon/Reset Window Positions\"\n"
                      "at 0.2 menu \"Quillon/Toggle Control Panel\"\n"
                      "at 0.5 expect-window \"Control Panel\" shown\n"
                      "expect-log \"Clip updates are not available in this version\"\n"),
              0)
        << run.stdoutText << run.log();
}

}  // namespace
