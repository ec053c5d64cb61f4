/*
 * Exercises AmazonPollyManager against an aws script placed first on PATH, covering locating the
 * tool, listing voices and synthesizing speech. SetUp creates a tool directory and a bin
 * directory, installs the script with the VOICES list and a tone MP3, and points FAKE_AWS_DIR and
 * PATH at them through ScopedEnv objects that TearDown resets before the base teardown. Tests
 * steer the script by writing voices.json, status, error, sleep and reply.mp3 into the tool
 * directory, and read back the arguments it received through toolArguments. Listing finishes
 * asynchronously, as voicesPending shows, so each test waits in listVoices first.
 */
#include "FakeAws.h"
#include "SpeechStandIns.h"
#include "speech/AmazonPollyManager.h"

namespace {

// What the fake tool prints for synthesize-speech, line breaks turned into spaces.
const std::string TOOL_REPLY = "{   \"ContentType\": \"audio/mpeg\",    \"RequestCharacters\": \"5\" } ";

// No known places: the tool is looked up on the search path.
const std::vector<std::string> SEARCH_PATH_ONLY;

// Joanna has two engines and so yields two voices. Celine's name holds two non-ASCII bytes. The
// entry without LanguageCode is dropped, which leaves three voices in all.
const char* const VOICES = R"({
    "Voices": [
        {"Gender": "Female", "Id": "Joanna", "LanguageCode": "en-US", "LanguageName": "US English",
         "Name": "Joanna", "SupportedEngines": ["neural", "standard"]},
        {"Gender": "Female", "Id": "Celine", "LanguageCode": "fr-FR", "LanguageName": "French",
         "Name": "C)" "\xc3\xa9" R"(line", "SupportedEngines": ["standard"]},
        {"Gender": "Male", "Id": "Nobody", "LanguageName": "Nowhere", "Name": "Nobody",
         "SupportedEngines": ["standard"]}
    ]
})";

class AmazonPolly : public SpeechTest {
protected:
    void SetUp() override {
        SpeechTest::SetUp();
        toolDir = simFolder + "fake-aws/";
        binDir = simFolder + "bin/";
        std::filesystem::create_directories(toolDir);
        std::filesystem::create_directories(binDir);
        tool = installFakeAws(binDir, toolDir, VOICES, toneMp3());
        // Holding the variables in unique_ptrs lets TearDown restore them before the base class
        // tears down.
        fakeDir = std::make_unique<ScopedEnv>("FAKE_AWS_DIR", toolDir);
        path = std::make_unique<ScopedEnv>("PATH", binDir + ":/usr/bin:/bin");
    }
    void TearDown() override {
        path.reset();
        fakeDir.reset();
        SpeechTest::TearDown();
    }

    // Has the voices listed as the voice manager does, and waits for the answer.
    static void listVoices(AmazonPollyManager& polly) {
        polly.prepareVoices();
        // Polls up to 2000 times at 5 ms each, about ten seconds, for the listing to end.
        for (int i = 0; i < 2000 && polly.voicesPending(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(polly.voicesPending());
        writePendingLogLines();
    }

    std::vector<std::string> toolArguments() const {
        std::vector<std::string> args;
        // The script records the argument count in argc and each argument in its own argN file.
        int count = std::stoi(readBytes(toolDir + "argc"));
        for (int i = 0; i < count; ++i) args.push_back(readBytes(toolDir + "arg" + std::to_string(i)));
        return args;
    }

    std::string toolDir, binDir, tool;
    std::unique_ptr<ScopedEnv> fakeDir, path;
};

TEST_F(AmazonPolly, VoicesAreEnumeratedOnePerEngine) {
    AmazonPollyManager polly(SEARCH_PATH_ONLY);
    listVoices(polly);
    // With no known places given, the command falls back to plain "aws" found on PATH, and the log
    // says the standard folders held no tool.
    EXPECT_EQ(polly.awsCommand, "aws");
    EXPECT_TRUE(logged("Unable to find AWS in either /usr/local/bin or /usr/bin"));
    // JSON whatever the user's AWS configuration prefers.
    EXPECT_EQ(toolArguments(), (std::vector<std::string>{"polly", "describe-voices", "--output", "json"}));

    ASSERT_EQ(polly.m_Voices.size(), 3u);
    const struct {
        const char* name;
        const char* id;
        const char* engine;
        const char* language;
    } expected[] = {
        {"Amazon Polly - US English - Joanna - (neural)", "Joanna", "neural", "US English"},
        {"Amazon Polly - US English - Joanna - (standard)", "Joanna", "standard", "US English"},
        {"Amazon Polly - French - C  line - (standard)", "Celine", "standard", "French"},  // ASCII only
    };
    for (int i = 0; i < 3; ++i) {
        const Voice& voice = polly.m_Voices[static_cast<size_t>(i)];
        EXPECT_EQ(voice.m_Name, expected[i].name);
        EXPECT_EQ(voice.id, expected[i].id);
        EXPECT_EQ(voice.engine, expected[i].engine);
        EXPECT_EQ(voice.language, expected[i].language);
        // The language code stays empty even though the list provides one.
        EXPECT_EQ(voice.language_code, "");
        // ttsIndex matches the voice's position, and pTTSEngine points back at the manager.
        EXPECT_EQ(voice.ttsIndex, i);
        EXPECT_EQ(voice.pTTSEngine, &polly);
    }
    std::string status;
    EXPECT_EQ(polly.getStatus(status), TTS_STATUS_SUCCESS);
    EXPECT_EQ(status, "3 voices are available");
    EXPECT_TRUE(polly.isEnabled());
    // No key is used, and the serialized settings carry no ApiKey field.
    EXPECT_FALSE(polly.usesKey);
    EXPECT_FALSE(polly.toJson().contains("ApiKey"));
}

TEST_F(AmazonPolly, AToolInAKnownPlaceIsUsedFirst) {
    // The missing path is skipped and the next existing one becomes the command, with no not-found
    // log.
    AmazonPollyManager polly({simFolder + "nowhere/aws", tool});
    listVoices(polly);
    EXPECT_EQ(polly.awsCommand, tool);
    EXPECT_FALSE(logged("Unable to find AWS in either /usr/local/bin or /usr/bin"));
    EXPECT_EQ(polly.m_Voices.size(), 3u);
}

TEST_F(AmazonPolly, FailedEnumerationKeepsTheServiceEnabledWithTheToolsAnswer) {
    const struct {
        const char* name;
        std::string output;
        std::string error;  // on standard error, with the exit status 253
        std::string flattened;
    } cases[] = {
        {"no credentials", "",
         "\nUnable to locate credentials. You can configure credentials by running \"aws configure\".\r\n",
         " Unable to locate credentials. You can configure credentials by running \"aws configure\".  "},
        {"voices not a list", R"({"Voices": {"Id": "Joanna"}})", "", R"({"Voices": {"Id": "Joanna"}})"},
        {"broken json", "{\"Voices\": [\n", "", "{\"Voices\": [ "},
        {"no usable voice", R"({"Voices": [{"Id": "Joanna"}]})", "", R"({"Voices": [{"Id": "Joanna"}]})"},
        {"engine of the wrong type", R"({"Voices": [{"LanguageCode": "x", "SupportedEngines": [1]}]})", "",
         R"({"Voices": [{"LanguageCode": "x", "SupportedEngines": [1]}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Sim::get().log.clear();
        writeBytes(toolDir + "voices.json", c.output);
        std::filesystem::remove(toolDir + "error");
        if (!c.error.empty()) {
            writeBytes(toolDir + "error", c.error);
            writeBytes(toolDir + "status", "253");
        }
        AmazonPollyManager polly(SEARCH_PATH_ONLY);
        listVoices(polly);
        // The status file is removed so the next case does not inherit the failing status.
        std::filesystem::remove(toolDir + "status");
        EXPECT_TRUE(polly.m_Voices.empty());
        EXPECT_TRUE(polly.enabled);
        // The tool's answer follows on a line of its own.
        const auto& log = sim::Sim::get().log;
        auto line = std::find_if(log.begin(), log.end(), [](const sim::LogLine& l) {
            return l.text.find("Quillon: Amazon Polly failed to enumerate voices. AWS Response:") != std::string::npos;
        });
        ASSERT_NE(line, log.end());
        ASSERT_NE(line + 1, log.end());
        EXPECT_EQ((line + 1)->text, c.flattened);
        std::string status;
        EXPECT_EQ(polly.getStatus(status), TTS_STATUS_ERROR);
        EXPECT_EQ(status, "Amazon Polly failed to enumerate voices. AWS Response:" + c.flattened);
    }
}

TEST_F(AmazonPolly, ToolThatNeverAnswersIsCutOff) {
    // The script sleeps five seconds while the listing is cut off after 0.6 seconds, and the test
    // allows 2 seconds overall.
    writeBytes(toolDir + "sleep", "5");
    auto started = std::chrono::steady_clock::now();
    AmazonPollyManager polly(SEARCH_PATH_ONLY);
    listVoices(polly);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2000));
    EXPECT_TRUE(logged("Amazon Polly: the AWS tool did not list the voices within 0.6 seconds"));
    EXPECT_TRUE(polly.m_Voices.empty());
}

TEST_F(AmazonPolly, WithoutTheToolTheServiceIsDisabledAndSaysWhy) {
    // An empty directory as PATH hides the tool entirely.
    ScopedEnv emptyPath("PATH", simFolder + "empty");
    AmazonPollyManager polly(SEARCH_PATH_ONLY);
    listVoices(polly);
    EXPECT_TRUE(logged("Amazon Web services not detected"));
    EXPECT_FALSE(polly.isEnabled());
    std::string status;
    EXPECT_EQ(polly.getStatus(status), TTS_STATUS_WARNING);
    EXPECT_EQ(status, "Disabled");
    // With the tool missing, the status is a warning while disabled but an error naming the cause
    // once enabled is set.
    polly.enabled = true;  // as the stored configuration may say
    EXPECT_EQ(polly.getStatus(status), TTS_STATUS_ERROR);
    EXPECT_EQ(status, "Amazon Web services not detected");

    Voice voice;
    voice.id = "Joanna";
    voice.engine = "neural";
    polly.m_Voices.push_back(voice);
    sim::Sim::get().log.clear();
    // Synthesis fails without calling the tool, shows an error box and counts no API call.
    EXPECT_FALSE(polly.createWaveFile(audioFile, 0, "Hello"));
    EXPECT_TRUE(logged("Amazon Web services not detected"));
    EXPECT_EQ(boxes(), Boxes({{"ERROR", "Amazon Polly Manager: Amazon Web Services not detected"}}));
    EXPECT_EQ(polly.totalApiCalls.load(), 0u);
}

TEST_F(AmazonPolly, SynthesisPassesTheTextAsOneArgumentNeverThroughAShell) {
    AmazonPollyManager polly(SEARCH_PATH_ONLY);
    listVoices(polly);
    // The text mixes quotes, semicolons, command substitution, pipes and redirection. Passed as
    // one argument, none of it may create the named files in the working or tool directory.
    const std::string text = "It's \"Joanna\"; touch pwned && echo $(touch pwned2) `touch pwned3` | cat > pwned4 & *";
    ASSERT_TRUE(polly.createWaveFile(audioFile, 1, text));

    std::string cleaned = text;
    // The expected argument has each apostrophe replaced by a space, while totalCharacters counts
    // the text as given.
    std::replace(cleaned.begin(), cleaned.end(), '\'', ' ');
    // Voice index 1 is Joanna on the standard engine, so that engine is passed. The text is joined
    // to --text= so it forms one argument tied to its option.
    EXPECT_EQ(toolArguments(),
              (std::vector<std::string>{"polly", "synthesize-speech", "--output-format", "mp3", "--voice-id", "Joanna",
                                        "--engine", "standard", "--text=" + cleaned, audioFile}));
    for (const char* name : {"pwned", "pwned2", "pwned3", "pwned4"}) {
        EXPECT_FALSE(std::filesystem::exists(name));
        EXPECT_FALSE(std::filesystem::exists(toolDir + name));
    }
    EXPECT_EQ(readBytes(audioFile), toneMp3());
    // More than 10000 decoded samples shows the saved file holds real audio.
    EXPECT_GT(decodedSamples(audioFile), 10000u);
    EXPECT_EQ(polly.totalCharacters.load(), text.size());
    EXPECT_EQ(polly.totalApiCalls.load(), 1u);
    EXPECT_TRUE(boxes().empty());
}

// Such a text would otherwise be taken by the tool for an option.
TEST_F(AmazonPolly, ATextThatLooksLikeAnOptionIsSpoken) {
    AmazonPollyManager polly(SEARCH_PATH_ONLY);
    listVoices(polly);
    for (const std::string text : {"-5", "--help", "-"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(polly.createWaveFile(audioFile, 0, text)) << (logMessages().empty() ? "" : logMessages().back());
        // Index 8 of the argument list is the text, which must arrive joined to --text= even when
        // it starts with a dash.
        EXPECT_EQ(toolArguments()[8], "--text=" + text);
        EXPECT_EQ(readBytes(audioFile), toneMp3());
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(AmazonPolly, AFailedSynthesisLeavesNoAudioAndCountsNothing) {
    AmazonPollyManager polly(SEARCH_PATH_ONLY);
    listVoices(polly);
    const struct {
        const char* name;
        const char* status;
        std::string reply;  // empty: the tool writes no file
        bool slow;
        std::string logLine;
    } cases[] = {
        {"tool error", "255", "", false,
         "Amazon Polly: the AWS tool ended with status 255:  An error occurred (AccessDeniedException) when calling "
         "the SynthesizeSpeech operation: not authorized "},
        {"no file", "0", "", false, "Amazon Polly: the AWS tool wrote no MP3 audio: " + TOOL_REPLY},
        {"not audio", "0", "<html>denied</html>", false, "Amazon Polly: the AWS tool wrote no MP3 audio: " + TOOL_REPLY},
        {"never finishes", "0", toneMp3(), true, "Amazon Polly: the AWS tool did not finish within 0.6 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Sim::get().log.clear();
        writeBytes(toolDir + "status", c.status);
        std::filesystem::remove(toolDir + "reply.mp3");
        if (!c.reply.empty()) writeBytes(toolDir + "reply.mp3", c.reply);
        if (c.slow) writeBytes(toolDir + "sleep", "5");
        std::filesystem::remove(toolDir + "error");
        // The log flattens the newlines: the leading "\n" becomes the second space after "255:",
        // and the trailing one becomes the final space.
        if (std::string(c.status) != "0")
            writeBytes(toolDir + "error",
                       "\nAn error occurred (AccessDeniedException) when calling the SynthesizeSpeech operation: not "
                       "authorized\n");
        writeBytes(audioFile, toneMp3());  // an earlier call's audio must not pass for this one's

        EXPECT_FALSE(polly.createWaveFile(audioFile, 0, "Hello"));
        // The audio written just before the call is removed, not left behind.
        EXPECT_FALSE(std::filesystem::exists(audioFile));
        EXPECT_TRUE(logged(c.logLine)) << (logMessages().empty() ? "" : logMessages().front());
        EXPECT_TRUE(logged("ERROR: Amazon Polly Manager was unable to create the audio file"));
        EXPECT_EQ(boxes(), Boxes({{"ERROR", "Amazon Polly Manager was unable to create the audio file"}}));
    }
    // Across all four failures nothing was added to the API call count.
    EXPECT_EQ(polly.totalApiCalls.load(), 0u);
}

}  // namespace
