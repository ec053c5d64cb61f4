// The life of a Zuruvo ZEV call in a running plug-in: synthesised by its
// worker, played on the radio by the chatter thread between chatter clips,
// completed and recorded in the history; the roads without radio audio; and
// a stop that comes while a call is under way.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Settings.h"
#include "AudioFixtures.h"
#include "VoiceFixtures.h"
#include "audio/Sound.h"
#include "common/Files.h"
#include "harness/FlightHarness.h"

namespace {

constexpr int GROUND = 121900;  // Boston Logan ground in the demo world
// Written before a flight so the Local service starts disabled. The stop test later checks that
// the saved file still names it.
const char* const SPEECH_WITHOUT_LOCAL_VOICES =
    R"({"Services": [{"Name": "Local", "Enabled": false, "Total Characters": 0, "Total API Calls": 0}]})";

// Chatter on, with controllers and region chosen automatically, and both delay bounds set to 1 so
// the wait between clips does not vary.
const std::string CHATTER_SETTINGS =
    "DEBUG_OUTPUT 1\nAUTOMATIC_CONTROLLERS 1\nAUTO_SELECT_REGION_AND_COUNTRY 1\nMINIMUM_DELAY 1\nMAXIMUM_DELAY 1\n";

class RadioCall : public FlightHarness {
protected:
    // The window is in simulation time, as returned by simTime().
    struct CallOnAir {
        double start, end;  // from transmit() to its completion
    };

    // Makes a controller call while chatter plays and waits until chatter has resumed after it.
    CallOnAir callBetweenClips(TransmisionType type, const std::string& text) {
        // The start time is taken before startCall, so the call's first sound falls inside the
        // window. Stepping continues past completion until a chatter clip starts, so overlap
        // checks cover chatter both before and after the call.
        CallOnAir onAir{simTime(), 0};
        Transmission& call = startCall(type, text);
        EXPECT_TRUE(stepUntilComplete(call, 60));
        onAir.end = simTime();
        EXPECT_TRUE(stepUntil([&] { return !clipsStartedBetween(onAir.end, simTime()).empty(); }, 40))
            << "chatter resumes after the call";
        return onAir;
    }

    // The one sound that started while the call was under way is the call, and nothing overlaps it.
    BusSound expectAloneOnTheRadio(const CallOnAir& onAir) const {
        // Exactly one one-shot sound may start inside the window, and it must have ended (a
        // negative end means still playing). Every other sound, with a still-playing one treated
        // as ending now, must end before the call starts or start after it ends. An empty BusSound
        // is returned when there is no match, so a caller's later checks fail instead of indexing
        // an empty vector.
        const std::vector<BusSound> during = clipsStartedBetween(onAir.start, onAir.end);
        EXPECT_EQ(during.size(), 1u) << "sounds started while the call was under way";
        if (during.empty()) return {};
        const BusSound& spokenCall = during[0];
        EXPECT_GE(spokenCall.end, 0);
        for (const BusSound& other : clipsStartedBetween(0, simTime())) {
            if (other.id == spokenCall.id) continue;
            const double otherEnd = other.end < 0 ? simTime() : other.end;
            EXPECT_TRUE(otherEnd <= spokenCall.start || other.start >= spokenCall.end)
                << "sound " << other.id << " overlaps the call on the radio";
        }
        return spokenCall;
    }

    // Adds one voice of a stand-in service, which the caller may then tune.
    template <typename Service = FakeSpeech>
    static Service& useFakeVoice() {
        // The voice list is refreshed and the selections reset after the push so that the manager
        // can choose the added voice. The static_cast holds because the last service was just
        // created as Service. The reference stays valid only while the manager keeps its services.
        VoiceManager* voices = getVoiceManager();
        voices->services.push_back(std::make_unique<Service>("Fake", 1));
        voices->refreshVoices();
        voices->resetSelections();
        return static_cast<Service&>(*voices->services.back());
    }

    // Starts `text` as the manager starts its calls.
    static Transmission& startCall(TransmisionType type, const std::string& text) {
        // m_NextTransmission is reused and cleared, so fields from a previous call do not carry
        // over. Because every call shares this one object, a caller must see a call complete
        // before starting the next.
        Transmission& call = manager().m_NextTransmission;
        call.clear();
        call.m_type = type;
        call.m_text = text;
        EXPECT_TRUE(call.transmit());
        return call;
    }

    // m_Complete is read atomically on each step, since it is set from outside the test thread's
    // stepping.
    bool stepUntilComplete(const Transmission& call, double seconds = 30) {
        return stepUntil([&] { return call.m_Complete.load(); }, seconds);
    }

    // Sounds of the radio channel (the static loop left out) that started in [from, to].
    std::vector<BusSound> clipsStartedBetween(double from, double to) const {
        // "loop=0" selects one-shot sounds and leaves out the looping static. Both ends of the
        // window are inclusive.
        std::vector<BusSound> found;
        for (const BusSound& sound : busSounds())
            if (sound.play.find("loop=0") != std::string::npos && sound.start >= from && sound.start <= to)
                found.push_back(sound);
        return found;
    }
};

TEST_F(RadioCall, AControllerCallIsHeardOnTheRadioBetweenChatterClipsAndLandsInTheHistory) {
    writePluginFile("Quillon.ini", CHATTER_SETTINGS + "ADD_STATIC 1\n");
    tune(GROUND);
    startFlight(BOSTON_GATE, 2);
    // Waiting for the first chatter clip makes the call start while chatter is already running.
    ASSERT_TRUE(stepUntil([&] { return !clipsStartedBetween(0, simTime()).empty(); }, 40));

    const CallOnAir onAir = callBetweenClips(CLEARANCE, "Quillon four one seven  , cleared to Boston Logan , squawk two five");
    const std::string text = "Quillon four one seven, cleared to Boston Logan, squawk two five";
    const std::vector<Transmission> calls = history();
    stopFlight();

    const BusSound spokenCall = expectAloneOnTheRadio(onAir);
    // Heard in the recording, with the static.
    EXPECT_GT(recordingLevel(spokenCall.start, spokenCall.end), 300);
    // The static loop counts as started with the call if it starts within 0.1 s either side of the
    // call's start.
    bool staticWithCall = false;
    for (const BusSound& sound : busSounds())
        staticWithCall |= sound.play.find("loop=1") != std::string::npos && sound.start >= spokenCall.start - 0.1 &&
                          sound.start <= spokenCall.start + 0.1;
    EXPECT_TRUE(staticWithCall);

    // Chatter clips were played, yet the history holds only the one call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].m_text, text);
    EXPECT_TRUE(calls[0].m_Complete);
    EXPECT_FALSE(calls[0].m_Active);
    EXPECT_TRUE(calls[0].ATCTransmission);
    EXPECT_TRUE(logged("Transmission Complete: " + text));
}

TEST_F(RadioCall, NoChatterClipStartsWhileACallIsSynthesised) {
    writePluginFile("ttsSettings.json", SPEECH_WITHOUT_LOCAL_VOICES);
    writePluginFile("Quillon.ini", CHATTER_SETTINGS);
    tune(GROUND);
    startFlight(BOSTON_GATE, 2);
    FakeSpeech& fake = useFakeVoice();
    // Longer than a clip and the pause after it.
    fake.synthesisTime = std::chrono::milliseconds(6000);
    // The call starts only after chatter is running, so the six-second synthesis overlaps where
    // the next clip would otherwise begin.
    ASSERT_TRUE(stepUntil([&] { return !clipsStartedBetween(0, simTime()).empty(); }, 40));

    const CallOnAir onAir = callBetweenClips(CLEARANCE, "Quillon four one seven, cleared to Bangor");
    stopFlight();
    expectAloneOnTheRadio(onAir);
}

// With chatter off, every one-shot sound is a call, so three calls must give exactly three clips.
// Each call is awaited before the next because startCall reuses one Transmission. The history
// lists the readback first.
TEST_F(RadioCall, TheNextCallStartsOnceOneIsCompleteAndTheHistoryIsNewestFirst) {
    writePluginFile("ttsSettings.json", SPEECH_WITHOUT_LOCAL_VOICES);
    writePluginFile("Quillon.ini", "PLAY_CHATTER 0\n");
    startFlight(BOSTON_GATE, 4);
    useFakeVoice();
    const struct {
        TransmisionType type;
        const char* text;
    } exchange[] = {{CLEARANCE_REQUEST, "Boston Clearance, Quillon four one seven, ready to copy"},
                    {CLEARANCE, "Quillon four one seven, cleared to Bangor"},
                    {CLEARANCE_READBACK, "Cleared to Bangor, Quillon four one seven"}};
    for (const auto& step : exchange) {
        Transmission& call = startCall(step.type, step.text);
        ASSERT_TRUE(stepUntilComplete(call)) << step.text;
    }
    const std::vector<Transmission> calls = history();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].m_text, exchange[2].text);
    EXPECT_EQ(calls[1].m_text, exchange[1].text);
    EXPECT_EQ(calls[2].m_text, exchange[0].text);
    EXPECT_EQ(clipsStartedBetween(0, simTime()).size(), 3u) << "each call is heard once";
}

TEST_F(RadioCall, ACallSpokenByACloudServiceIsHeardOnTheRadio) {
    const std::string tone = makeToneMp3(1500);
    // Every request gets the same tone MP3, and the environment variable points the service at
    // this server only for this scope.
    StandInServer server([&tone](const httplib::Request&, httplib::Response& response) {
        answerWith(response, 200, tone, "audio/mpeg");
    });
    ScopedEnv url("QUILLON_VOICERSS_URL", server.url());
    writePluginFile("ttsSettings.json", SPEECH_WITHOUT_LOCAL_VOICES);
    writePluginFile("Quillon.ini", "PLAY_CHATTER 0\n");
    startFlight(BOSTON_GATE, 2);
    VoiceManager* voices = getVoiceManager();
    for (const auto& service : voices->services) {
        if (service->getServiceName() != "VoiceRSS") continue;
        // The service's own lock is held because the flight is already running when its key and
        // enabled flag change.
        std::lock_guard<std::mutex> lock(service->m_Lock);
        service->apiKey = "stand-in key";
        service->enabled = true;
    }
    voices->refreshVoices();
    voices->resetSelections();

    const double start = simTime();
    Transmission& call = startCall(CLEARANCE, "Quillon four one seven, cleared to Bangor");
    ASSERT_TRUE(stepUntilComplete(call));
    const double end = simTime();
    stopFlight();

    // The request must carry the call's text unchanged in its "src" parameter.
    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("src"), "Quillon four one seven, cleared to Bangor");
    const std::vector<BusSound> heard = clipsStartedBetween(start, end);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_GT(recordingLevel(heard[0].start, heard[0].end), 300);
}

// ---- calls that put no synthesised audio on the radio -------------------------

struct QuietCase {
    // Each case describes one path, set up through USER_TALKS, whether a voice exists, and whether
    // synthesis fails, together with what must be observed.
    const char* name;
    bool userTalks;
    bool voice;            // a stand-in voice; none at all otherwise
    bool synthesisFails;
    TransmisionType type;
    const char* text;
    bool heardOnRadio;
    bool simulatorSpeaks;  // the simulator's own speech says it
    // A lower bound on time measured by the plug-in's own clock, not the simulation's.
    int64_t minimumMilliseconds;
};

// Prints the case name, so failures and parameter lists show it.
std::ostream& operator<<(std::ostream& out, const QuietCase& c) { return out << c.name; }

class QuietRadioCall : public RadioCall, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietRadioCall, CompletesAndIsRecorded) {
    const QuietCase& c = GetParam();
    writePluginFile("ttsSettings.json", SPEECH_WITHOUT_LOCAL_VOICES);
    writePluginFile("Quillon.ini", std::string("PLAY_CHATTER 0\nUSER_TALKS ") + (c.userTalks ? "1" : "0") + "\n");
    startFlight(BOSTON_GATE, 1);
    FakeSpeech* fake = c.voice ? &useFakeVoice() : nullptr;
    if (fake) fake->fail = c.synthesisFails;

    const double start = simTime();
    const int64_t begun = getElapsedMilliSeconds();
    Transmission& call = startCall(c.type, c.text);
    ASSERT_TRUE(stepUntilComplete(call));

    EXPECT_GE(getElapsedMilliSeconds() - begun, c.minimumMilliseconds) << "the plug-in's clock";
    // Only the case without any voice expects the simulator's own speech to say the text.
    EXPECT_EQ(spoken(), c.simulatorSpeaks ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    EXPECT_EQ(clipsStartedBetween(start, simTime()).size(), c.heardOnRadio ? 1u : 0u);
    if (fake) {
        // The code treats types up to INITIAL_TURN_ACK as the user's calls: with USER_TALKS the
        // service is not asked for those, but it is still asked for controller calls.
        EXPECT_EQ(fake->calls().empty(), c.userTalks && c.type <= INITIAL_TURN_ACK);
    }
    const std::vector<Transmission> calls = history();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].m_text, c.text);
    // Every path, silent or not, stamps a non-negative transmission time and leaves one history
    // entry.
    EXPECT_GE(calls[0].lastTransmissionTime, 0);
}

// Test names come from QuietCase::name.
INSTANTIATE_TEST_SUITE_P(
    Roads, QuietRadioCall,
    ::testing::Values(
        QuietCase{"PilotCallWhileTheUserTalks", true, true, false, CLEARANCE_REQUEST,
                  "Boston Clearance, Quillon four one seven", false, false, 0},
        QuietCase{"ControllerCallWhileTheUserTalks", true, true, false, CLEARANCE,
                  "Quillon four one seven, cleared to Bangor", true, false, 0},
        // Five words at 600 ms each while the simulator speaks.
        QuietCase{"NoVoiceAtAll", false, false, false, CLEARANCE, "Quillon four one seven, contact departure",
                  false, true, 3000},
        QuietCase{"PilotCallWithoutAnyVoiceWhileTheUserTalks", true, false, false, TAKEOFF_REQUEST,
                  "Boston Tower, Quillon four one seven, ready", false, false, 0},
        QuietCase{"FailedSynthesis", false, true, true, CLEARANCE, "Quillon four one seven, cleared to Bangor",
                  false, false, 0}),
    [](const ::testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.name); });

// The first call succeeds and leaves its audio behind. After the failure is switched on, the
// second call must complete with no clip at all rather than replaying the earlier audio. Both
// calls still reach the history.
TEST_F(RadioCall, AFailedSynthesisPlaysNoEarlierCallsAudio) {
    writePluginFile("ttsSettings.json", SPEECH_WITHOUT_LOCAL_VOICES);
    writePluginFile("Quillon.ini", "PLAY_CHATTER 0\n");
    startFlight(BOSTON_GATE, 4);
    FakeSpeech& fake = useFakeVoice();
    Transmission& first = startCall(CLEARANCE, "Quillon four one seven, cleared to Bangor");
    ASSERT_TRUE(stepUntilComplete(first));
    const double between = simTime();
    fake.fail = true;
    Transmission& second = startCall(DEPARTURE_TAXI_CLEARANCE, "Quillon four one seven, taxi to runway Two Two Right");
    ASSERT_TRUE(stepUntilComplete(second));
    EXPECT_EQ(clipsStartedBetween(0, between).size(), 1u);
    EXPECT_TRUE(clipsStartedBetween(between, simTime()).empty());
    EXPECT_EQ(history().size(), 2u);
}

// ---- an outside voice program --------------------------------------------------

// Plays the outside voice program: answers every "transmission.txt" with a WAV
// of a tone and keeps the lines it read.
class OutsideVoice {
public:
    // The polling thread is started in the constructor body, after every member exists. It checks
    // for the text file every 5 ms and ignores a missing, empty or unchanged line, so one line is
    // answered once. m_LastLine is touched only by that thread and needs no lock.
    explicit OutsideVoice(const std::string& pluginFolder)
        : m_Text(pluginFolder + "transmission.txt"), m_Wave(pluginFolder + "transmission.wav") {
        m_Thread = std::thread([this] {
            while (!m_Stop) {
                std::string line;
                if (!readTextFile(m_Text, line) || line.empty() || line == m_LastLine) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                m_LastLine = line;
                {
                    std::lock_guard<std::mutex> lock(m_Lock);
                    m_Lines.push_back(line);
                }
                audio_fixtures::writeFile(m_Wave, audio_fixtures::wavFile(1, 16, 22050, audio_fixtures::tone(22050, 50, 8000)));
            }
        });
    }
    // The thread uses the members, so it must be joined here before they are destroyed.
    ~OutsideVoice() {
        m_Stop = true;
        m_Thread.join();
    }
    // Returns a copy under the lock, because the thread may append at the same time.
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Lines;
    }

private:
    std::string m_Text, m_Wave, m_LastLine;
    std::atomic<bool> m_Stop{false};
    mutable std::mutex m_Lock;
    std::vector<std::string> m_Lines;
    std::thread m_Thread;
};

// Controllers are numbered by the order in which their frequencies appear: GROUND is "Controller
// 1" and 128800 is "Controller 2". The pilot's call is labelled "Pilot". After each call both
// exchange files must be gone.
TEST_F(RadioCall, AnOutsideVoiceProgramSpeaksEachCallAndCountsTheControllers) {
    writePluginFile("Quillon.ini", "PLAY_CHATTER 0\nUSE_EXTERNAL_VOICE_INTEGRATION 1\n");
    tune(GROUND);
    startFlight(BOSTON_GATE, 4);
    OutsideVoice voice(pluginFolder);
    const struct {
        TransmisionType type;
        int frequency;
        const char* text;
        const char* line;
    } calls[] = {
        {CLEARANCE, GROUND, "Quillon four one seven, cleared to Bangor", "Controller 1::Quillon four one seven, cleared to Bangor\n"},
        {DEPARTURE_TAXI_CLEARANCE, GROUND, "Quillon four one seven, taxi", "Controller 1::Quillon four one seven, taxi\n"},
        {DEPARTURE_TAXI_CLEARANCE_ACKNOWLEDGE, GROUND, "Taxi, Quillon four one seven", "Pilot::Taxi, Quillon four one seven\n"},
        {TAKEOFF_CLEARANCE, 128800, "Quillon four one seven, cleared for takeoff", "Controller 2::Quillon four one seven, cleared for takeoff\n"},
    };
    std::vector<std::string> expected;
    for (const auto& c : calls) {
        tune(c.frequency);
        step(0.1);  // the radios are sampled
        const double start = simTime();
        Transmission& call = startCall(c.type, c.text);
        ASSERT_TRUE(stepUntilComplete(call)) << c.text;
        EXPECT_EQ(clipsStartedBetween(start, simTime()).size(), 1u) << c.text;
        EXPECT_FALSE(fileExists(pluginFolder + "transmission.txt")) << c.text;
        EXPECT_FALSE(fileExists(pluginFolder + "transmission.wav")) << c.text;
        expected.push_back(c.line);
    }
    EXPECT_EQ(voice.lines(), expected);
}

// Without an OutsideVoice no WAV ever appears, yet the call completes after at least 30000 ms on
// the plug-in's clock. It puts no clip on the radio, its text file is removed and an error is
// logged.
TEST_F(RadioCall, ACallTheOutsideVoiceProgramNeverAnswersStillCompletes) {
    writePluginFile("Quillon.ini", "PLAY_CHATTER 0\nUSE_EXTERNAL_VOICE_INTEGRATION 1\n");
    startFlight(BOSTON_GATE, 10);  // its 30 seconds pass in 3
    const double start = simTime();
    const int64_t begun = getElapsedMilliSeconds();
    Transmission& call = startCall(CLEARANCE, "Quillon four one seven, cleared to Bangor");
    ASSERT_TRUE(stepUntilComplete(call, 60));
    EXPECT_GE(getElapsedMilliSeconds() - begun, 30000) << "the plug-in's clock";
    EXPECT_TRUE(clipsStartedBetween(start, simTime()).empty());
    EXPECT_FALSE(fileExists(pluginFolder + "transmission.txt"));
    step(0.5);  // the worker's line is written by the flight loop
    EXPECT_TRUE(logged("ERROR: The external voice system failed to create a WAV file for the text: "
                       "Quillon four one seven, cleared to Bangor"));
    EXPECT_EQ(history().size(), 1u);
}

// ---- stopping while a call is under way ----------------------------------------

struct StopCase {
    const char* name;
    // Chooses whether the stop comes during playback or during synthesis.
    bool duringPlayback;  // else during synthesis
};

std::ostream& operator<<(std::ostream& out, const StopCase& c) { return out << c.name; }

// Tells when its synthesis came back, to a clock that outlives it (the stop deletes the services).
class TimedSpeech : public FakeSpeech {
public:
    using FakeSpeech::FakeSpeech;
    // The time is stored through a pointer to an atomic owned by the test, so it survives the
    // service's deletion. Nothing is stored while the pointer is null.
    bool createWaveFile(const std::string& fileName, int voiceIndex, const std::string& text) override {
        const bool made = FakeSpeech::createWaveFile(fileName, voiceIndex, text);
        if (returned) *returned = std::chrono::steady_clock::now();
        return made;
    }
    std::atomic<std::chrono::steady_clock::time_point>* returned = nullptr;
};

class StopDuringCall : public RadioCall, public ::testing::WithParamInterface<StopCase> {};

// A stop without a call is timed first, as the reference for this run. The second flight uses a
// 1500 ms synthesis and a longer tone. The stop comes either once the clip source plays or once
// the service has been asked.
TEST_P(StopDuringCall, JoinsPromptlyAndKeepsTheSettings) {
    using Clock = std::chrono::steady_clock;
    const std::string settings = "PLAY_CHATTER 0\nMAXIMUM_DELAY 17\nMINIMUM_DELAY 3\nVOICE_VOLUME 0.55\n";
    writePluginFile("ttsSettings.json", SPEECH_WITHOUT_LOCAL_VOICES);
    writePluginFile("Quillon.ini", settings);
    // The reference: the same stop without a call, in this run (a sanitizer slows every stop).
    startFlight(BOSTON_GATE, 1);
    useFakeVoice();
    step(0.5);
    const Clock::time_point referenceStart = Clock::now();
    stopFlight();
    const Clock::duration reference = Clock::now() - referenceStart;

    startFlight(BOSTON_GATE, 1);
    std::atomic<Clock::time_point> serviceReturned{Clock::time_point()};
    TimedSpeech& fake = useFakeVoice<TimedSpeech>();
    fake.returned = &serviceReturned;
    fake.synthesisTime = std::chrono::milliseconds(1500);
    fake.audio = makeToneMp3(6000);
    ASSERT_FALSE(fake.audio.empty());

    startCall(CLEARANCE, "Quillon four one seven, cleared to Bangor");
    if (GetParam().duringPlayback) {
        ASSERT_TRUE(stepUntil([] { return isSoundPlaying(CLIP_SOURCE); }, 10));
    } else {
        ASSERT_TRUE(stepUntil([&] { return !fake.calls().empty(); }, 10));
    }
    const Clock::time_point stopping = Clock::now();
    stopFlight();
    const Clock::time_point stopped = Clock::now();
    // The service must have returned before stopFlight finished, otherwise the atomic would still
    // hold its zero time point.
    ASSERT_NE(serviceReturned.load(), Clock::time_point()) << "the service was asked";
    // Only the time after both the stop request and the synthesis return counts, so a stop that
    // waits for a running synthesis is not penalised. That remainder must stay within the
    // reference plus 200 ms.
    EXPECT_LT(stopped - std::max(stopping, serviceReturned.load()), reference + std::chrono::milliseconds(200))
        << "reference stop: " << std::chrono::duration_cast<std::chrono::milliseconds>(reference).count() << " ms";

    // Both settings files must still hold what was written before the flights, so the stop must
    // not have overwritten them with defaults.
    std::string saved;
    ASSERT_TRUE(readTextFile(pluginFolder + "Quillon.ini", saved));
    for (const char* line : {"MAXIMUM_DELAY 17", "MINIMUM_DELAY 3", "PLAY_CHATTER 0"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    std::string speech;
    ASSERT_TRUE(readTextFile(pluginFolder + "ttsSettings.json", speech));
    EXPECT_NE(speech.find("\"Local\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Moments, StopDuringCall,
                         ::testing::Values(StopCase{"WhileSynthesised", false}, StopCase{"WhilePlayed", true}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
