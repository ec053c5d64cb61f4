// A service reached over HTTPS must prove who it is: a stand-in with a
// certificate no authority signed gets no request and no audio is written.
#include <memory>

#include "SpeechStandIns.h"
#include "speech/LemonFoxManager.h"
#include "speech/OpenAIManager.h"
#include "speech/VoiceRSS.h"

namespace {

// Each test gets a new certificate and key, made in the simulation folder by the openssl
// command-line tool before the test body runs.
class SpeechTls : public SpeechTest {
protected:
    void SetUp() override {
        SpeechTest::SetUp();
        cert = simFolder + "cert.pem";
        key = simFolder + "key.pem";
        std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                              "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert +
                              "' >/dev/null 2>&1";
        // A fatal failure in SetUp skips the test body. Without openssl the test fails here and
        // never runs against missing certificate files.
        ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a certificate";
    }
    std::string cert, key;
};

TEST_F(SpeechTls, SelfSignedServiceIsRefused) {
    // The handler answers every request with status 200 and playable MP3 audio. If a client
    // accepted the certificate, the result would be a written file and a recorded request.
    StandInServer server(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str()),
                         [](auto&, auto& r) { answerWith(r, 200, toneMp3(), "audio/mpeg"); });
    ScopedEnv voiceRssUrl("QUILLON_VOICERSS_URL", server.url("https"));
    ScopedEnv lemonfoxUrl("QUILLON_LEMONFOX_URL", server.url("https"));
    ScopedEnv openaiUrl("QUILLON_OPENAI_URL", server.url("https"));
    VoiceRSSManager voiceRss;
    LemonFoxManager lemonfox;
    OpenAIManager openai;
    // The three services share the TTSBase interface, so one loop checks each of them in turn.
    // SCOPED_TRACE names the service in any failure.
    for (TTSBase* service : std::initializer_list<TTSBase*>{&voiceRss, &lemonfox, &openai}) {
        SCOPED_TRACE(service->getServiceName());
        service->apiKey = "good-key";
        // createWaveFile reports failure and leaves no audio file behind, even though the server
        // would have answered with good audio.
        EXPECT_FALSE(service->createWaveFile(audioFile, 0, "Hello"));
        EXPECT_FALSE(std::filesystem::exists(audioFile));
    }
    // The handler saw no request at all, so the key never left the client. The connection ended
    // during the handshake.
    EXPECT_TRUE(server.requests().empty());
    // Each service logs the same certificate error text after its own prefix.
    EXPECT_TRUE(logged("Unexpected response type generating VoiceRSS audio: SSL peer certificate or SSH remote key "
                       "was not OK"));
    EXPECT_TRUE(logged("Lemonfox.ai manager encountered an error generating text to speech: SSL peer certificate or "
                       "SSH remote key was not OK"));
    EXPECT_TRUE(logged("OpenAI manager encountered an error generating text to speech: SSL peer certificate or SSH "
                       "remote key was not OK"));
}

// The address overrides are there for stand-in services; a key sent through
// them travels encrypted, or stays on this computer.
using ServiceAddress = SpeechTest;

TEST_F(ServiceAddress, OverridesAreTakenOnlyOverTlsOrOnThisComputer) {
    const struct {
        const char* url;
        bool taken;
    } cases[] = {
        {"https://speech.example.com", true},
        {"HTTPS://speech.example.com:8443", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.45.0.9", true},
        {"http://localhost:9", true},
        {"http://[::1]:9/", true},
        {"http://speech.example.com", false},
        {"http://192.168.1.10:8080", false},
        {"http://10.0.0.1", false},
        {"http://128.0.0.1", false},
        {"http://127.0.0.1.example.com", false},
        {"http://localhost.example.com", false},
        {"http://127.0.0.1@speech.example.com", false},
        {"http://127.0.0.1:80@speech.example.com/", false},
        {"http://[::2]:9", false},
        {"http://[::1", false},
        {"ftp://127.0.0.1", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"127.0.0.1:8080", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The log is cleared for each case, so logged() sees only that case's warning.
        sim::Sim::get().log.clear();
        ScopedEnv url("QUILLON_OPENAI_URL", c.url);
        EXPECT_EQ(serviceBaseUrl("QUILLON_OPENAI_URL", "https://api.openai.com"),
                  c.taken ? c.url : "https://api.openai.com");
        writePendingLogLines();
        // The warning appears exactly when the override is refused.
        EXPECT_EQ(logged("Ignoring QUILLON_OPENAI_URL: an API key goes only to an https:// address, or to http:// "
                         "on this computer"),
                  !c.taken);
    }
}

}  // namespace
