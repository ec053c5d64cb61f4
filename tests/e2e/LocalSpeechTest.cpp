// Speech with no cloud service and no network: the speech command speaks with
// a built-in voice, a controller's voice is heard as over a VHF radio, and
// the crew's, or any voice with the radio voice turned off, stays clean.
#include <nlohmann/json.hpp>

#include "SimRun.h"
#include "BandEnergy.h"

namespace {

// The call is long enough to last over 3 s when spoken, which the test requires.
const char* const CALL = "Quillon 417, Boston Center, radar contact. Climb and maintain flight level 240.";

struct Heard {
    double start, end;
    double aboveBand, belowBand;  // dB against 300 to 3,000 Hz
};

// Speaks the call with `speechIndex`; the cloud services are all off.
Heard speakCall(SimRun& run, int speechIndex, bool radioVoice, const std::string& voiceName) {
    // All four cloud services are off and "Radio Voice" switches the radio sound. The text, the
    // voice index and the speech command are set through the plug-in's datarefs.
    nlohmann::json settings = {{"Radio Voice", radioVoice}, {"Services", nlohmann::json::array()}};
    for (const char* cloud : {"AWS", "VoiceRSS", "Lemonfox.ai", "OpenAI"})
        settings["Services"].push_back(
            {{"Name", cloud}, {"Enabled", false}, {"Total Characters", 0}, {"Total API Calls", 0}, {"ApiKey", ""}});
    std::ofstream(run.plugin + "ttsSettings.json") << settings.dump(4);
    std::ofstream(run.plugin + "Quillon.ini") << "VOICE_VOLUME 0.5\n";
    EXPECT_EQ(run.run(std::string("end 12\n") + "at 0.5 set Orvan/Quillon/tts_txt \"" + CALL + "\"\n" +
                      "at 0.5 set Orvan/Quillon/tts_voice_index " + std::to_string(speechIndex) + "\n" +
                      "at 0.6 expect-dataref Orvan/Quillon/tts_voice_description == \"" + voiceName + "\"\n" +
                      "at 1.0 command Orvan/Quillon/Queue_Text_To_Speech\n"),
              0)
        << run.stdoutText << run.log();
    // A start of -1 means no sound at volume 0.5 was heard; the caller's ASSERT_GE on start then
    // fails. If several match, the last one wins.
    Heard heard{-1, -1, 0, 0};
    for (const BusSound& sound : run.sounds())
        if (sound.volume == 0.5f) heard = {sound.start, sound.end, 0, 0};
    if (heard.start < 0) return heard;
    // The recording is analysed at 44.1 kHz; 22050 Hz is its Nyquist limit. Both results are
    // relative to the voice band: for example, -35 above means the part over 4 kHz is 35 dB weaker
    // than 300 to 3,000 Hz.
    const Spectrum spectrum(run.recording(heard.start, heard.end), 44100);
    const double band = spectrum.bandDb(300, 3000);
    heard.aboveBand = spectrum.bandDb(4000, 22050) - band;
    heard.belowBand = spectrum.bandDb(0, 200) - band;
    return heard;
}

// Index 0 selects a controller voice and -1 a pilot voice, which the expected voice description
// confirms. Only a controller with the radio voice on is band-limited.
TEST(LocalSpeech, ControllersAreHeardOverTheRadioAndTheCrewInTheCabin) {
    const struct {
        const char* name;
        int speechIndex;
        bool radioVoice;
        const char* voice;
        bool bandLimited;
    } cases[] = {
        {"controller", 0, true, "Local - English (United States) - Alan", true},
        {"pilot", -1, true, "Local - English (United States) - Kal", false},
        {"controller, radio voice off", 0, false, "Local - English (United States) - Alan", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimRun run;
        const Heard heard = speakCall(run, c.speechIndex, c.radioVoice, c.voice);
        ASSERT_GE(heard.start, 1.0) << SimRun::readFile(run.output + "sound-events.txt") << run.log();
        EXPECT_GT(heard.end - heard.start, 3.0);
        EXPECT_GT(run.recordingLevel(heard.start, heard.end), 500.0);
        std::printf("[ measured ] %s: above 4 kHz %.1f dB, below 200 Hz %.1f dB\n", c.name, heard.aboveBand,
                    heard.belowBand);
        // A radio voice must lose over 30 dB on both sides of the band. A clean voice must keep at
        // least one side within 25 dB of it.
        if (c.bandLimited) {
            EXPECT_LT(heard.aboveBand, -30.0);
            EXPECT_LT(heard.belowBand, -30.0);
        } else {
            EXPECT_GT(std::max(heard.aboveBand, heard.belowBand), -25.0);
        }
        // Speaking must leave no tts.wav behind in the plug-in folder.
        EXPECT_FALSE(std::filesystem::exists(run.plugin + "tts.wav"));
    }
}

}  // namespace
