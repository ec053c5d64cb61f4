// Stopping while a speech service stalls: the request in synthesis is given
// up and the queue's worker joined at once, not when the service answers or
// the request's time limit ends it.
#include "FakeAws.h"
#include "VoiceFixtures.h"
#include "speech/AmazonPollyManager.h"
#include "speech/OpenAIManager.h"
#include "speech/VoiceRSS.h"

namespace {

const char* const POLLY_VOICES =
    R"({"Voices": [{"Id": "Joanna", "LanguageCode": "en-US", "LanguageName": "US English", "Name": "Joanna",
        "SupportedEngines": ["neural"]}]})";

class SpeechStop : public VoiceTest {
protected:
    void SetUp() override {
        VoiceTest::SetUp();
        speechTimeouts().requestMilliseconds = 20000;  // far beyond any wait of these tests
        toolDir = simFolder + "fake-aws/";
        std::filesystem::create_directories(toolDir);
        std::filesystem::create_directories(simFolder + "bin");
        installFakeAws(simFolder + "bin/", toolDir, POLLY_VOICES, toneMp3());
    }

    // A manager whose only service is `service`, speaking one request.
    std::unique_ptr<VoiceManager> speaking(std::unique_ptr<TTSBase> service) {
        auto manager = std::make_unique<VoiceManager>();
        manager->services.clear();
        manager->services.push_back(std::move(service));
        manager->refreshVoices();
        manager->addSpeech("Cleared for take-off", -1, 0.0f, true);
        manager->processTextToSpeech();
        EXPECT_TRUE(manager->speechQueue.front().isLoading());
        return manager;
    }

    // How long removing the manager, as the plug-in's stop does, takes.
    static std::chrono::milliseconds stopping(std::unique_ptr<VoiceManager>& manager) {
        const auto start = std::chrono::steady_clock::now();
        manager.reset();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }

    std::string toolDir;
};

TEST_F(SpeechStop, AStalledWebServiceIsGivenUp) {
    const struct {
        const char* name;
        const char* variable;
        std::function<std::unique_ptr<TTSBase>()> make;
    } cases[] = {
        {"VoiceRSS", "QUILLON_VOICERSS_URL", [] { return std::make_unique<VoiceRSSManager>(); }},
        {"OpenAI", "QUILLON_OPENAI_URL", [] { return std::make_unique<OpenAIManager>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StallingServer server;
        ScopedEnv url(c.variable, server.url());
        std::unique_ptr<TTSBase> service = c.make();
        service->apiKey = "key";
        auto manager = speaking(std::move(service));
        ASSERT_TRUE(server.waitForRequest(std::chrono::seconds(10)));
        const auto took = stopping(manager);
        EXPECT_LT(took, std::chrono::milliseconds(1000));
        std::cout << c.name << ": stopped " << took.count() << " ms into a stalled request\n";
        writePendingLogLines();
        EXPECT_TRUE(logged(std::string(c.name) + ": speech request cancelled"));
        EXPECT_TRUE(boxes().empty());  // nothing to tell the user: it was asked for
    }
}

TEST_F(SpeechStop, AStalledAwsToolIsEndedWithWhatItStarted) {
    ScopedEnv path("PATH", simFolder + "bin:/usr/bin:/bin");
    ScopedEnv fakeDir("FAKE_AWS_DIR", toolDir);
    auto polly = std::make_unique<AmazonPollyManager>(std::vector<std::string>{});
    polly->prepareVoices();
    for (int i = 0; i < 1000 && polly->voicesPending(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(polly->m_Voices.size(), 1u);
    writeBytes(toolDir + "sleep", "20");  // synthesis never ends by itself
    auto manager = speaking(std::move(polly));
    for (int i = 0; i < 1000 && readBytes(toolDir + "sleep.pid").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(readBytes(toolDir + "sleep.pid").empty());  // the tool runs, and waits for its child
    const auto took = stopping(manager);
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    std::cout << "Amazon Polly: stopped " << took.count() << " ms into a stalled synthesis\n";
    writePendingLogLines();
    EXPECT_TRUE(logged("Amazon Polly: speech request cancelled"));
    // The tool's own child went with it.
    const std::string child = "/proc/" + readBytes(toolDir + "sleep.pid") + "/stat";
    auto gone = [&] {
        const std::string stat = readBytes(child);
        const size_t end = stat.rfind(')');
        return stat.empty() || (end != std::string::npos && stat.compare(end, 3, ") Z") == 0);
    };
    for (int i = 0; i < 100 && !gone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(gone());
}

}  // namespace
