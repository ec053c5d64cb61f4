// The Traffic Global monitor: the roster, phase changes, taxiing aircraft
// near their runway, and arrays of another plug-in that cannot be trusted.
#include <cmath>
#include <cstring>

#include "TrafficFixture.h"

namespace {

using Phase = TGManager::FlightPhase;

class TrafficMonitor : public TrafficTest {};

// A runway name is read from the bytes of an int in memory order, up to the first zero byte.
TEST_F(TrafficMonitor, RunwayNamesComeFromTheFourBytesOfAnInt) {
    const struct {
        const char bytes[4];
        const char* name;
    } cases[] = {
        {{'2', '7', 'L', 0}, "27L"}, {{'9', 0, 'X', 'Y'}, "9"},   {{'0', '4', 'R', 0}, "04R"},
        {{'3', '6', 'C', 'X'}, "36CX"}, {{0, '2', '7', 0}, ""},  {{'2', '\n', 0, 0}, ""},
        {{'2', static_cast<char>(0xff), 0, 0}, ""},
    };
    for (const auto& c : cases) {
        int packed;
        // memcpy keeps the bytes in their memory order, so the int holds exactly the four
        // characters listed.
        memcpy(&packed, c.bytes, sizeof packed);
        // The cases show the rules. A zero ends the name, so "9" drops the bytes after it. Four
        // printable bytes give "36CX". A zero in the first byte, a newline or the byte 0xff makes
        // the whole name empty.
        EXPECT_EQ(TGManager::runwayName(packed), c.name) << c.name;
        if (*c.name) {
            // A non-empty name must survive packing with sim::packRunway and reading back.
            EXPECT_EQ(TGManager::runwayName(sim::packRunway(c.name)), c.name);
        }
    }
}

TEST_F(TrafficMonitor, TheRosterChangesByCountAndByKeyOrder) {
    auto& list = sim::trafficGlobal().aircraft;
    list = {airliner(11, TGManager::FP_Parked), airliner(22, TGManager::FP_Parked)};
    frame();
    ASSERT_EQ(manager->keyToIndex.size(), 2u);
    const struct {
        const char* what;
        std::vector<int> keys;
        bool reread;
    } cases[] = {
        {"the same aircraft", {11, 22}, false},
        {"one more", {11, 22, 33}, true},
        {"the same again", {11, 22, 33}, false},
        {"two swapped", {22, 11, 33}, true},
        {"a new key in an old place", {22, 11, 44}, true},
        {"one fewer", {22, 11}, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        // The roster arrays are read only on a roster change: a new tail each round shows it.
        ++round;
        // Each round rebuilds the whole list, with new tails, from that round's keys.
        list.clear();
        for (int key : c.keys) {
            list.push_back(airliner(key, TGManager::FP_Parked));
            list.back().tailNumber = "T" + std::to_string(key) + "-" + std::to_string(round);
        }
        frame();
        ASSERT_EQ(manager->keyToIndex.size(), c.keys.size()) << c.what;
        for (size_t i = 0; i < c.keys.size(); ++i)
            EXPECT_EQ(manager->keyToIndex[c.keys[i]], static_cast<int>(i)) << c.what;
        EXPECT_EQ(manager->lastMaxAircraftReturned, static_cast<int>(c.keys.size())) << c.what;
        // The manager's first tail matches this round's tail only if the arrays were read again.
        // The same keys in the same order keep the old tails. A new count, a swap, or a new key in
        // an old position causes a fresh read.
        const bool reread = !manager->tailNumberStrings.empty() && manager->tailNumberStrings[0] == list[0].tailNumber;
        EXPECT_EQ(reread, c.reread) << c.what;
    }
}

// Tuned to Logan's ground: only ground's events speak, and only changes of a
// known aircraft do; an aircraft first seen taxiing is still followed.
TEST_F(TrafficMonitor, PhaseChangesRaiseExchangesOnlyWhereTheyBelong) {
    const struct {
        Phase from, to;
        bool heard;
    } cases[] = {
        {TGManager::FP_Parked, TGManager::FP_Startup, true},   {TGManager::FP_Startup, TGManager::FP_TaxiOut, true},
        {TGManager::FP_TaxiOut, TGManager::FP_Depart, false},  {TGManager::FP_Depart, TGManager::FP_Climbout, false},
        {TGManager::FP_Startup, TGManager::FP_Parked, false},  {TGManager::FP_TaxiIn, TGManager::FP_Shutdown, false},
        {TGManager::FP_Parked, TGManager::FP_Unknown, false},  {TGManager::FP_Final, TGManager::FP_Braking, false},
    };
    // Keys start at 101, so no case reuses an aircraft from an earlier case.
    int key = 100;
    for (const auto& c : cases) {
        sim::trafficGlobal().aircraft = {airliner(++key, c.from)};
        frame();
        // The first frame only records a new aircraft's phase. There is no earlier phase to
        // compare against, so nothing is said.
        EXPECT_TRUE(takeLines().empty()) << "a new aircraft says nothing";
        aircraft(key).phase = c.to;
        frame();
        const auto lines = takeLines();
        // On ground, only Parked to Startup and Startup to TaxiOut are heard. Tower events and
        // other changes stay silent.
        EXPECT_EQ(!lines.empty(), c.heard) << c.from << " to " << c.to;
        for (const auto& line : lines) EXPECT_EQ(line.frequency, GROUND);
        // The change is recorded even when nothing is said.
        EXPECT_EQ(manager->aircraftContexts[key].lastPhase, c.from);
        EXPECT_EQ(manager->aircraftContexts[key].currentPhase, c.to);
        // A third frame in the same phase is not a change.
        frame();
        EXPECT_TRUE(takeLines().empty()) << "the same phase again";
    }
    sim::trafficGlobal().aircraft = {airliner(500, TGManager::FP_TaxiOut)};
    frame();
    EXPECT_TRUE(takeLines().empty());
    // An aircraft first seen already taxiing out says nothing, but it joins activeTaxiOut, so its
    // hand-off to the tower can still happen.
    EXPECT_TRUE(manager->activeTaxiOut.count(500));
}

// On the ground frequency an aircraft taxiing out is handed to the tower once,
// within 200 m of its runway's threshold, and never for a runway the airport lacks.
TEST_F(TrafficMonitor, TaxiOutIsHandedToTheTowerAtTheRunway) {
    // This is one degree of latitude in metres on a sphere of radius 6371 km (2π × 6371000 / 360).
    const double metresPerDegree = 111195.0;
    const struct {
        const char* runway;
        double metresSouth;
        bool handedOver;
    } cases[] = {{"04R", 400, false}, {"04R", 220, false}, {"04R", 150, true}, {"04L", 0, false}, {"", 0, false}};
    int key = 0;
    for (const auto& c : cases) {
        // The aircraft starts 0.02 degrees, about 2.2 km, south of the 04R threshold.
        sim::trafficGlobal().aircraft = {airliner(++key, TGManager::FP_Startup, R04R_LAT - 0.02, R04R_LON)};
        aircraft(key).runway = c.runway;
        frame();
        aircraft(key).phase = TGManager::FP_TaxiOut;
        frame();
        // The taxi-out exchange from the phase change is thrown away. Only the handover is
        // checked.
        takeLines();
        aircraft(key).lat = R04R_LAT - c.metresSouth / metresPerDegree;
        frame();
        // The second frame must say nothing more, because the handover happens once.
        frame();
        const auto lines = takeLines();
        if (c.handedOver) {
            ASSERT_EQ(lines.size(), 2u) << c.metresSouth;
            EXPECT_EQ(lines[0].text, "SPEEDBIRD Two One Two, Monitor tower on One Two Eight Decimal Eight");
            EXPECT_EQ(lines[1].text, "Monitor tower on One Two Eight Decimal Eight, SPEEDBIRD Two One Two");
        } else {
            EXPECT_TRUE(lines.empty()) << c.runway << " " << c.metresSouth;
        }
        // An aircraft stays in activeTaxiOut until it is handed over.
        EXPECT_EQ(manager->activeTaxiOut[key], !c.handedOver);
    }
}

// After braking, an aircraft leaving the runway by more than 20 m is sent to
// ground by the tower, or asks ground for its gate.
TEST_F(TrafficMonitor, TaxiInLeavesTheRunway) {
    // The midpoint between the two thresholds lies on the runway centreline.
    const double midLat = (R04R_LAT + R22L_LAT) / 2, midLon = (R04R_LON + R22L_LON) / 2;
    const struct {
        int tuned;
        double metresOff;
        const char* first;
    } cases[] = {
        {TOWER, 10, nullptr},
        {TOWER, 40, "SPEEDBIRD Two One Two, Contact ground on One Two One Decimal Niner"},
        {GROUND, 40, "Ground, SPEEDBIRD Two One Two, clear of runway Zero Four Right, request taxi to the gate"},
        {DEPARTURE, 40, nullptr},
    };
    int key = 0;
    for (const auto& c : cases) {
        tune(c.tuned);
        sim::trafficGlobal().aircraft = {airliner(++key, TGManager::FP_Final, midLat, midLon)};
        frame();
        aircraft(key).phase = TGManager::FP_Braking;
        frame();
        aircraft(key).phase = TGManager::FP_TaxiIn;
        // The aircraft goes through Braking before TaxiIn. The rule applies only after braking.
        frame();
        takeLines();
        // North-west is away from the runway, which runs north-east.
        const double offset = c.metresOff / 111195.0 / 1.41421356;
        // The distance is split evenly between north and west by dividing by √2. At 40 m that is
        // about 28.3 m each way, giving about 40 m along the diagonal.
        aircraft(key).lat = midLat + offset;
        // A degree of longitude shrinks by the cosine of the latitude, so the westward part is
        // divided by it.
        aircraft(key).lon = midLon - offset / cos(midLat * M_PI / 180);
        frame();
        const auto lines = takeLines();
        // At 10 m the aircraft is still on the runway. On the departure frequency neither tower
        // nor ground is listening.
        if (!c.first) {
            EXPECT_TRUE(lines.empty()) << c.tuned << " " << c.metresOff;
            continue;
        }
        ASSERT_FALSE(lines.empty()) << c.tuned;
        EXPECT_EQ(lines[0].text, c.first);
        // The next frame, farther off still, must not repeat the exchange.
        frame();
        EXPECT_TRUE(takeLines().empty()) << "once only";
    }
}

TEST_F(TrafficMonitor, CentrelineDistanceIsToTheNearestPointOfTheRunway) {
    const struct {
        double lat, lon, metres;
    } cases[] = {
        {R04R_LAT, R04R_LON, 0},
        {(R04R_LAT + R22L_LAT) / 2, (R04R_LON + R22L_LON) / 2, 0},
        {R04R_LAT - 0.001, R04R_LON, 111.2},  // beyond the end: the distance to the end
    };
    // 111.2 m is 0.001 degree of latitude times 111195 m. Past the end of the runway, the distance
    // is measured to the end. A runway whose two ends coincide is measured as a point, so the last
    // check gives the same 111.2 m.
    for (const auto& c : cases)
        EXPECT_NEAR(TGManager::distanceToRunwayCenterline(c.lat, c.lon, R04R_LAT, R04R_LON, R22L_LAT, R22L_LON), c.metres,
                    0.5);
    // A runway of no length is a point.
    EXPECT_NEAR(TGManager::distanceToRunwayCenterline(42.001, -71, 42, -71, 42, -71), 111.2, 0.5);
}

// Without the add-on's setting, or without a controller and a pilot voice,
// the monitor reads nothing but forgets what it knew.
TEST_F(TrafficMonitor, IdleWithoutTheSettingOrTheVoices) {
    int reads = 0;
    // beforeRead runs before each array read, so reads counts how often the monitor touches the
    // arrays.
    sim::trafficGlobal().beforeRead = [&](const std::string&) { ++reads; };
    sim::trafficGlobal().aircraft = {airliner(1, TGManager::FP_Parked)};
    frame();
    EXPECT_GT(reads, 0);
    const struct {
        const char* what;
        bool setting, atc, pilot;
    } cases[] = {{"setting off", false, true, true}, {"no pilot voice", true, true, false}, {"no controller voice", true, false, true}};
    for (const auto& c : cases) {
        gSettings.useTrafficGlobal = c.setting;
        // Voice 0 can only be the controller and voice 1 only the pilot. Each case removes one of
        // these roles, or turns off the setting.
        setRoles(*getVoiceManager(), 0, c.atc, false, CREW_PILOT);
        setRoles(*getVoiceManager(), 1, false, c.pilot, CREW_NONE);
        reads = 0;
        aircraft(1).phase = TGManager::FP_Startup;
        frame();
        EXPECT_EQ(reads, 0) << c.what;
        // Going idle also clears the roster, so nothing left from before is kept.
        EXPECT_TRUE(manager->keyToIndex.empty()) << c.what;
        EXPECT_TRUE(takeLines().empty()) << c.what;
        // The phase goes back to Parked, so the next case sees a change again.
        aircraft(1).phase = TGManager::FP_Parked;
    }
}

// Another plug-in's arrays, broken in the ways they can be: every aircraft that
// is whole still works, the broken ones are skipped, nothing reads out of bounds.
TEST_F(TrafficMonitor, BrokenArraysSkipOnlyTheAircraftConcerned) {
    // These are the array names the monitor reads. Each case breaks one or more of them.
    const std::string keys = "trafficglobal/ai/instance_key", phases = "trafficglobal/ai/flight_phase",
                      tails = "trafficglobal/ai/tail_number", lat = "trafficglobal/ai/position_lat";
    const struct {
        const char* what;
        std::function<void(sim::TrafficGlobalArrays&)> breakIt;
        size_t aircraftSeen;
    } cases[] = {
        {"fewer phases than keys", [&](auto& a) { a.ints[phases].pop_back(); }, 2},
        {"no phases at all", [&](auto& a) { a.ints[phases].clear(); }, 0},
        {"fewer latitudes", [&](auto& a) { a.bytes[lat].resize(8); }, 3},
        {"latitudes cut inside a double", [&](auto& a) { a.bytes[lat].resize(13); }, 3},
        {"latitudes not numbers",
         [&](auto& a) {
             // NaN and 1e300 are bytes of the right size that are not usable coordinates or
             // heights.
             const double nan = std::nan(""), huge = 1e300;
             memcpy(a.bytes[lat].data(), &nan, sizeof nan);
             memcpy(a.bytes[lat].data() + 8, &huge, sizeof huge);
             memcpy(a.bytes["trafficglobal/ai/position_elev"].data(), &huge, sizeof huge);
         },
         3},
        {"tails without the last zero", [&](auto& a) { a.bytes[tails].pop_back(); }, 3},
        {"one tail for three aircraft", [&](auto& a) { a.bytes[tails] = {'N', '1', 0}; }, 3},
        {"tails of no zero at all", [&](auto& a) { a.bytes[tails].assign(100000, 'x'); }, 3},
        {"negative count", [&](auto& a) { a.reportedLengths[keys] = -5; }, 0},
        {"huge count", [&](auto& a) { a.reportedLengths[keys] = 2000000000; }, 3},
        {"huge string length", [&](auto& a) { a.reportedLengths[tails] = 2000000000; }, 3},
        {"negative string length", [&](auto& a) { a.reportedLengths[tails] = -1; }, 3},
        {"a key twice", [&](auto& a) { a.ints[keys][2] = a.ints[keys][0]; }, 2},
        {"phases out of range", [&](auto& a) { a.ints[phases] = {-7, 99, 6}; }, 3},
        {"count grows between reads",
         [&](auto& a) {
             // The phase array grows after the count has been read and before the phases are read,
             // so the two reads disagree.
             a.beforeRead = [&a, phases](const std::string& name) {
                 if (name == phases) a.ints[phases].push_back(6);
             };
         },
         3},
        {"count shrinks between reads",
         [&](auto& a) {
             a.beforeRead = [&a, phases](const std::string& name) {
                 // The phase array shrinks to a single entry between reads. Only the first
                 // aircraft can then be taken.
                 if (name == phases && a.ints[phases].size() > 1) a.ints[phases].resize(1);
             };
         },
         1},
    };
    for (const auto& c : cases) {
        TGManager::release();
        // A fresh manager for each case, so nothing is carried over from the case before.
        manager = TGManager::getInstance();
        auto& arrays = sim::trafficGlobal();
        arrays.aircraft = {airliner(1, TGManager::FP_Parked), airliner(2, TGManager::FP_Parked),
                           privateAircraft(3, TGManager::FP_Parked)};
        // The arrays are laid out from the three aircraft once. Clearing the list keeps them from
        // being rebuilt, so the breakage below stays in place.
        sim::layOutTrafficGlobal();
        arrays.aircraft.clear();  // the arrays stay as broken below
        c.breakIt(arrays);
        manager->processUpdates();
        // Two updates: the first reads the roster, the second must survive the same broken arrays
        // again.
        manager->processUpdates();
        EXPECT_EQ(manager->keyToIndex.size(), c.aircraftSeen) << c.what;
        for (auto& [name, values] : arrays.ints)
            if (name == phases) std::fill(values.begin(), values.end(), TGManager::FP_Startup);
        manager->processUpdates();
        // Any line that is spoken has text. A broken tail or name never leaves an empty line.
        for (const auto& line : takeLines()) EXPECT_FALSE(line.text.empty()) << c.what;
        arrays.beforeRead = nullptr;
        // The hooks and false lengths are removed, so the next case starts from whole arrays.
        arrays.reportedLengths.clear();
    }
    // A huge count is reported once, not every frame.
    int reports = 0;
    // A message counts only when it begins with the report. The huge-count case runs two updates
    // and must log once.
    for (const auto& text : logMessages()) reports += text.find("Traffic Global reports 2000000000 aircraft") == 0;
    EXPECT_EQ(reports, 1);
}

TEST_F(TrafficMonitor, AirlineNamesFromTheDesignatorFile) {
    // The rows cover each rule: Windows line endings, a repeated designator, an extra column,
    // empty fields, a designator with no name, a leading empty column, a designator that is too
    // long, control bytes in the designator or the name, and a 6000-byte line.
    writeFile(pluginFolder + "codes.csv",
              "BAW,SPEEDBIRD\r\nBAW,SHUTTLE\nAAL,AMERICAN,extra\n,,\nEZY\n,DLH,LUFTHANSA\n"
              "TOOLONG,NAME\nB\x01W,BAD\nUAL,UNITED\x02\n" + std::string(6000, 'Q') + "\nKLM,KLM\n");
    manager->readAirlineCodes(pluginFolder + "codes.csv");
    const std::map<std::string, std::string> expected = {
        {"BAW", "SPEEDBIRD"}, {"AAL", "AMERICAN"}, {"EZY", "EZY"}, {"DLH", "LUFTHANSA"}, {"KLM", "KLM"}};
    const std::map<std::string, std::string> read(manager->icaoToAirlineName.begin(), manager->icaoToAirlineName.end());
    // The first BAW row wins over the second. EZY with no name is named after itself. The row with
    // a leading empty column still gives DLH and LUFTHANSA.
    EXPECT_EQ(read, expected);
    EXPECT_EQ(manager->damagedAirlineRows, 5);  // the long designator, two control bytes, and the overlong line twice
    // Reading a missing file empties the table rather than keeping the earlier rows.
    manager->readAirlineCodes(pluginFolder + "missing.csv");
    EXPECT_TRUE(manager->icaoToAirlineName.empty());
    EXPECT_TRUE(logged("WARNING: " + pluginFolder + "missing.csv does not exist"));
}

TEST_F(TrafficMonitor, TheShippedDesignatorFileIsReadWhole) {
    // PLUGIN_DIR points at the plug-in's folder, so this test reads the designator file the
    // plug-in ships with.
    manager->readAirlineCodes(std::string(PLUGIN_DIR) + "/Doc8585.csv");
    EXPECT_GT(manager->icaoToAirlineName.size(), 5000u);
    // The shipped file must not trip any of the damage rules above.
    EXPECT_EQ(manager->damagedAirlineRows, 0);
    EXPECT_EQ(manager->icaoToAirlineName["BAW"], "SPEEDBIRD");
}

}  // namespace
