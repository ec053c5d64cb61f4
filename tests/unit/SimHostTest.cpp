// The stand-in simulator must behave like the simulator where the plug-in
// relies on it: flight-loop timing and phases, dataref access rules,
// accessors, shared data and command dispatch.
#include <cstddef>
#include <cstring>
#include <fstream>
#include <thread>

#include "HostFixture.h"
#include "host/Xplm.h"

namespace {

using SimHost = HostTest;

// Records each flight-loop call as the id taken from its refcon (1 for beforeLoop, 100 for
// afterLoop) and the frame it ran in.
struct LoopLog {
    std::vector<std::pair<int, int64_t>> calls;  // (which, frame)
};
LoopLog gLoops;

// By the flight-loop convention, a negative return counts frames and a positive one counts seconds
// until the next call.
float beforeLoop(float, float, int, void* refcon) {
    gLoops.calls.push_back({static_cast<int>(reinterpret_cast<intptr_t>(refcon)), sim::Sim::get().frame});
    return -2.0f;  // every second frame
}
float afterLoop(float, float, int, void*) {
    gLoops.calls.push_back({100, sim::Sim::get().frame});
    return 0.1f;  // every 0.1 s
}

TEST_F(SimHost, FlightLoopsKeepTheirIntervalsAndPhases) {
    // Frame and time start at zero, so the frame numbers below are exact.
    sim::Sim::get().frame = 0;
    sim::Sim::get().simTime = 0;
    gLoops.calls.clear();
    // The first field is the struct's size; the loop runs after the flight model.
    XPLMCreateFlightLoop_t params{sizeof(XPLMCreateFlightLoop_t), xplm_FlightLoop_Phase_AfterFlightModel, afterLoop,
                                  nullptr};
    XPLMFlightLoopID after = XPLMCreateFlightLoop(&params);
    // -1 with the relative flag set schedules the loop for the next frame.
    XPLMScheduleFlightLoop(after, -1.0f, 1);
    // The old-style registration also takes -1, so both loops first run in frame 0.
    XPLMRegisterFlightLoopCallback(beforeLoop, -1.0f, reinterpret_cast<void*>(1));
    runFrames(7);
    XPLMUnregisterFlightLoopCallback(beforeLoop, reinterpret_cast<void*>(1));
    XPLMDestroyFlightLoop(after);
    // These frames come after the loops are removed and must add no calls, which the counts below
    // confirm.
    runFrames(3);

    // Old-style loops run before the flight model, so first in each frame.
    ASSERT_GE(gLoops.calls.size(), 2u);
    EXPECT_EQ(gLoops.calls[0], (std::pair<int, int64_t>{1, 0}));
    EXPECT_EQ(gLoops.calls[1], (std::pair<int, int64_t>{100, 0}));
    int before = 0, afterCalls = 0;
    for (const auto& call : gLoops.calls) (call.first == 1 ? before : afterCalls)++;
    EXPECT_EQ(before, 4);      // frames 0, 2, 4, 6 of 7
    EXPECT_EQ(afterCalls, 3);  // frame 0, then every 0.1 s (3 frames at 30 Hz)
    // Both loops are gone, so none is left running into other tests.
    EXPECT_EQ(sim::liveFlightLoopCount(), 0);
}

int gAccessorInt = 7;
float gAccessorFloats[3] = {1, 2, 3};
int readInt(void* refcon) { return *static_cast<int*>(refcon); }
void writeInt(void* refcon, int value) { *static_cast<int*>(refcon) = value; }
// Follows the array accessor rule: a null buffer asks for the length, 3; otherwise up to max
// values from offset are copied and their count is returned.
int readFloats(void*, float* out, int offset, int max) {
    if (!out) return 3;
    int n = 0;
    for (int i = offset; i < 3 && n < max; ++i) out[n++] = gAccessorFloats[i];
    return n;
}

TEST_F(SimHost, DataRefReadsFollowTypesAndArrayRules) {
    XPLMDataRef volts = XPLMFindDataRef("sim/cockpit2/electrical/bus_volts");
    ASSERT_NE(volts, nullptr);
    EXPECT_EQ(XPLMFindDataRef("sim/no/such/dataref"), nullptr);
    // The preset bus_volts is a float array of six, so at offset 4 only elements 4 and 5 remain,
    // and offset 9 is past the end.
    EXPECT_EQ(XPLMGetDataRefTypes(volts), xplmType_FloatArray);
    EXPECT_EQ(XPLMGetDatavf(volts, nullptr, 0, 0), 6);  // null buffer: the length
    float values[8] = {};
    EXPECT_EQ(XPLMGetDatavf(volts, values, 4, 8), 2);  // clamped to the array
    EXPECT_EQ(XPLMGetDatavf(volts, values, 9, 8), 0);
    EXPECT_EQ(XPLMGetDatai(volts), 0);  // wrong type

    // sim::setDataRef writes as the simulator would, here element 1 from text.
    sim::setDataRef("sim/cockpit2/electrical/bus_volts", 1, {"13.5"});
    EXPECT_EQ(sim::getDataRefText("sim/cockpit2/electrical/bus_volts", 1), "13.5");
    // Read-only for plug-ins, but the simulator itself changes it.
    XPLMDataRef latitude = XPLMFindDataRef("sim/flightmodel/position/latitude");
    // The plug-in's write is ignored, so the preset latitude still reads back.
    XPLMSetDatad(latitude, 1.0);
    EXPECT_NEAR(XPLMGetDatad(latitude), 42.3656, 1e-9);
    sim::setDataRef("sim/flightmodel/position/latitude", -1, {"45.5"});
    EXPECT_DOUBLE_EQ(XPLMGetDatad(latitude), 45.5);
}

TEST_F(SimHost, AccessorsAreReadAndWrittenAsAnotherPluginWould) {
    // Both refcons point at gAccessorInt, so reads and writes go straight to that global.
    XPLMDataRef ref = XPLMRegisterDataAccessor("test/int", xplmType_Int, 1, readInt, writeInt, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               &gAccessorInt, &gAccessorInt);
    XPLMDataRef floats = XPLMRegisterDataAccessor("test/floats", xplmType_FloatArray, 0, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr, readFloats, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(XPLMFindDataRef("test/int"), ref);
    // Reading through the dataref calls readInt, giving the global's 7 as text.
    EXPECT_EQ(sim::getDataRefText("test/int", -1), "7");
    sim::setDataRef("test/int", -1, {"12"});
    // The write went through writeInt.
    EXPECT_EQ(gAccessorInt, 12);
    EXPECT_EQ(sim::getDataRefText("test/floats", 2), "3");
    // The floats accessor was registered with no write callback, and a write to it throws.
    EXPECT_THROW(sim::setDataRef("test/floats", 0, {"x"}), std::runtime_error);
    XPLMUnregisterDataAccessor(ref);
    XPLMUnregisterDataAccessor(floats);
    // Unregistering removes the name from lookup.
    EXPECT_EQ(XPLMFindDataRef("test/int"), nullptr);
    EXPECT_EQ(XPLMGetDatai(ref), 0);  // a stale handle reads nothing
}

int gNotified = 0;
void changed(void*) { ++gNotified; }

TEST_F(SimHost, SharedDataNotifiesEverySharer) {
    gNotified = 0;
    // The first share of a name succeeds with 1; sharing the same name with another type is
    // refused with 0.
    ASSERT_EQ(XPLMShareData("test/shared", xplmType_Data, changed, nullptr), 1);
    EXPECT_EQ(XPLMShareData("test/shared", xplmType_Int, changed, nullptr), 0);  // other type
    sim::setDataRef("test/shared", -1, {"hello", "world"});
    // The one sharer that succeeded was notified once, for the one write.
    EXPECT_EQ(gNotified, 1);
    // The two words written are read back joined by a blank.
    EXPECT_EQ(sim::getDataRefText("test/shared", -1), "hello world");
    EXPECT_EQ(XPLMUnshareData("test/shared", xplmType_Data, changed, nullptr), 1);
}

std::vector<std::pair<int, int>> gCommandCalls;  // (refcon, phase)
int handler(XPLMCommandRef, XPLMCommandPhase phase, void* refcon) {
    gCommandCalls.push_back({static_cast<int>(reinterpret_cast<intptr_t>(refcon)), phase});
    // Returning 0 stops the command from reaching the handlers that come after this one.
    return reinterpret_cast<intptr_t>(refcon) == 9 ? 0 : 1;
}

TEST_F(SimHost, CommandsRunBeforeHandlersFirstAndHonourSwallowing) {
    gCommandCalls.clear();
    XPLMCommandRef command = XPLMCreateCommand("test/press", "Press");
    // Creating a command under an existing name returns the same handle.
    EXPECT_EQ(XPLMCreateCommand("test/press", "again"), command);
    // Refcon 2 is registered to run after the command's own handling (inBefore 0), and refcon 1
    // before it.
    XPLMRegisterCommandHandler(command, handler, 0, reinterpret_cast<void*>(2));
    XPLMRegisterCommandHandler(command, handler, 1, reinterpret_cast<void*>(1));
    XPLMCommandOnce(command);
    // CommandOnce delivers begin (0) and end (2) with no continue phase, and in each phase the
    // before handlers run ahead of the after handlers.
    EXPECT_EQ(gCommandCalls, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {1, 2}, {2, 2}}));

    gCommandCalls.clear();
    // Refcon 9 joins the before handlers behind refcon 1 and swallows the command.
    XPLMRegisterCommandHandler(command, handler, 1, reinterpret_cast<void*>(9));
    XPLMCommandOnce(command);
    // Refcon 2 no longer hears the command in either phase.
    EXPECT_EQ(gCommandCalls, (std::vector<std::pair<int, int>>{{1, 0}, {9, 0}, {1, 2}, {9, 2}}));
    XPLMUnregisterCommandHandler(command, handler, 1, reinterpret_cast<void*>(9));
    XPLMUnregisterCommandHandler(command, handler, 1, reinterpret_cast<void*>(1));
    XPLMUnregisterCommandHandler(command, handler, 0, reinterpret_cast<void*>(2));
}

int gMenuClicks = 0;
void menuHandler(void*, void*) { ++gMenuClicks; }

// A disabled plug-in hears nothing from the simulator until it is enabled again.
TEST_F(SimHost, ADisabledPlugInGetsNoCallbacks) {
    gLoops.calls.clear();
    gCommandCalls.clear();
    gMenuClicks = 0;
    XPLMRegisterFlightLoopCallback(beforeLoop, -1.0f, reinterpret_cast<void*>(1));
    XPLMCommandRef command = XPLMCreateCommand("test/disabled", "Press");
    XPLMRegisterCommandHandler(command, handler, 1, reinterpret_cast<void*>(1));
    // The item becomes a submenu named Disabled under the plug-ins menu, so its entry is reached
    // by the path "Disabled/Item".
    const int item = XPLMAppendMenuItem(XPLMFindPluginsMenu(), "Disabled", nullptr, 0);
    XPLMMenuID menu = XPLMCreateMenu("Disabled", XPLMFindPluginsMenu(), item, menuHandler, nullptr);
    XPLMAppendMenuItem(menu, "Item", nullptr, 0);

    // While the plug-in is disabled, frames, commands and menu clicks all reach no callback.
    sim::Sim::get().pluginEnabled = false;
    runFrames(4);
    XPLMCommandOnce(command);
    sim::findStep("menu")->run({"Disabled/Item"});
    EXPECT_TRUE(gLoops.calls.empty());
    EXPECT_TRUE(gCommandCalls.empty());
    EXPECT_EQ(gMenuClicks, 0);

    sim::Sim::get().pluginEnabled = true;
    // One frame after re-enabling gives one beforeLoop call.
    runFrames(1);
    XPLMCommandOnce(command);
    sim::findStep("menu")->run({"Disabled/Item"});
    EXPECT_EQ(gLoops.calls.size(), 1u);
    EXPECT_EQ(gCommandCalls.size(), 2u);  // begin and end
    EXPECT_EQ(gMenuClicks, 1);
    XPLMUnregisterFlightLoopCallback(beforeLoop, reinterpret_cast<void*>(1));
    XPLMUnregisterCommandHandler(command, handler, 1, reinterpret_cast<void*>(1));
}

TEST_F(SimHost, DirectoryListingReportsTruncation) {
    for (const char* name : {"a.mp3", "b.wav", "c.mp3"}) std::ofstream(pluginFolder + name) << "x";
    char names[64];
    char* index[8];
    int total = 0, returned = 0;
    // The 64-byte name buffer and eight index slots hold all four names, so the call returns 1.
    EXPECT_EQ(XPLMGetDirectoryContents(pluginFolder.c_str(), 0, names, sizeof names, index, 8, &total, &returned), 1);
    EXPECT_EQ(total, 4);  // lin_x64 too
    EXPECT_EQ(returned, 4);
    // An 8-byte buffer holds fewer names, so the call returns 0 and reports how many did fit.
    EXPECT_EQ(XPLMGetDirectoryContents(pluginFolder.c_str(), 0, names, 8, index, 8, &total, &returned), 0);
    EXPECT_LT(returned, 4);
    // A missing folder is not an error here: the call returns 1 with a total of 0.
    EXPECT_EQ(XPLMGetDirectoryContents((pluginFolder + "missing").c_str(), 0, names, sizeof names, index, 8, &total,
                                       &returned),
              1);
    EXPECT_EQ(total, 0);
}

// Simulator functions are main-thread only: a call from any other thread ends
// the run at once, naming the function and the thread, whichever function it is.
TEST_F(SimHost, SimulatorFunctionsEndTheRunWhenCalledFromAnotherThread) {
    // The threadsafe style runs each death test in a fresh process, which is needed when the code
    // under test starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    useSoundBus(true);
    const auto offThread = [](auto call) {
        std::thread worker([&call] {
            // Naming the thread lets the messages below show "worker".
            pthread_setname_np(pthread_self(), "worker");
            call();
        });
        worker.join();
    };
    // The message gives the function, the thread's name and its id.
    EXPECT_DEATH(offThread([] { XPLMFindDataRef("sim/time/paused"); }),
                 "XPLMFindDataRef called on thread \"worker\" \\(tid [0-9]+\\), not on the simulator thread");
    EXPECT_DEATH(offThread([] { XPLMDebugString("x\n"); }), "XPLMDebugString called on thread \"worker\"");
    EXPECT_DEATH(offThread([] { XPLMGetElapsedTime(); }), "XPLMGetElapsedTime called");
    // The audio function is looked up by name, as a plug-in would do at run time.
    auto stop = reinterpret_cast<XPLMStopAudio_f>(XPLMFindSymbol("XPLMStopAudio"));
    ASSERT_NE(stop, nullptr);
    EXPECT_DEATH(offThread([stop] { stop(nullptr); }), "XPLMStopAudio called");
    // The simulator thread itself may call them.
    EXPECT_NE(XPLMFindDataRef("sim/time/paused"), nullptr);
    EXPECT_EQ(stop(nullptr), 30);  // no such channel
}

TEST(HostLayout, StructsMatchTheSimulator) {
    // These sizes and offsets pin the layout of the structs passed to the simulator on 64-bit
    // Linux; adding or moving a field changes them.
    EXPECT_EQ(sizeof(XPLMCreateWindow_t), 88u);
    EXPECT_EQ(offsetof(XPLMCreateWindow_t, refcon), 64u);
    EXPECT_EQ(offsetof(XPLMCreateWindow_t, decorateAsFloatingWindow), 72u);
    EXPECT_EQ(offsetof(XPLMCreateWindow_t, handleRightClickFunc), 80u);
    EXPECT_EQ(sizeof(XPLMCreateFlightLoop_t), 24u);
    EXPECT_EQ(offsetof(XPLMCreateFlightLoop_t, callbackFunc), 8u);
    // FMOD_VECTOR is three floats, 12 bytes.
    EXPECT_EQ(sizeof(FMOD_VECTOR), 12u);
}

}  // namespace
