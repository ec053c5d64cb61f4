// Traffic Global's AI aircraft talking on the radio, through the real plug-in
// in simhost with the stand-in add-on at Boston Logan: heard on the tuned
// frequency between chatter clips, never over one, and not at all elsewhere.
#include <nlohmann/json.hpp>

#include <regex>

#include "SimRun.h"

namespace {

// The bus-0 sounds: chatter clips and traffic exchanges.
std::vector<BusSound> radioSounds(const SimRun& run) {
    std::vector<BusSound> radio;
    for (const auto& sound : run.sounds())
        if (sound.play.find(" bus=0 ") != std::string::npos) radio.push_back(sound);
    return radio;
}

// The simulator times of the timeline lines matching `pattern`.
std::vector<double> timeline(const SimRun& run, const std::string& pattern) {
    std::vector<double> times;
    const std::regex line("^ +([0-9.]+) s  (.*)$");
    std::stringstream stream(run.stdoutText);
    std::string text;
    std::smatch match;
    while (std::getline(stream, text))
        if (std::regex_match(text, match, line) && match[2].str().find(pattern) != std::string::npos)
            times.push_back(std::stod(match[1].str()));
    return times;
}

int countLines(const SimRun& run, const std::string& part) {
    int count = 0;
    for (const auto& line : run.logLines()) count += line.find(part) != std::string::npos;
    return count;
}

class Traffic : public ::testing::Test {
protected:
    void SetUp() override { run.installWorld(); }

    // The cloud services off; the built-in voices on unless `localVoices` is false.
    void writeSpeechSettings(bool localVoices) {
        nlohmann::json settings = {{"Services", nlohmann::json::array()}};
        for (const char* cloud : {"AWS", "VoiceRSS", "Lemonfox.ai", "OpenAI"})
            settings["Services"].push_back(
                {{"Name", cloud}, {"Enabled", false}, {"Total Characters", 0}, {"Total API Calls", 0}, {"ApiKey", ""}});
        settings["Services"].push_back(
            {{"Name", "Local"}, {"Enabled", localVoices}, {"Total Characters", 0}, {"Total API Calls", 0}});
        std::ofstream(run.plugin + "ttsSettings.json") << settings.dump(4);
    }

    int fly(const std::string& settings, const std::string& steps) {
        const std::string scenario =
            "file \"Resources/plugins/Quillon/Quillon.ini\" \"DEBUG_OUTPUT 1\\nAUTOMATIC_CONTROLLERS 1\\n"
            "AUTO_SELECT_REGION_AND_COUNTRY 1\\nMINIMUM_DELAY 1\\nMAXIMUM_DELAY 2\\n" +
            settings + "\"\nexpect-no-log \"Error in\"\n" + steps;
        return run.run(scenario, {"--speed", "2", "--timeline", "Traffic|Clip started"});
    }

    SimRun run;
};

// Boston Logan: an arrival on final while the user listens to the tower, a
// departure starting to taxi on ground meanwhile; then the user retunes to
// ground and the arrival clears the runway.
const char* const TUNING =
    "set sim/cockpit2/radios/actuators/com1_frequency_hz_833 132225\n"
    "at 30 set sim/cockpit2/radios/actuators/com1_frequency_hz_833 121900\n"
    "end 60\n";
const char* const AI_TRAFFIC =
    "traffic-global\n"
    "ai 1 BAW 212 G-EUUA 0 EGLL KBOS B5 04R approach 42.30 -71.06 600\n"
    "ai 2 DAL 123 N302DN 0 KBOS KATL C12 22R startup 42.366 -71.017 6\n"
    "at 2 ai-phase 1 final 42.33 -71.03 300 10\n"
    "at 3 ai-phase 2 taxiout\n"
    "at 32 ai-phase 1 braking 42.355 -71.0095 5 2\n"
    "at 35 ai-phase 1 taxiin 42.357 -71.016 5 4\n";

TEST_F(Traffic, TheTunedControllerIsHeardBetweenClips) {
    writeSpeechSettings(true);
    ASSERT_EQ(fly("USE_TRAFFIC_GLOBAL 1\\n",
                  std::string(TUNING) + AI_TRAFFIC +
                      "expect-log \"Traffic: Tower, SPEEDBIRD Two One Two, [0-9]+ miles out on final for runway Zero "
                      "Four Right\" before 30\n"
                      "expect-log \"Traffic: SPEEDBIRD Two One Two, Cleared to land runway Zero Four Right\" before 30\n"
                      "expect-log \"Traffic: Cleared to land runway Zero Four Right, SPEEDBIRD Two One Two\" before 30\n"
                      "expect-log \"Traffic: Ground, SPEEDBIRD Two One Two, clear of runway Zero Four Right, request "
                      "taxi to the gate\"\n"
                      "expect-log \"Traffic: SPEEDBIRD Two One Two, taxi to B5\"\n"),
              0)
        << run.stdoutText;
    // The departure's exchange belongs to ground, which nobody listened to then.
    EXPECT_EQ(countLines(run, "DELTA"), 0) << run.log();

    const auto sounds = radioSounds(run);
    for (size_t i = 0; i + 1 < sounds.size(); ++i) {
        if (sounds[i].end < 0) continue;
        EXPECT_LE(sounds[i].end, sounds[i + 1].start + 0.01) << "two sounds at once at " << sounds[i + 1].start;
    }

    const auto tower = timeline(run, "Traffic Global exchange started on 132225");
    const auto ground = timeline(run, "Traffic Global exchange started on 121900");
    ASSERT_EQ(tower.size(), 3u) << run.stdoutText;
    ASSERT_EQ(ground.size(), 3u) << run.stdoutText;
    std::vector<double> starts(tower);
    starts.insert(starts.end(), ground.begin(), ground.end());
    int clipsBefore = 0;
    for (double start : starts) {
        const BusSound* heard = nullptr;
        for (const auto& sound : sounds)
            if (std::fabs(sound.start - start) < 0.3) heard = &sound;
        ASSERT_NE(heard, nullptr) << "nothing on the radio at " << start << "\n" << SimRun::readFile(run.output + "sound-events.txt");
        EXPECT_EQ(heard->how, "end") << "the exchange at " << start << " was cut off";
        EXPECT_GT(run.recordingLevel(heard->start, heard->end), 300.0) << start;
        for (const auto& sound : sounds) clipsBefore += sound.start < tower.front() - 0.3 ? 1 : 0;
    }
    EXPECT_GT(clipsBefore, 0) << "chatter played before the traffic";
    EXPECT_GE(timeline(run, "Clip started").size(), 3u) << "chatter goes on around the exchanges";
}

// Without the setting, without voices, or without the add-on, nothing is
// said, and no line is logged over and over.
TEST_F(Traffic, NothingWithoutTheSettingTheVoicesOrTheAddOn) {
    const struct {
        const char* what;
        const char* settings;
        bool localVoices;
        bool addOn;
    } cases[] = {
        {"setting off", "USE_TRAFFIC_GLOBAL 0\\n", true, true},
        {"no voices", "USE_TRAFFIC_GLOBAL 1\\n", false, true},
        {"no add-on", "USE_TRAFFIC_GLOBAL 1\\n", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run = SimRun();
        run.installWorld();
        writeSpeechSettings(c.localVoices);
        // Every event of the traffic has happened by 37 s.
        ASSERT_EQ(fly(c.settings, std::string(TUNING) + (c.addOn ? AI_TRAFFIC : "") + "end 37\n"), 0) << run.stdoutText;
        // The messages, not the folder names in paths, which hold the test's name.
        EXPECT_EQ(countLines(run, "Quillon: Traffic"), 0) << run.log();
        // No line of the run is written in every frame: 37 s are 1,110 frames.
        std::map<std::string, int> repeats;
        for (const auto& line : run.logLines()) {
            const size_t colon = line.find(": ");
            ++repeats[colon == std::string::npos ? line : line.substr(colon + 2)];
        }
        for (const auto& [text, count] : repeats) EXPECT_LT(count, 100) << text;
    }
}

}  // namespace
