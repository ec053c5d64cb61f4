// The in-process flight harness: simhost's host and the plug-in's core
// library in the test process. The plug-in is started through its own entry
// points, so the chatter thread, the speech workers and the sound output run
// for real; frames are paced like simhost's loop, in real time or faster by
// the time scale, which the plug-in's clock follows (QUILLON_TIME_SCALE), and
// the random draws replay from a seed (QUILLON_RANDOM_SEED). Frames never run
// ahead of the scaled clock; within one step or wait those that fell behind
// catch up, but between them and on a busy machine the plug-in's clock
// (getElapsedMilliSeconds) may be ahead of the simulator's. The simulator
// folder holds the built plug-in folder and the demo world; the sound events,
// "spoken.txt" and, once the plug-in has stopped, the recording "radio.wav"
// are written to `outputFolder` as simhost writes them.
//
//   class Departure : public FlightHarness {};
//   TEST_F(Departure, ...) {
//       writePluginFile("Quillon.ini", "DEBUG_OUTPUT 1\n");
//       startFlight(BOSTON_GATE);
//       tune(121900);
//       Transmission& call = manager().m_NextTransmission;  // started as the manager starts calls
//       ...; call.transmit();
//       ASSERT_TRUE(stepUntil([&] { return call.m_Complete.load(); }, 30));
//       stopFlight();
//       EXPECT_GT(recordingLevel(from, to), 100);
//   }
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DataRefs.h"
#include "HostFixture.h"
#include "Quillon.h"
#include "SimOutput.h"
#include "StandInServer.h"
#include "atc/ATCManager.h"
#include "common/Common.h"
#include "host/Xplm.h"

class FlightHarness : public HostTest {
protected:
    struct Placement {
        double latitude;
        double longitude;
        double elevationFeet;  // above sea level
        float headingDegrees;  // magnetic
        bool onGround;
    };
    // Parked at Boston Logan, the demo world's airport.
    static constexpr Placement BOSTON_GATE{42.3656, -71.0096, 20, 45, true};

    void SetUp() override {
        HostTest::SetUp();
        std::filesystem::copy(PLUGIN_DIR, pluginFolder,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy(std::string(SOURCE_DIR) + "/demo/world", simFolder,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        outputFolder = sim::Sim::get().outputFolder;
        std::filesystem::create_directories(outputFolder);
        useSoundBus(true);
        // An AWS tool installed for the user is not asked for voices.
        m_Path = std::make_unique<ScopedEnv>("PATH", "/usr/bin:/bin");
    }

    void TearDown() override {
        if (m_Running) stopFlight();
        m_Path.reset();
        HostTest::TearDown();
    }

    // Writes a file below the plug-in folder (settings, speech configuration) before the start.
    void writePluginFile(const std::string& relative, const std::string& content) const {
        const std::string path = pluginFolder + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }

    // Starts the plug-in with the aircraft there and runs its first frame.
    void startFlight(const Placement& where, double timeScale = 1, uint32_t seed = 1) {
        m_TimeScale = timeScale;
        place(where);
        {
            ScopedEnv scale("QUILLON_TIME_SCALE", std::to_string(timeScale));
            ScopedEnv randomSeed("QUILLON_RANDOM_SEED", std::to_string(seed));
            char name[256], signature[256], description[256];
            ASSERT_EQ(XPluginStart(name, signature, description), 1);
        }
        m_Running = true;
        ASSERT_EQ(XPluginEnable(), 1);
        XPluginReceiveMessage(XPLM_PLUGIN_XPLANE, XPLM_MSG_PLANE_LOADED, nullptr);
        XPluginReceiveMessage(XPLM_PLUGIN_XPLANE, XPLM_MSG_AIRPORT_LOADED, nullptr);
        step(0);
    }

    void place(const Placement& where) {
        set("sim/flightmodel/position/latitude", where.latitude);
        set("sim/flightmodel/position/longitude", where.longitude);
        set("sim/flightmodel/position/elevation", where.elevationFeet / 3.28084);
        set("sim/flightmodel/position/mag_psi", where.headingDegrees);
        set("sim/flightmodel/failures/onground_any", where.onGround ? 1 : 0);
    }

    // Tunes COM1, the radio chatter and Zuruvo ZEV listen to by default.
    static void tune(int kHz) { set("sim/cockpit2/radios/actuators/com1_frequency_hz_833", kHz); }

    // Writes a dataref as another plug-in would.
    template <typename T>
    static void set(const std::string& dataRef, T value) {
        sim::setDataRef(dataRef, -1, {std::to_string(value)});
    }

    // Runs frames for `seconds` of simulator time (at least one), paced against the wall clock.
    void step(double seconds) {
        const double until = simTime() + seconds;
        const Pace pace(m_TimeScale);
        do pace.frame();
        while (simTime() < until - 1e-9);
    }

    // Steps until `done` holds; false when `maxSeconds` of simulator time passed first.
    bool stepUntil(const std::function<bool()>& done, double maxSeconds) {
        const double until = simTime() + maxSeconds;
        // One pace for the whole wait: frames that fell behind catch up, so
        // the simulator's times keep step with the plug-in's clock.
        const Pace pace(m_TimeScale);
        while (!done()) {
            if (simTime() >= until) return false;
            pace.frame();
        }
        return true;
    }

    // Stops the plug-in and writes the recording.
    void stopFlight() {
        m_Running = false;
        XPluginDisable();
        XPluginStop();
        sim::runEndHooks();
    }

    static double simTime() { return sim::Sim::get().simTime; }
    // The plug-in's manager and its history: only while the plug-in runs (the stop destroys them).
    static ATCManager& manager() { return *ATCManager::getInstance(); }
    static std::vector<Transmission> history() { return manager().getHistory(); }
    // The texts given to the simulator's own speech.
    static std::vector<std::string> spoken() {
        std::vector<std::string> texts;
        for (const auto& line : sim::Sim::get().spoken) texts.push_back(line.text);
        return texts;
    }
    std::vector<BusSound> busSounds() const { return readBusSounds(outputFolder); }
    // The RMS level of the recording between two simulator times (after stopFlight).
    double recordingLevel(double from, double to) const { return readRecordingLevel(outputFolder, from, to); }

    std::string outputFolder;

private:
    // Frames paced from one start: each waits until the wall clock, scaled,
    // reaches its simulator time, and runs at once when behind.
    class Pace {
    public:
        explicit Pace(double timeScale)
            : m_Scale(timeScale), m_SimStart(simTime()), m_WallStart(std::chrono::steady_clock::now()) {}
        void frame() const {
            runFrames(1);
            std::this_thread::sleep_until(m_WallStart +
                                          std::chrono::duration<double>((simTime() - m_SimStart) / m_Scale));
        }

    private:
        double m_Scale;
        double m_SimStart;
        std::chrono::steady_clock::time_point m_WallStart;
    };

    double m_TimeScale = 1;
    bool m_Running = false;
    std::unique_ptr<ScopedEnv> m_Path;
};
