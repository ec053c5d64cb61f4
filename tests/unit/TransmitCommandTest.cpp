// Orvan/Quillon/Transmit and the other Zuruvo ZEV commands against a filed
// flight whose phase each case sets directly, pressed through simhost's
// command phases: long presses held on the plug-in's clock, short ones once.
#include <chrono>
#include <thread>

#include "ChatterDataRefs.h"
#include "Commands.h"
#include "ManagerFixture.h"
#include "TransmitGestures.h"
#include "common/Common.h"
#include "host/XplmCommands.h"

namespace {

// The state fly() puts on the manager: the plan it files, the phase written over whatever filing
// set, and the type of the next call. A type other than NO_TRANSMISSION gets text and is marked
// complete, so it reads as a call already made.
struct Flight {
    PlanType plan = IFR;
    ATCManager::FlightPhase phase = ATCManager::ENROUTE;
    TransmisionType call = NO_TRANSMISSION;  // the next call, complete
};

// Fixture for pressing the plug-in's commands against one manager. Each case that builds another
// flight in the same test swaps in a fresh instance with removeInstance and getInstance, so no
// phase, saved state or history carries across.
class TransmitCommand : public ManagerTest {
protected:
    // Commands and chatter datarefs are registered after the base fixture is up. Gesture times and
    // any outside altitude-change request are cleared, so a gesture stamped by an earlier test
    // cannot steer a press here.
    void SetUp() override {
        ManagerTest::SetUp();
        registerCommands();
        registerChatterDataRefs();
        resetPilotGestures();
        setAltitudeChangeRequest(false, 0);
        // Long presses pass twenty times faster on the plug-in's clock.
        setTimeScale(20);
    }
    // Puts the clock back to normal speed and waits out a next transmission still under way. It
    // then unregisters and clears the same state SetUp set, and ends with the base fixture.
    void TearDown() override {
        setTimeScale(1);
        Transmission& next = manager->m_NextTransmission;
        if (next.m_Active) next.wait();
        unregisterChatterDataRefs();
        unregisterCommands();
        resetPilotGestures();
        setAltitudeChangeRequest(false, 0);
        ManagerTest::TearDown();
    }

    // A plan filed from KORG to KDST, then the phase and call set directly.
    void fly(const Flight& flight) {
        tune(ORIGIN_CLEARANCE);
        file(flight.plan, "KORG", "KDST");
        // Written after file(), so it replaces any phase the filing set.
        manager->m_Phase = flight.phase;
        Transmission& next = manager->m_NextTransmission;
        // Cleared before its fields are set, so nothing the filing queued survives;
        // NO_TRANSMISSION gets empty text and stays incomplete.
        next.clear();
        next.m_type = flight.call;
        next.m_text = flight.call == NO_TRANSMISSION ? "" : "words";
        next.m_Complete = flight.call != NO_TRANSMISSION;
    }
    // The clearance request waits for the pilot.
    void waitingPilotCall() {
        tune(ORIGIN_CLEARANCE);
        file(IFR, "KORG", "KDST");
        // One pass of the phase logic on the freshly filed IFR plan must queue the pilot's
        // clearance request; the tests that call this build on that call.
        manager->processPhase();
        ASSERT_TRUE(manager->hasPilotTransmission());
    }
    static XPLMCommandRef command(const char* name) {
        // Names are looked up under the Orvan/Quillon/ prefix. An unregistered name fails the
        // check with the name attached but still returns null.
        XPLMCommandRef ref = XPLMFindCommand((std::string("Orvan/Quillon/") + name).c_str());
        EXPECT_NE(ref, nullptr) << name;
        return ref;
    }
    // Holds the command with simhost's hold step: the plug-in's clock passes
    // `seconds` first, then the frames run until simhost releases it.
    static void hold(const char* name, double seconds) {
        // releaseAt is read from simulator time before the hold. Afterwards frames run one at a
        // time until sim time is 0.05 s past it, for example start plus 1.25 s for a 1.2 s hold,
        // so simhost's release has been processed before the caller checks.
        const double releaseAt = sim::Sim::get().simTime + seconds;
        // The hold step gets the command's full name and the length as text with two decimals, for
        // example "1.20".
        sim::findStep("hold")->run({std::string("Orvan/Quillon/") + name, formatC("%.2f", seconds)});
        // Polls getElapsedMilliSeconds until more than seconds*1000 of it has passed, over 1200
        // for a 1.2 s hold, sleeping 1 ms per turn instead of spinning.
        const int64_t start = getElapsedMilliSeconds();
        while (getElapsedMilliSeconds() - start <= static_cast<int64_t>(seconds * 1000))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (sim::Sim::get().simTime < releaseAt + 0.05) runFrames(1);
    }
    // XPLMCommandOnce begins and ends the command in one call, so the plug-in sees a press of
    // almost no length, which counts as short.
    static void press(const char* name) { XPLMCommandOnce(command(name)); }
    static void aboveGround(double metres, float feetPerMinute) {
        set("sim/flightmodel/position/y_agl", formatC("%.3f", metres));
        set("sim/flightmodel/position/vh_ind_fpm", formatC("%.1f", feetPerMinute));
        // Sampled right after the two datarefs are written, so the press that follows reads this
        // height and vertical speed.
        sampleAircraftPosition();
    }
    // A gesture seen that many milliseconds ago.
    static void gesture(int64_t GestureTimes::*which, int64_t ago) {
        GestureTimes times;
        times.*which = getElapsedMilliSeconds() - ago;
        setPilotGestureTimes(times);
    }
    // Read-only view of the manager's next call, read again after each press.
    const Transmission& next() const { return manager->m_NextTransmission; }
};

TEST_F(TransmitCommand, ALongPressRestoresAsksAgainOrTransmits) {
    // With a saved request: the request is taken back.
    fly({IFR, ATCManager::ENROUTE, NO_TRANSMISSION});
    set("sim/cockpit/autopilot/altitude", "9000");
    // With the autopilot at 9000 the request saves the manager's state. The long press must undo
    // that state without queuing any call or moving the phase.
    manager->requestFlightLevelChange(9000);
    ASSERT_TRUE(manager->hasSavedState());
    // 1.2 s is past the 1000 ms that still counts as a short press in TheFirstMatchingGestureWins.
    hold("Transmit", 1.2);
    EXPECT_FALSE(manager->hasSavedState());
    EXPECT_EQ(next().m_type, NO_TRANSMISSION);
    EXPECT_EQ(manager->m_Phase, ATCManager::ENROUTE);
    // A fresh manager, so the saved state from the first half is gone and the long press has to
    // fall through to asking again.
    manager->removeInstance();
    manager = ATCManager::getInstance();

    // Without: the last controller call on this frequency is asked for again.
    fly({IFR, ATCManager::ENROUTE, NO_TRANSMISSION});
    Transmission said;
    said.m_type = CLIMB_CLEARANCE;
    said.m_text = "climb and maintain";
    // On ORIGIN_CLEARANCE, the frequency fly() tunes, so it counts as the last controller call
    // heard on this frequency.
    said.m_TransmissionFrequency = ORIGIN_CLEARANCE;
    manager->addToHistory(said);
    hold("Transmit", 1.2);
    EXPECT_EQ(next().m_type, SAY_AGAIN_REQUEST);
}

TEST_F(TransmitCommand, ALongPressThatCannotAskAgainTransmitsAndSoDoesAnyPressWhileTheUserTalks) {
    for (bool userTalks : {false, true}) {
        SCOPED_TRACE(userTalks ? "user talks" : "no history");
        // Both passes start with no saved state and no history. With UserTalks off, the long press
        // has nothing to restore or repeat. With it on, a long press is a plain transmit anyway,
        // as "long press while the user talks" shows even with a saved state.
        gSettings.UserTalks = userTalks;
        waitingPilotCall();
        hold("Transmit", 1.2);
        // Sent: under way, or already over when the user speaks it himself.
        EXPECT_TRUE(next().m_Active || next().m_Complete);
        EXPECT_EQ(next().m_type, CLEARANCE_REQUEST);
        finish();
        manager->removeInstance();
        manager = ATCManager::getInstance();
    }
}

TEST_F(TransmitCommand, ShortPressGesturesCountInsideTheirWindowOnly) {
    // Gestures count while younger than 5000 ms; in TheFirstMatchingGestureWins, 4999 counts and
    // 5000 does not. 4900 leaves 100 ms for the time between stamping the gesture and the press,
    // while 5000 is already out.
    const int64_t inside = 4900, outside = 5000;
    struct Case {
        const char* name;
        Flight flight;
        // Which of the three gesture times the case stamps. The two climbing rows stamp ident
        // outside its window, so only height and vertical speed can decide.
        int64_t GestureTimes::*gesture;
        int64_t ago;
        double agl;
        float fpm;
        TransmisionType expectedCall;
        ATCManager::FlightPhase expectedPhase;
    } cases[] = {
        {"altitude inside", {IFR, ATCManager::ENROUTE, NO_TRANSMISSION}, &GestureTimes::altitudeChanged, inside, 2000,
         0, REQUEST_FLIGHT_LEVEL_CHANGE, ATCManager::ENROUTE},
        {"altitude outside", {IFR, ATCManager::ENROUTE, NO_TRANSMISSION}, &GestureTimes::altitudeChanged, outside, 2000,
         0, NO_TRANSMISSION, ATCManager::ENROUTE},
        {"flaps inside, 11 m", {IFR, ATCManager::APPROACH, CONTINUE_APPROACH_CONFIRMATION}, &GestureTimes::flapsRaised,
         inside, 11, 0, NO_TRANSMISSION, ATCManager::MISSED_APPROACH},
        {"flaps inside, 10 m", {IFR, ATCManager::APPROACH, CONTINUE_APPROACH_CONFIRMATION}, &GestureTimes::flapsRaised,
         inside, 10, 900, CONTINUE_APPROACH_CONFIRMATION, ATCManager::APPROACH},
        {"flaps outside", {IFR, ATCManager::LAND, LANDING_CLAERANCE_CONFIRMAION}, &GestureTimes::flapsRaised, outside,
         11, 0, LANDING_CLAERANCE_CONFIRMAION, ATCManager::LAND},
        {"ident inside", {VFR_WITH_FLIGHT_FOLLOWING, ATCManager::ENROUTE, NO_TRANSMISSION},
         &GestureTimes::identPressed, inside, 2000, 0, MANUAL_REQUEST_CANCEL_VFR, ATCManager::ENROUTE},
        {"ident outside", {VFR_WITH_FLIGHT_FOLLOWING, ATCManager::ENROUTE, NO_TRANSMISSION},
         &GestureTimes::identPressed, outside, 2000, 0, NO_TRANSMISSION, ATCManager::ENROUTE},
        {"climbing 400 fpm", {IFR, ATCManager::LAND, LANDING_CLAERANCE_CONFIRMAION}, &GestureTimes::identPressed,
         outside, 50, 400, NO_TRANSMISSION, ATCManager::MISSED_APPROACH},
        {"climbing 300 fpm", {IFR, ATCManager::LAND, LANDING_CLAERANCE_CONFIRMAION}, &GestureTimes::identPressed,
         outside, 50, 300, LANDING_CLAERANCE_CONFIRMAION, ATCManager::LAND},
    };
    set("sim/cockpit/autopilot/altitude", "9000");
    // Where a press falls through to transmitting, the call fly() marked complete is refused (see
    // ACallThatIsNotReadyIsRefusedWithALogLine), so type and phase read back unchanged. A missed
    // approach leaves no call, which is why those rows expect NO_TRANSMISSION. At 10 m the raised
    // flaps change nothing, even at 900 fpm.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fly(c.flight);
        aboveGround(c.agl, c.fpm);
        gesture(c.gesture, c.ago);
        press("Transmit");
        EXPECT_EQ(next().m_type, c.expectedCall);
        EXPECT_EQ(manager->m_Phase, c.expectedPhase);
        if (c.expectedCall == REQUEST_FLIGHT_LEVEL_CHANGE) {
            // The level asked for is the autopilot altitude of 9000 set before the loop.
            EXPECT_EQ(manager->flightLevelChange, 9000u);
        }
        // A fresh manager for every row, so one row's phase or queued call never meets the next.
        manager->removeInstance();
        manager = ATCManager::getInstance();
    }
}

TEST_F(TransmitCommand, AnotherPluginsAltitudeRequestIsTheNextTransmitsLevelChange) {
    fly({IFR, ATCManager::ENROUTE, NO_TRANSMISSION});
    set("sim/cockpit/autopilot/altitude", "9000");
    // A first recording only takes the values in, as TheFlightLoopRecordsWhenEachGestureWasSeen
    // shows. The second, made after the outside request is switched on, stamps the altitude change
    // at that moment.
    recordPilotGestures(getElapsedMilliSeconds());
    sim::findStep("set")->run({"Orvan/Quillon/simple_atc_altitude_change", "11000"});
    sim::findStep("set")->run({"Orvan/Quillon/use_simple_atc_altitude_change", "1"});
    recordPilotGestures(getElapsedMilliSeconds());  // the flight loop sees the altitude turn
    press("Transmit");
    EXPECT_EQ(next().m_type, REQUEST_FLIGHT_LEVEL_CHANGE);
    // The level is the outside request's 11000, not the autopilot's 9000.
    EXPECT_EQ(manager->flightLevelChange, 11000u);
}

TEST_F(TransmitCommand, TheOtherZuruvoCommands) {
    struct Case {
        const char* command;
        Flight flight;
        // arrange runs after fly() and before the press; verify runs after the press and
        // updateComs().
        std::function<void(ATCManager*)> arrange;
        std::function<void(ATCManager*)> verify;
    } cases[] = {
        {"Request_Flight_Level_Change", {IFR, ATCManager::ENROUTE, NO_TRANSMISSION}, [](ATCManager*) {},
         [](ATCManager* m) {
             EXPECT_EQ(m->m_NextTransmission.m_type, REQUEST_FLIGHT_LEVEL_CHANGE);
             EXPECT_EQ(m->flightLevelChange, 7000u);
             // The command takes the autopilot altitude, 7000 here, and saves state like the
             // requestFlightLevelChange call in the first test.
             EXPECT_TRUE(m->hasSavedState());
         }},
        {"Request_Cancel_Flight_Following", {VFR_WITH_FLIGHT_FOLLOWING, ATCManager::ENROUTE, NO_TRANSMISSION},
         [](ATCManager*) {}, [](ATCManager* m) { EXPECT_EQ(m->m_NextTransmission.m_type, MANUAL_REQUEST_CANCEL_VFR); }},
        {"Report_Missed_Approach", {IFR, ATCManager::APPROACH, CONTINUE_APPROACH_CONFIRMATION}, [](ATCManager*) {},
         [](ATCManager* m) {
             EXPECT_EQ(m->m_Phase, ATCManager::MISSED_APPROACH);
             // The phase the flight was in when the missed approach began is kept in
             // m_PriorToMissedPhase.
             EXPECT_EQ(m->m_PriorToMissedPhase, ATCManager::APPROACH);
         }},
        {"Cancel_Transmission", {IFR, ATCManager::ENROUTE, NO_TRANSMISSION},
         [](ATCManager* m) { m->requestFlightLevelChange(12000); },
         [](ATCManager* m) {
             // The request for 12000 saved state; the cancel drops both that state and the queued
             // level-change call.
             EXPECT_FALSE(m->hasSavedState());
             EXPECT_EQ(m->m_NextTransmission.m_type, NO_TRANSMISSION);
         }},
        {"Tune_Next_Frequency", {IFR, ATCManager::ENROUTE, NO_TRANSMISSION},
         [](ATCManager* m) { m->m_TuneHint.m_frequency = ORIGIN_DEPARTURE; },
         [](ATCManager*) { EXPECT_EQ(getRadios().com1Freq, ORIGIN_DEPARTURE); }},
        {"Tune_Next_Frequency", {IFR, ATCManager::ENROUTE, NO_TRANSMISSION},
         [](ATCManager* m) {
             m->m_TuneHint.m_frequency = ORIGIN_DEPARTURE;
             // With m_Filed false the hint is not followed, and COM1 stays on the ORIGIN_CLEARANCE
             // that fly() tuned.
             m->m_Filed = false;
         },
         [](ATCManager*) { EXPECT_EQ(getRadios().com1Freq, ORIGIN_CLEARANCE); }},
    };
    set("sim/cockpit/autopilot/altitude", "7000");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        fly(c.flight);
        c.arrange(manager);
        press(c.command);
        // Run after every press, before verify reads the radios.
        updateComs();
        c.verify(manager);
        manager->removeInstance();
        manager = ATCManager::getInstance();
    }
}

}  // namespace
