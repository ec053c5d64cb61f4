// Amazon Polly's voices are listed by the AWS tool, which may take long: the
// simulator never waits for it, a disabled service never runs it, and the
// roles stored for its voices wait for them.
#include <nlohmann/json.hpp>

#include "FakeAws.h"
#include "VoiceFixtures.h"
#include "speech/AmazonPollyManager.h"

namespace {

using nlohmann::json;

const char* const VOICES =
    R"({"Voices": [{"Id": "Joanna", "LanguageCode": "en-US", "LanguageName": "US English", "Name": "Joanna",
        "SupportedEngines": ["neural", "standard"]}]})";
const char* const JOANNA = "AWS_Joanna_Amazon Polly - US English - Joanna - (neural)";

class PollyVoices : public VoiceTest {
protected:
    void SetUp() override {
        VoiceTest::SetUp();
        speechTimeouts().enumerateMilliseconds = 10000;
        toolDir = simFolder + "fake-aws/";
        std::filesystem::create_directories(toolDir);
        std::filesystem::create_directories(simFolder + "bin");
        installFakeAws(simFolder + "bin/", toolDir, VOICES, toneMp3());
        m_Path = std::make_unique<ScopedEnv>("PATH", simFolder + "bin:/usr/bin:/bin");
        m_FakeDir = std::make_unique<ScopedEnv>("FAKE_AWS_DIR", toolDir);
    }
    void TearDown() override {
        m_FakeDir.reset();
        m_Path.reset();
        VoiceTest::TearDown();
    }

    void storeSettings(bool pollyEnabled, const json& selections) {
        const json aws = {{"Name", "AWS"}, {"Enabled", pollyEnabled}, {"Total Characters", 0}, {"Total API Calls", 0}};
        // The built-in voices would be there at once: only the tool's are counted here.
        const json local = {{"Name", "Local"}, {"Enabled", false}, {"Total Characters", 0}, {"Total API Calls", 0}};
        json set = {{"Name", "Default"}};
        if (!selections.empty()) set["Selections"] = selections;
        writeBytes(settingsPath(), json({{"Services", {aws, local}}, {"Voice Sets", {set}}}).dump(4));
    }

    // Frames of the speech step until the manager lists that many voices; false when they never come.
    static bool framesUntilVoices(VoiceManager& manager, size_t count) {
        for (int i = 0; i < 1000; ++i) {
            manager.processTextToSpeech();
            if (manager.m_Voices.size() == count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::string toolDir;

private:
    std::unique_ptr<ScopedEnv> m_Path, m_FakeDir;
};

TEST_F(PollyVoices, ADisabledServiceNeverRunsTheTool) {
    storeSettings(false, json());
    VoiceManager manager;
    for (int i = 0; i < 20; ++i) manager.processTextToSpeech();
    EXPECT_FALSE(std::filesystem::exists(toolDir + "argc"));
    std::string status;
    EXPECT_EQ(manager.services[0]->getStatus(status), TTS_STATUS_WARNING);
    EXPECT_EQ(status, "Disabled");
}

TEST_F(PollyVoices, TheVoicesArriveLaterWithoutHoldingTheSimulatorUp) {
    writeBytes(toolDir + "sleep", "1");
    storeSettings(true, json());
    VoiceManager manager;  // on the simulator thread, as at start
    // Back before the tool has answered.
    EXPECT_TRUE(manager.m_Voices.empty());
    EXPECT_TRUE(manager.services[0]->voicesPending());
    std::string status;
    EXPECT_EQ(manager.services[0]->getStatus(status), TTS_STATUS_WARNING);
    EXPECT_EQ(status, "Asking Amazon Polly for its voices");

    ASSERT_TRUE(framesUntilVoices(manager, 2u));
    EXPECT_EQ(manager.m_Voices[0].m_Name, "Amazon Polly - US English - Joanna - (neural)");
    EXPECT_EQ(manager.getPilotVoiceIndex(), 0);
    EXPECT_EQ(manager.countAtcVoices(false), 1);
    EXPECT_EQ(manager.services[0]->getStatus(status), TTS_STATUS_SUCCESS);
    EXPECT_EQ(status, "2 voices are available");
}

TEST_F(PollyVoices, StoredRolesWaitForTheVoices) {
    writeBytes(toolDir + "sleep", "1");
    storeSettings(true, json::array({{{"Use as ATC", true},
                                      {"Use as Traffic Pilot", false},
                                      {"Crew Role", CREW_PILOT},
                                      {"Key", JOANNA}}}));
    gSettings.voiceRSSAPIKey = "rss-key";  // VoiceRSS's voices are there at once
    VoiceManager manager;
    ASSERT_EQ(manager.m_Voices.size(), 62u);
    // No voice takes the roles over meanwhile, and a save keeps them.
    EXPECT_EQ(manager.m_Voices[0].m_crewRole, CREW_NONE);
    EXPECT_FALSE(manager.m_Voices[0].m_Atc);
    ASSERT_TRUE(manager.saveSettings());
    EXPECT_NE(readBytes(settingsPath()).find(JOANNA), std::string::npos);

    ASSERT_TRUE(framesUntilVoices(manager, 64u));
    EXPECT_EQ(manager.getPilotVoiceIndex(), 0);
    EXPECT_TRUE(manager.m_Voices[0].m_Atc);
    EXPECT_EQ(manager.countAtcVoices(false), 1);  // VoiceRSS's first voice did not become a controller
    EXPECT_EQ(manager.m_Voices[2].m_crewRole, CREW_NONE);
}

TEST_F(PollyVoices, StoppingDuringTheListingEndsTheTool) {
    writeBytes(toolDir + "sleep", "20");
    auto manager = std::make_unique<VoiceManager>();
    for (int i = 0; i < 1000 && readBytes(toolDir + "sleep.pid").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(readBytes(toolDir + "sleep.pid").empty());
    const auto start = std::chrono::steady_clock::now();
    manager.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    std::cout << "stopped " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
              << " ms into the listing\n";
}

}  // namespace
