// The speech queue heard on the stand-in simulator's sound bus: one request
// synthesised at a time on a worker thread, played on the speech channel in
// queue order, after its delay; and Zuruvo ZEV's calls synthesised on the
// caller's thread.
#include <fstream>

#include "SimState.h"
#include "VoiceFixtures.h"
#include "audio/FmodManager.h"
#include "audio/Sound.h"

namespace {

struct Event {
    double time;
    std::string text;
};

class SpeechQueue : public VoiceTest {
protected:
    // Each test starts with speech output on the sound bus, so the sound system is running and the
    // output folder exists before any manager is made.
    void SetUp() override {
        VoiceTest::SetUp();
        startSpeechOutput(true);
    }
    // The manager is destroyed first, so its worker and queue are gone before the sound system
    // stops. The bus is then switched back on, so a test that turned it off leaves the default for
    // the next one.
    void TearDown() override {
        manager.reset();
        stopSoundSystem();
        useSoundBus(true);
        VoiceTest::TearDown();
    }

    // The sound system is stopped before the bus is switched, so the choice takes effect when it
    // starts again. The output folder is created here because events() reads sound-events.txt from
    // it.
    void startSpeechOutput(bool onSoundBus) {
        stopSoundSystem();
        useSoundBus(onSoundBus);
        std::filesystem::create_directories(sim::Sim::get().outputFolder);
        startSoundSystem();
    }

    // One frame as the plug-in runs it: the queue's step, then the simulator's frame.
    void frame() {
        // The queue steps before the simulator's frame, so a request that becomes ready in this
        // step is started within the same frame.
        manager->processTextToSpeech();
        runFrames(1);
    }

    // Runs frames until nothing is queued or audible; false when that takes too long.
    bool speakAll(int maxFrames = 600) {
        // Each round runs one frame and then sleeps 2 ms to give the synthesis worker time.
        // Success needs both an empty queue and a silent speech channel, so a request that was
        // dequeued but is still sounding keeps the loop going.
        for (int i = 0; i < maxFrames; ++i) {
            frame();
            if (!manager->hasQueuedSpeech() && !isSoundPlaying(TTS_SOURCE)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Each line of the event file is read as a number and then the rest of the line. substr(1)
    // drops the separator after the number, so "3.5 volume id=1 0.400" yields {3.5, "volume id=1
    // 0.400"}. Only lines whose text starts with kind are kept.
    std::vector<Event> events(const std::string& kind) const {
        std::vector<Event> list;
        std::ifstream file(sim::Sim::get().outputFolder + "sound-events.txt");
        double time;
        std::string text;
        while (file >> time && std::getline(file, text))
            if (text.substr(1, kind.size()) == kind) list.push_back({time, text.substr(1)});
        return list;
    }

    // Each test creates the manager with fakeManager. It is reset either in TearDown or partway
    // through a test.
    std::unique_ptr<VoiceManager> manager;
};

TEST_F(SpeechQueue, SynthesisRunsOnAWorkerAndTheSpeechChannelPlaysIt) {
    manager = fakeManager({2});
    gSettings.sapiVolume = 0.4f;
    manager->addSpeech("Flight 7 cleared to land", -1, 0.0f, true);
    ASSERT_TRUE(manager->hasQueuedSpeech());
    bool heard = false;
    // The loop stops as soon as the request leaves the queue. The check on the next line therefore
    // shows that playback started no later than the dequeue.
    for (int i = 0; i < 600 && manager->hasQueuedSpeech(); ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    heard = isSoundPlaying(TTS_SOURCE);
    EXPECT_TRUE(heard);
    ASSERT_TRUE(speakAll());

    const auto calls = fake(*manager, 0).calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].onSimulatorThread);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
    EXPECT_EQ(calls[0].voiceIndex, 0);
    EXPECT_EQ(calls[0].text, "Flight 7 cleared to land");
    ASSERT_EQ(events("play").size(), 1u);
    // The play event records the format of the synthesised audio: 22050 Hz, one channel.
    EXPECT_NE(events("play")[0].text.find("rate=22050 channels=1"), std::string::npos) << events("play")[0].text;
    ASSERT_EQ(events("volume").size(), 1u);
    // The speech channel's volume comes from gSettings.sapiVolume (0.4) and is logged with three
    // decimals.
    EXPECT_EQ(events("volume")[0].text, "volume id=1 0.400");
    // Queued speech reaches the channel without a tts.mp3 being written to the plug-in folder.
    EXPECT_FALSE(std::filesystem::exists(pluginFolder + "tts.mp3"));
}

TEST_F(SpeechQueue, RequestsPlayInOrderAndEachIsSynthesisedAfterThePreviousWasHeard) {
    manager = fakeManager({3});
    // playSample takes the voice index first. The first request therefore goes to voice 2, as
    // calls[0].voiceIndex confirms.
    manager->playSample(2, "first");
    manager->playSample(1, "second");
    ASSERT_TRUE(speakAll());
    const auto calls = fake(*manager, 0).calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "first");
    EXPECT_EQ(calls[0].voiceIndex, 2);
    EXPECT_EQ(calls[1].text, "second");
    EXPECT_FALSE(calls[1].speechAudible);  // the first had been heard to its end
    const auto plays = events("play"), ends = events("end");
    ASSERT_EQ(plays.size(), 2u);
    ASSERT_EQ(ends.size(), 2u);
    // The second request begins playing no earlier than the first one's end event, so plays never
    // overlap.
    EXPECT_GE(plays[1].time, ends[0].time);
}

TEST_F(SpeechQueue, TheDelayCountsFromTheStartOfSynthesis) {
    manager = fakeManager({1});
    fake(*manager, 0).synthesisTime = std::chrono::milliseconds(250);
    // The delay is 0.5 s and synthesis takes 250 ms. Counted from the start of synthesis, the
    // request is ready at about 500 ms. Counted after synthesis, it would be ready at about 750
    // ms, which the upper bound of 740 ms rules out.
    manager->addSpeech("Hold short", -1, 0.5f, true);
    frame();
    // After a single frame the worker already holds the request, so it is loading rather than
    // waiting.
    ASSERT_TRUE(manager->speechQueue.front().isLoading());
    while (!manager->speechQueue.front().isReadyToPlay()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto waited = std::chrono::steady_clock::now() - fake(*manager, 0).calls().at(0).start;
    EXPECT_GE(waited, std::chrono::milliseconds(480));
    EXPECT_LT(waited, std::chrono::milliseconds(740));  // not the delay after the synthesis
    // Being ready is not enough to make a sound. Playback starts only in the next frame's queue
    // step.
    EXPECT_FALSE(isSoundPlaying(TTS_SOURCE));
    frame();
    EXPECT_TRUE(isSoundPlaying(TTS_SOURCE));
}

TEST_F(SpeechQueue, CrewWithoutAVoiceAndInvalidIndexesAreReportedAndNothingPlays) {
    manager = fakeManager({3});  // voice 0 plays every role
    // Negative indexes name crew roles only when translate is set. The same -1 that is valid
    // elsewhere is reported as invalid here because translate is false.
    const struct {
        int index;
        bool translate;
        const char* box;  // null: none
    } cases[] = {
        {-2, true, "The crew type, Copilot, has not been assigned to a voice"},
        {-3, true, "The crew type, Flight Attendant, has not been assigned to a voice"},
        {-9, true, "The crew type, Unknown, has not been assigned to a voice"},
        {1, true, nullptr},   // there is one controller voice only
        {3, false, nullptr},  // past the end of the list
        {-1, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        manager->addSpeech("Contact departure", c.index, 0.0f, c.translate);
        frame();  // the message box is shown in the log until windows exist
        EXPECT_FALSE(manager->hasQueuedSpeech());
        EXPECT_TRUE(logged("ERROR: The requested voice index, " + std::to_string(c.index) + ", is invalid"));
        int shown = 0;
        // Every line mentioning a crew type is counted, so each case must show at most one such
        // message, and only the role cases show one.
        for (const auto& line : logMessages()) shown += line.find("The crew type") != std::string::npos ? 1 : 0;
        EXPECT_EQ(shown, c.box ? 1 : 0);
        if (c.box) {
            EXPECT_TRUE(logged(std::string("ERROR: ") + c.box));
        }
        // The log is cleared after each case, so logged() and logMessages() only see the current
        // case.
        sim::Sim::get().log.clear();
    }
    EXPECT_TRUE(fake(*manager, 0).calls().empty());
    EXPECT_TRUE(events("play").empty());
}

TEST_F(SpeechQueue, NothingIsQueuedWithoutTextOrVoices) {
    // With no voices, the request is refused and the error is logged before anything is queued.
    manager = fakeManager({});
    manager->addSpeech("Hello", -1, 0.0f, true);
    EXPECT_FALSE(manager->hasQueuedSpeech());
    EXPECT_TRUE(logged("ERROR: There are no Text To Speech voices available"));

    manager = fakeManager({1});
    // Empty text is not queued. While the sound bus is on, it produces no engine error.
    manager->addSpeech("", -1, 0.0f, true);
    EXPECT_FALSE(manager->hasQueuedSpeech());
    EXPECT_FALSE(logged("ERROR: The FMOD Sound engine is not available in this version of X-Plane"));
    startSpeechOutput(false);
    // Once the bus is off, the engine error is logged even for empty text, so that check does not
    // depend on the text.
    manager->addSpeech("", -1, 0.0f, true);
    EXPECT_TRUE(logged("ERROR: The FMOD Sound engine is not available in this version of X-Plane"));
}

TEST_F(SpeechQueue, AFailedSynthesisIsDroppedWithoutSound) {
    manager = fakeManager({1});
    fake(*manager, 0).fail = true;
    manager->addSpeech("Say again", -1, 0.0f, true);
    ASSERT_TRUE(speakAll());
    // The failed request was attempted exactly once. It is then removed from the queue without
    // being retried or played.
    EXPECT_EQ(fake(*manager, 0).calls().size(), 1u);
    EXPECT_TRUE(events("play").empty());
}

TEST_F(SpeechQueue, TheClipChannelDoesNotHoldSpeechBack) {
    manager = fakeManager({1});
    writeBytes(pluginFolder + "clip.mp3", toneMp3());
    WaveData* clip = loadWaveData((pluginFolder + "clip.mp3").c_str());
    clip->volume = 1.0f;
    playSound(clip, CLIP_SOURCE, true);
    freeWaveData(clip);
    manager->addSpeech("Traffic twelve o'clock", -1, 0.0f, true);
    // Speech finishes while the clip is still playing. The two play events are the clip and the
    // speech.
    ASSERT_TRUE(speakAll());
    EXPECT_TRUE(isSoundPlaying(CLIP_SOURCE));
    EXPECT_EQ(events("play").size(), 2u);
}

TEST_F(SpeechQueue, StoppingDuringADelayDoesNotWaitItOut) {
    manager = fakeManager({1});
    fake(*manager, 0).synthesisTime = std::chrono::milliseconds(100);
    // A 60 s delay is far longer than the 5 s bound below, so destruction must interrupt the wait
    // rather than sit it out.
    manager->addSpeech("Much later", -1, 60.0f, true);
    frame();
    while (fake(*manager, 0).calls().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    manager.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Destroying the manager writes the settings file.
    EXPECT_TRUE(std::filesystem::exists(settingsPath()));
}

// Zuruvo ZEV's road: the caller's thread synthesises, the controller keeps
// its voice on one frequency and a new frequency brings the other voice.
TEST_F(SpeechQueue, CallsAreSynthesisedOnTheCallersThreadInTheControllersVoice) {
    manager = fakeManager({3});
    // Voice 0 is set to the pilot role, and voices 1 and 2 to the controller side. The selections
    // are saved before initSimState.
    setRoles(*manager, 0, false, true, CREW_PILOT);
    setRoles(*manager, 1, true, false, CREW_NONE);
    setRoles(*manager, 2, true, false, CREW_NONE);
    manager->saveVoiceSelections();
    initSimState();
    // Setting the COM1 frequency and then sampling the aircraft position lets the manager see the
    // new frequency on its next call.
    auto tune = [](const char* frequency) {
        sim::setDataRef("sim/cockpit2/radios/actuators/com1_frequency_hz_833", -1, {frequency});
        sampleAircraftPosition();
    };
    auto speakOnAThread = [&](bool atc, const std::string& text) {
        std::string path;
        // The thread is joined before returning, so the captured path is final and each speak call
        // runs on a thread other than the test's.
        std::thread speech([&] { path = manager->speak(atc, text); });
        speech.join();
        return path;
    };
    tune("118250");
    EXPECT_EQ(speakOnAThread(true, "Boston Tower"), pluginFolder + "transmission.mp3");
    speakOnAThread(true, "Boston Tower again");
    speakOnAThread(false, "Pilot");
    tune("124400");
    speakOnAThread(true, "Departure");
    // The returned file holds exactly the bytes the fake service produced.
    EXPECT_EQ(readBytes(pluginFolder + "transmission.mp3"), toneMp3());

    const auto calls = fake(*manager, 0).calls();
    ASSERT_EQ(calls.size(), 4u);
    // The first tower call picks voice 1, and the repeat on the same frequency keeps it. The pilot
    // uses voice 0, and the new frequency brings voice 2.
    const int expected[] = {1, 1, 0, 2};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].voiceIndex, expected[i]) << calls[i].text;
        EXPECT_FALSE(calls[i].onSimulatorThread);
    }
    EXPECT_EQ(manager->lastAtcFreq, 124400);
}

// A failed call gives no audio: the previous call's file is not handed out again.
TEST_F(SpeechQueue, AFailedCallGivesNoAudio) {
    manager = fakeManager({1});
    const std::string file = pluginFolder + "transmission.mp3";
    std::string path;
    std::thread([&] { path = manager->speak(false, "Ready for departure"); }).join();
    EXPECT_EQ(path, file);
    fake(*manager, 0).fail = true;
    std::thread([&] { path = manager->speak(false, "Ready for departure, again"); }).join();
    // After a failed call the path is empty, and the previous call's file has been removed, so
    // stale audio cannot be returned.
    EXPECT_EQ(path, "");
    EXPECT_FALSE(std::filesystem::exists(file));

    manager = fakeManager({});  // no voice at all
    std::thread([&] { path = manager->speak(true, "Tower"); }).join();
    EXPECT_EQ(path, "");
}

// Voices are chosen on Zuruvo ZEV's thread while the simulator thread rebuilds the list.
TEST_F(SpeechQueue, VoiceChoiceAndListRebuildsOnTwoThreads) {
    // There are two fake services, with two and three voices.
    manager = fakeManager({2, 3});
    std::atomic<bool> done{false};
    std::thread speech([&] {
        for (int i = 0; i < 40; ++i) manager->speak(i % 2 == 0, "Call " + std::to_string(i));
        done = true;
    });
    int rebuilds = 0;
    while (!done) {
        // On each pass, service 1 is switched on or off and the list is rebuilt while speak runs
        // on the other thread.
        manager->services[1]->enabled = rebuilds % 2 == 0;
        manager->refreshVoices();
        manager->getTTSVoiceDescription(0);
        ++rebuilds;
    }
    speech.join();
    // The two services' calls add up to 40, so every speak call reached exactly one service and
    // none was lost during rebuilds.
    EXPECT_EQ(fake(*manager, 0).calls().size() + fake(*manager, 1).calls().size(), 40u);
}

}  // namespace
