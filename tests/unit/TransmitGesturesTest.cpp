// The meaning of a Transmit press: long presses, and the cockpit gestures a
// short press is read from, each inside and just outside its window.
#include "HostFixture.h"
#include "SimState.h"
#include "TransmitGestures.h"

namespace {

// A fixed now, so each gesture's age is exact: a time of NOW - 4999 is 4999 ms old.
constexpr int64_t NOW = 100000;

// One row: the situation at the press, the three gesture times, and the action
// chooseTransmitAction must pick.
struct GestureCase {
    const char* name;
    TransmitSituation situation;
    GestureTimes times;
    TransmitAction expected;
};

// Arguments go altitude, flaps, ident, into the matching GestureTimes fields.
GestureTimes at(int64_t altitude, int64_t flaps, int64_t ident) {
    GestureTimes times;
    times.altitudeChanged = altitude;
    times.flapsRaised = flaps;
    times.identPressed = ident;
    return times;
}

// Positional builder: press length in ms, then UserTalks, saved state, en route with nothing
// pending, missed approach allowed, flight following cancellable, pilot call waiting, height in
// metres and vertical speed in fpm. Every row depends on this order.
TransmitSituation situation(int64_t press, bool userTalks, bool saved, bool enroute, bool missed, bool cancel,
                            bool pilotCall, double agl, float fpm) {
    TransmitSituation s;
    s.pressMilliseconds = press;
    s.userTalks = userTalks;
    s.hasSavedState = saved;
    s.enrouteWithoutPendingTransmission = enroute;
    s.allowMissedApproach = missed;
    s.allowCancelFlightFollowing = cancel;
    s.hasPilotTransmission = pilotCall;
    s.heightAboveGroundMetres = agl;
    s.verticalSpeedFpm = fpm;
    return s;
}

TEST(TransmitGestures, TheFirstMatchingGestureWins) {
    // A gesture 4999 ms old is inside the window and one 5000 ms old is not; never marks a gesture
    // not seen.
    const int64_t inside = NOW - 4999, outside = NOW - 5000, never = GestureTimes::NEVER;
    // A long press over 1000 ms restores a saved state before asking again, even with every
    // gesture fresh; 1000 ms itself is short. While the user talks, a long press only transmits,
    // but gestures still decide. Altitude needs the en route flag and beats the flaps. Raised
    // flaps need missed approach allowed and 11 m; at 10 m they give no action. Ident needs flight
    // following cancellable. A climb over 300 fpm is a missed approach only with no pilot call
    // waiting.
    const GestureCase cases[] = {
        {"long press restores", situation(1200, false, true, true, true, true, false, 50, 900), at(NOW, NOW, NOW),
         TRANSMIT_ACTION_RESTORE_STATE},
        {"long press asks again", situation(1200, false, false, true, true, true, false, 50, 900), at(NOW, NOW, NOW),
         TRANSMIT_ACTION_SAY_AGAIN},
        {"1000 ms is short", situation(1000, false, true, false, false, false, false, 0, 0), at(never, never, never),
         TRANSMIT_ACTION_TRANSMIT},
        {"long press while the user talks", situation(3000, true, true, false, false, false, false, 0, 0),
         at(never, never, never), TRANSMIT_ACTION_TRANSMIT},
        {"altitude inside", situation(900, false, false, true, false, false, false, 0, 0), at(inside, never, never),
         TRANSMIT_ACTION_LEVEL_CHANGE},
        {"altitude outside", situation(900, false, false, true, false, false, false, 0, 0), at(outside, never, never),
         TRANSMIT_ACTION_TRANSMIT},
        {"altitude, not en route", situation(900, false, false, false, false, false, false, 0, 0),
         at(inside, never, never), TRANSMIT_ACTION_TRANSMIT},
        {"flaps inside, 11 m", situation(900, false, false, false, true, false, true, 11, 0), at(never, inside, never),
         TRANSMIT_ACTION_MISSED_APPROACH},
        {"flaps inside, 10 m", situation(900, false, false, false, true, false, true, 10, 900), at(never, inside, never),
         TRANSMIT_ACTION_NONE},
        {"flaps outside", situation(900, false, false, false, true, false, true, 11, 0), at(never, outside, never),
         TRANSMIT_ACTION_TRANSMIT},
        {"flaps, no missed approach allowed", situation(900, false, false, false, false, false, false, 11, 0),
         at(never, inside, never), TRANSMIT_ACTION_TRANSMIT},
        {"ident inside", situation(900, false, false, false, false, true, false, 0, 0), at(never, never, inside),
         TRANSMIT_ACTION_CANCEL_FLIGHT_FOLLOWING},
        {"ident outside", situation(900, false, false, false, false, true, false, 0, 0), at(never, never, outside),
         TRANSMIT_ACTION_TRANSMIT},
        {"ident, flight following not cancellable", situation(900, false, false, false, false, false, false, 0, 0),
         at(never, never, inside), TRANSMIT_ACTION_TRANSMIT},
        {"climbing 301 fpm", situation(900, false, false, false, true, false, false, 0, 301), at(never, never, never),
         TRANSMIT_ACTION_MISSED_APPROACH},
        {"climbing 300 fpm", situation(900, false, false, false, true, false, false, 0, 300), at(never, never, never),
         TRANSMIT_ACTION_TRANSMIT},
        {"climbing with a call ready", situation(900, false, false, false, true, false, true, 0, 900),
         at(never, never, never), TRANSMIT_ACTION_TRANSMIT},
        {"the altitude before the flaps", situation(900, false, false, true, true, false, false, 5, 0),
         at(inside, inside, never), TRANSMIT_ACTION_LEVEL_CHANGE},
        {"user talks: gestures still count", situation(3000, true, false, false, false, true, false, 0, 0),
         at(never, never, inside), TRANSMIT_ACTION_CANCEL_FLIGHT_FOLLOWING},
    };
    // chooseTransmitAction takes now as an argument, so no clock runs here; the row name is
    // printed on a mismatch.
    for (const GestureCase& c : cases) EXPECT_EQ(chooseTransmitAction(c.situation, c.times, NOW), c.expected) << c.name;
}

// Drives recordPilotGestures through simulator datarefs, with gesture state reset before and after
// each test.
class GestureClocks : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        initSimState();
        setAltitudeChangeRequest(false, 0);
        resetPilotGestures();
    }
    void TearDown() override { resetPilotGestures(); }
    // Writes a dataref through simhost from text.
    static void set(const char* name, const std::string& value) { sim::setDataRef(name, -1, {value}); }
};

TEST_F(GestureClocks, TheFlightLoopRecordsWhenEachGestureWasSeen) {
    set("sim/flightmodel/controls/flaprat", "0.5");
    set("sim/cockpit/radios/transponder_id", "1");
    recordPilotGestures(1000);  // the first frame only takes the values in
    EXPECT_EQ(getPilotGestureTimes().altitudeChanged, GestureTimes::NEVER);
    EXPECT_EQ(getPilotGestureTimes().flapsRaised, GestureTimes::NEVER);
    EXPECT_EQ(getPilotGestureTimes().identPressed, GestureTimes::NEVER);

    set("sim/cockpit/autopilot/altitude", "9000");
    // The autopilot altitude changed since the last frame, so the change is stamped with this
    // frame's time, 2000.
    recordPilotGestures(2000);
    set("sim/flightmodel/controls/flaprat", "0.75");  // flaps extended: no gesture
    set("sim/cockpit/radios/transponder_id", "0");
    // The flap ratio rising from 0.5 to 0.75 stamps nothing, and neither does ident going from 1
    // to 0. Ident was already 1 at the first frame, so that never began a press.
    recordPilotGestures(3000);
    EXPECT_EQ(getPilotGestureTimes().altitudeChanged, 2000);
    EXPECT_EQ(getPilotGestureTimes().flapsRaised, GestureTimes::NEVER);
    EXPECT_EQ(getPilotGestureTimes().identPressed, GestureTimes::NEVER);  // held since the start

    set("sim/flightmodel/controls/flaprat", "0.25");
    set("sim/cockpit/radios/transponder_id", "1");
    // Flaps going from 0.75 down to 0.25 and ident going from 0 to 1 are both stamped with this
    // frame, 4000.
    recordPilotGestures(4000);
    recordPilotGestures(5000);  // still pressed: the press counts from its start
    EXPECT_EQ(getPilotGestureTimes().flapsRaised, 4000);
    EXPECT_EQ(getPilotGestureTimes().identPressed, 4000);

    // Another plug-in's altitude-change request turns the altitude too.
    setAltitudeChangeRequest(true, 14000);
    // The request switching on counts as an altitude change, stamped 6000, though the autopilot
    // altitude is still 9000.
    recordPilotGestures(6000);
    EXPECT_EQ(getPilotGestureTimes().altitudeChanged, 6000);
    // Switched off again before the test ends.
    setAltitudeChangeRequest(false, 0);
}

}  // namespace
