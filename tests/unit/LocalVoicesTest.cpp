// The "Local" service: its voices with and without espeak-ng, speech made on
// this computer, its place and default roles in the voice manager, its
// object in ttsSettings.json, and the radio voice it is heard through.
#include <nlohmann/json.hpp>

#include "BandEnergy.h"
#include "VoiceFixtures.h"
#include "audio/RadioVoice.h"
#include "common/Cancellation.h"
#include "speech/LocalSpeech.h"

namespace {

using nlohmann::json;
using LocalVoices = VoiceTest;

// The built-in flite voices come first, at indices 0 to 3; espeak-ng voices, when the program is
// found, follow from 4.
const size_t FLITE_VOICES = 4;
const char* const CALL = "Quillon 417, Boston Center, radar contact. Climb and maintain flight level 240.";

// Copies the wave's bytes out as 16-bit samples; size / 2 drops an odd last byte.
std::vector<int16_t> samplesOf(const WaveData& wave) {
    std::vector<int16_t> samples(static_cast<size_t>(wave.size) / 2);
    memcpy(samples.data(), wave.data, samples.size() * 2);
    return samples;
}

// Formats a voice's roles for comparison: ATC without traffic and crew role 3 gives "atc 3".
std::string roles(const Voice& voice) {
    return std::string(voice.m_Atc ? "atc " : "") + (voice.m_TrafficPilot ? "traffic " : "") +
           std::to_string(voice.m_crewRole);
}

TEST_F(LocalVoices, TheBuiltInVoicesAreAlwaysThereAndEspeakAddsItsOwn) {
    const struct {
        const char* program;
        bool found;
    } cases[] = {{"espeak-ng", true}, {"/nonexistent/espeak-ng", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // The program path is passed in; a path that does not exist leaves only the built-in
        // voices and logs why.
        LocalSpeech local(c.program);
        EXPECT_TRUE(local.isEnabled());
        EXPECT_TRUE(local.usesWAV());
        ASSERT_GE(local.m_Voices.size(), FLITE_VOICES);
        EXPECT_EQ(local.m_Voices[0].id, "cmu_us_kal16");
        EXPECT_EQ(local.m_Voices[3].m_Name, "Local - English (United States) - Sally");
        for (size_t i = 0; i < local.m_Voices.size(); ++i) {
            // Each voice's ttsIndex equals its place in the list, and the engine switches from
            // flite to espeak-ng at FLITE_VOICES.
            EXPECT_EQ(local.m_Voices[i].ttsIndex, static_cast<int>(i));
            EXPECT_EQ(local.m_Voices[i].engine, i < FLITE_VOICES ? "flite" : "espeak-ng");
        }
        std::string status;
        EXPECT_EQ(local.getStatus(status), TTS_STATUS_SUCCESS);
        EXPECT_EQ(status, std::to_string(local.m_Voices.size()) + " voices are available");
        if (c.found) {
            ASSERT_GT(local.m_Voices.size(), FLITE_VOICES + 10);
            EXPECT_EQ(local.m_Voices[FLITE_VOICES + 2].m_Name, "Local - English (Scotland) - espeak-ng");
        } else {
            EXPECT_EQ(local.m_Voices.size(), FLITE_VOICES);
            EXPECT_TRUE(logged("Local voices: /nonexistent/espeak-ng is not installed; only the built-in voices are "
                               "offered"));
        }
    }
}

TEST(LocalSpeechText, SentencesEndAtStopsFollowedByABlankAndAtLineBreaks) {
    const struct {
        const char* text;
        std::vector<std::string> sentences;
    } cases[] = {
        {"Contact tower 119.5. Good day!", {"Contact tower 119.5.", " Good day!"}},
        {"Say again? Roger; wilco", {"Say again?", " Roger;", " wilco"}},
        {"one\ntwo\r\n\nthree", {"one", "two", "three"}},
        {"", {}},
        {" . \n ", {" ."}},
        {"No stop at the end", {"No stop at the end"}},
    };
    // A stop, ? or ; ends a sentence when a blank follows, the blank starting the next one, so
    // 119.5 stays whole; line breaks also end one, empty lines are dropped, and so is a piece of
    // blanks only.
    for (const auto& c : cases) EXPECT_EQ(splitSentences(c.text), c.sentences) << c.text;
}

TEST_F(LocalVoices, EveryVoiceSpeaksIntoAWaveFile) {
    LocalSpeech local("espeak-ng");
    const std::string file = pluginFolder + "tts.wav";
    // Every flite voice is tried, then every seventh espeak-ng voice: indices 0 to 4, then 11, 18
    // and on.
    for (size_t i = 0; i < local.m_Voices.size(); i += (i < FLITE_VOICES ? 1 : 7)) {
        SCOPED_TRACE(local.m_Voices[i].m_Name);
        ASSERT_TRUE(local.createWaveFile(file, static_cast<int>(i), CALL));
        WaveData* wave = loadWaveData(file.c_str());
        EXPECT_EQ(wave->format, FORMAT_MONO16);
        ASSERT_GT(wave->frequency, 0);
        // Two bytes a mono 16-bit sample: 220500 bytes at 22050 Hz would be 5 s.
        const double seconds = wave->size / 2.0 / wave->frequency;
        EXPECT_GT(seconds, 3.0);  // thirteen words
        EXPECT_LT(seconds, 12.0);
        freeWaveData(wave);
    }
    // Each call so far spoke CALL once, so the characters counted equal its length times the
    // number of calls.
    EXPECT_EQ(local.totalCharacters.load(), strlen(CALL) * local.totalApiCalls.load());
    // A text that reads like an option is spoken, not taken as one.
    ASSERT_TRUE(local.createWaveFile(file, FLITE_VOICES, "-5 degrees"));
    EXPECT_GT(decodedSamples(file), 5000u);
    // An index equal to the voice count is out of range: the call fails and is logged.
    EXPECT_FALSE(local.createWaveFile(file, static_cast<int>(local.m_Voices.size()), CALL));
    EXPECT_TRUE(logged("ERROR: Local has no voice " + std::to_string(local.m_Voices.size())));
}

// A stop cancels the request on the speech worker: a long text is given up
// after the sentence under way, with both engines, and gives no audio.
TEST_F(LocalVoices, ACancelledSynthesisEndsAfterTheSentenceUnderWay) {
    LocalSpeech local("espeak-ng");
    const std::string file = pluginFolder + "tts.wav";
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += std::string(CALL) + " ";
    // Voice 1 is flite and voice FLITE_VOICES the first espeak-ng voice, so both engines are
    // covered.
    for (int voice : {1, static_cast<int>(FLITE_VOICES)}) {
        SCOPED_TRACE(voice);
        // The file is removed first so its absence afterwards shows the cancelled call wrote none.
        std::remove(file.c_str());
        Cancellation cancellation;
        bool spoken = true;
        auto started = std::chrono::steady_clock::now();
        std::thread worker([&] {
            // The scope is made on the worker, so the cancellation covers the synthesis that runs
            // there.
            Cancellation::Scope scope(cancellation);
            spoken = local.createWaveFile(file, voice, longText);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancellation.cancel();
        worker.join();
        EXPECT_FALSE(spoken);
        EXPECT_FALSE(std::filesystem::exists(file));
        // All 400 sentences take tens of seconds; one takes a fraction of one.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
}

TEST_F(LocalVoices, OddTextsGiveSpeechOrALoggedFailure) {
    LocalSpeech local("espeak-ng");
    const std::string file = pluginFolder + "tts.wav";
    const std::string texts[] = {"", "...", "\xff\xfe\x80 caf\xc3\xa9 \xe2\x82\xac", std::string("a\0b", 3),
                                 std::string(1000, 'x'), "1234567890123456789012345678901234567890"};
    for (int voice : {0, static_cast<int>(FLITE_VOICES)}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::to_string(voice) + ": " + text.substr(0, 20));
            std::remove(file.c_str());
            // Either outcome is accepted, but a success must hold samples and a failure must be
            // logged with the voice's name; voices 0 and FLITE_VOICES cover both engines.
            if (local.createWaveFile(file, voice, text))
                EXPECT_GT(decodedSamples(file), 0u);
            else
                EXPECT_TRUE(logged("ERROR: Local voice " + local.m_Voices[static_cast<size_t>(voice)].m_Name +
                                   " could not speak the text"));
        }
    }
}

TEST_F(LocalVoices, AFreshInstallGivesTheLocalVoicesDistinctRolesThatSurviveASave) {
    {
        VoiceManager manager;
        ASSERT_EQ(cloudVoiceCount(manager), 0u);
        EXPECT_EQ(manager.m_Voices[static_cast<size_t>(manager.getPilotVoiceIndex())].id, "cmu_us_kal16");
        EXPECT_EQ(manager.m_Voices[static_cast<size_t>(manager.getCoPilotVoiceIndex())].id, "cmu_us_rms");
        EXPECT_EQ(manager.m_Voices[static_cast<size_t>(manager.getFlightAttendantVoiceIndex())].id, "cmu_us_slt");
        // On a fresh install the pilot, copilot and attendant get three different flite voices,
        // and two local voices carry ATC roles.
        EXPECT_EQ(manager.countAtcVoices(false), 2);
        EXPECT_EQ(manager.getTTSVoiceDescription(0), "Local - English (United States) - Alan");
        EXPECT_EQ(manager.getTTSVoiceDescription(1), "Local - English (United States) - Sally");
        // The pilot changes the roles of a second set; both are saved.
        manager.selectVoiceSet(manager.addVoiceSet("Europe"));
        setRoles(manager, 0, false, false, CREW_NONE);
        setRoles(manager, FLITE_VOICES + 2, true, true, CREW_PILOT);
        manager.saveVoiceSelections();
        ASSERT_TRUE(manager.saveSettings());
    }
    VoiceManager manager;
    std::vector<std::string> first;
    for (const Voice& voice : manager.m_Voices) first.push_back(roles(voice));
    // In the first set voice 0 keeps crew role 1, the value CREW_PILOT shows in the Europe set
    // below, and voices 1 to 3 keep their ATC and traffic roles.
    EXPECT_EQ(first[0], "1");
    EXPECT_EQ(first[1], "atc traffic 0");
    EXPECT_EQ(first[2], "traffic 2");
    EXPECT_EQ(first[3], "atc 3");
    ASSERT_TRUE(manager.selectVoiceSet(1));
    EXPECT_EQ(manager.getVoiceSetName(), "Europe");
    EXPECT_EQ(roles(manager.m_Voices[FLITE_VOICES + 2]), "atc traffic 1");
    // The pilot role given in the Europe set makes that voice the pilot voice once the set is
    // selected.
    EXPECT_EQ(manager.getPilotVoiceIndex(), static_cast<int>(FLITE_VOICES + 2));
}

TEST_F(LocalVoices, ACloudServiceBesideThemKeepsItsVoiceZeroInEveryRole) {
    // A VoiceRSS key brings a cloud service beside the local one; its first voice takes index 0
    // for the pilot and is the single ATC voice.
    gSettings.voiceRSSAPIKey = "rss-key";
    VoiceManager manager;
    EXPECT_EQ(manager.getPilotVoiceIndex(), 0);
    EXPECT_EQ(manager.speechIndextoVoiceIndex(0), 0);
    EXPECT_EQ(manager.countAtcVoices(false), 1);
    EXPECT_EQ(manager.m_Voices[62].pTTSEngine, &local(manager));  // after VoiceRSS's 62
}

TEST_F(LocalVoices, AnOlderFileGainsTheServiceAndTheRadioVoice) {
    const json rss = {{"Name", "VoiceRSS"}, {"Enabled", false}, {"Total Characters", 0}, {"Total API Calls", 0},
                      {"ApiKey", ""}};
    // An older settings file listing only VoiceRSS and lacking the Radio Voice entry.
    writeBytes(settingsPath(), json({{"Usage Date", "2023-05-01"}, {"Services", json::array({rss})}}).dump(4));
    {
        VoiceManager manager;
        // Loading it raises no message box, and the missing service and radio voice are added
        // turned on.
        EXPECT_TRUE(boxes().empty());
        EXPECT_TRUE(local(manager).isEnabled());
        EXPECT_TRUE(manager.radioVoice);
        EXPECT_FALSE(manager.m_Voices.empty());
        ASSERT_TRUE(manager.saveSettings());
    }
    json stored = json::parse(readBytes(settingsPath()));
    EXPECT_EQ(stored["Radio Voice"], true);
    ASSERT_EQ(stored["Services"].size(), 5u);
    EXPECT_EQ(stored["Services"][4], json({{"Name", "Local"}, {"Enabled", true}, {"Total Characters", 0},
                                           {"Total API Calls", 0}}));  // no key

    // Turned off, both stay off.
    stored["Radio Voice"] = false;
    stored["Services"][4]["Enabled"] = false;
    writeBytes(settingsPath(), stored.dump(4));
    VoiceManager manager;
    EXPECT_FALSE(manager.radioVoice);
    EXPECT_FALSE(local(manager).isEnabled());
    // With Local off and VoiceRSS disabled, no voices remain.
    EXPECT_TRUE(manager.m_Voices.empty());

    stored["Radio Voice"] = "yes";
    writeBytes(settingsPath(), stored.dump(4));
    VoiceManager unclear;
    EXPECT_TRUE(unclear.radioVoice);
    EXPECT_TRUE(logged(settingsPath() + ": \"Radio Voice\" is not true or false; the radio voice stays on"));
}

// What the radio voice leaves of white noise, and of nothing.
TEST(RadioVoice, KeepsTheBandOfAVhfRadioAndEndsWithASquelchTail) {
    for (int rate : {16000, 22050, 48000}) {
        SCOPED_TRACE(rate);
        // Two seconds of noise at each rate.
        std::vector<int16_t> noise(static_cast<size_t>(rate) * 2);
        uint32_t seed = 1;
        for (int16_t& s : noise)
            s = static_cast<int16_t>((static_cast<int>((seed = seed * 1664525u + 1013904223u) >> 16) - 32768) / 4);
        WaveData wave;
        wave.frequency = rate;
        wave.format = FORMAT_MONO16;
        wave.size = static_cast<int32_t>(noise.size() * 2);
        wave.data = static_cast<unsigned char*>(malloc(noise.size() * 2));
        memcpy(wave.data, noise.data(), noise.size() * 2);
        const Spectrum before(noise, rate);
        applyRadioVoice(wave);
        const std::vector<int16_t> radio = samplesOf(wave);
        // samplesOf has already copied the samples, so the buffer can be freed before the checks.
        free(wave.data);
        EXPECT_EQ(wave.format, FORMAT_MONO16);
        // The output grows by 0.12 s of samples, the squelch tail: 1920 samples at 16000 Hz.
        EXPECT_EQ(radio.size(), noise.size() + static_cast<size_t>(0.12 * rate));
        const Spectrum after(radio, rate);
        const double band = after.bandDb(300, 3000);
        EXPECT_NEAR(before.bandDb(4000, 7000) - before.bandDb(300, 3000), 0.0, 1.5);  // white to begin with
        // Above 4 kHz and below 200 Hz the level must sit at least 30 dB under the 300 to 3000 Hz
        // band.
        EXPECT_LT(after.bandDb(4000, rate / 2.0) - band, -30.0);
        EXPECT_LT(after.bandDb(0, 200) - band, -30.0);
    }
    WaveData empty;
    applyRadioVoice(empty);
    // A WaveData with no samples still has no data after the call.
    EXPECT_EQ(empty.data, nullptr);
}

}  // namespace
