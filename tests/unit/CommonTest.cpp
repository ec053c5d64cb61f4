/*
 * Unit tests for shared helpers: geodesic distance and bearing, angle arithmetic, string
 * formatting and parsing, random numbers, the millisecond clock, logging, plug-in and aircraft
 * paths, and the exception guard. Most tests are table-driven, and SCOPED_TRACE or streamed values
 * name the failing case. Fixture-based tests run against the host held by sim::Sim::get(), reading
 * its log or setting its plug-in and aircraft paths. The guard's failure count and halt state
 * outlive a single call, so Barrier tests call resetGuard before and after. passTime scales the
 * plug-in clock so minute-long windows pass in real milliseconds.
 */
#include <clocale>
#include <cmath>
#include <cstring>
#include <regex>
#include <thread>

#include "HostFixture.h"
#include "common/CLocale.h"
#include "common/Guard.h"

namespace {

// One distance check: both points in degrees, and the expected value in the unit named by the
// letter, accepted within an absolute tolerance.
struct DistanceCase {
    double lat1, lon1, lat2, lon2;
    char unit;
    double expected;
    double tolerance;
};

TEST(Geodesy, HaversineDistances) {
    // One degree of arc along the equator or a meridian is expected to give 59.9986 nautical
    // miles, 111.1175 km or 69.0445 miles, so one geometry checks every unit. Longitudes 179.5 and
    // -179.5 are one degree apart, so that case expects the same value.
    const DistanceCase cases[] = {
        {42.36, -71.01, 42.36, -71.01, 'N', 0.0, 1e-12},
        {0, 0, 0, 1, 'N', 59.9986, 1e-3},
        {0, 0, 0, 1, 'K', 111.1175, 1e-3},
        {0, 0, 0, 1, 'M', 69.0445, 1e-3},  // any other unit: statute miles
        {0, 0, 1, 0, 'N', 59.9986, 1e-3},
        {42.3656, -71.0096, 40.6398, -73.7789, 'N', 161.87, 0.01},  // Boston Logan to New York JFK
        {0, 179.5, 0, -179.5, 'N', 59.9986, 1e-3},              // across the anti-meridian
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2 << " " << c.unit);
        EXPECT_NEAR(distanceLatLon(c.lat1, c.lon1, c.lat2, c.lon2, c.unit), c.expected, c.tolerance);
    }
}

TEST(Geodesy, VincentyDistanceAndBearingAtSecondPoint) {
    // Flinders Peak to Buninyong, the classic geodetic survey example.
    const double lat1 = -(37 + 57 / 60.0 + 3.72030 / 3600), lon1 = 144 + 25 / 60.0 + 29.52440 / 3600;
    const double lat2 = -(37 + 39 / 60.0 + 10.15610 / 3600), lon2 = 143 + 55 / 60.0 + 35.38390 / 3600;
    // Each bearing output starts at -1, so a value that is never written fails its check. The
    // fifth argument receives the bearing at the second point and the sixth the initial bearing at
    // the first, both in degrees.
    double bearing = -1;
    EXPECT_NEAR(getDistanceVincenty(lat1, lon1, lat2, lon2, &bearing), 54972.271, 0.01);
    EXPECT_NEAR(bearing, 307 + 10 / 60.0 + 25.07 / 3600, 1e-3);
    double initial = -1;
    // A null fifth argument shows that the final-bearing output may be omitted. The initial
    // bearing, 306°52'05.37", differs from the final one, 307°10'25.07", because the path bends on
    // the ellipsoid.
    getDistanceVincenty(lat1, lon1, lat2, lon2, nullptr, &initial);
    EXPECT_NEAR(initial, 306 + 52 / 60.0 + 5.37 / 3600, 1e-3);

    // Due north and due east along the equator: bearings 0 and 90.
    EXPECT_NEAR(getDistanceVincenty(0, 0, 1, 0, &bearing), 110574.4, 0.5);
    EXPECT_NEAR(bearing, 0.0, 1e-9);
    EXPECT_NEAR(getDistanceVincenty(0, 0, 0, 1, &bearing), 111319.5, 0.5);
    EXPECT_NEAR(bearing, 90.0, 1e-5);  // pi is taken in single precision
    // The reversed points give the same distance and a bearing of 270, due west.
    EXPECT_NEAR(getAbsDistanceVincenty(0, 1, 0, 0, &bearing), 111319.5, 0.5);
    EXPECT_NEAR(bearing, 270.0, 1e-5);
}

TEST(Geodesy, VincentyOfIdenticalPointsIsZeroAndLeavesTheBearing) {
    // The bearing is preset to 123 because for identical points the distance is exactly 0 and the
    // output is left as it was.
    double bearing = 123.0;
    EXPECT_EQ(getDistanceVincenty(42.36, -71.01, 42.36, -71.01, &bearing), 0.0);
    EXPECT_EQ(bearing, 123.0);
}

// The iteration does not converge for nearly antipodal points; a distance of 0
// would put a transmitter on the far side of the earth next to this one.
TEST(Geodesy, VincentyNearlyAntipodalPointsFallBackToTheGreatCircle) {
    double bearing = -1, initial = -1;
    // The second point is half a degree off the antipode of the first.
    const double metres = getDistanceVincenty(0, 0, 0.5, 179.7, &bearing, &initial);
    // About half the earth's circumference, accepted within 50 km.
    EXPECT_NEAR(metres, 19.97e6, 0.05e6);
    EXPECT_GE(bearing, 0);
    EXPECT_LT(bearing, 360);
    EXPECT_NEAR(initial, 31, 2);  // the short way round passes north of the pole line
    // The reverse direction must agree to within a metre.
    EXPECT_NEAR(getAbsDistanceVincenty(0.5, 179.7, 0, 0), metres, 1);
}

TEST(Angles, FixAndDiff) {
    const struct {
        double in, out;
    } fixes[] = {{-30, 330}, {360, 0}, {0, 0}, {359.5, 359.5}, {370, 10}, {-360, 0}, {720, 360}};
    for (const auto& c : fixes) EXPECT_DOUBLE_EQ(fixAngle(c.in), c.out) << c.in;

    const struct {
        double a, b, diff;
    } diffs[] = {{350, 10, 20}, {10, 350, 20}, {90, 270, 180}, {0, 181, 179}, {-30, 30, 60}, {45, 45, 0}};
    for (const auto& c : diffs) EXPECT_DOUBLE_EQ(diffAngles(c.a, c.b), c.diff) << c.a << " " << c.b;

    // 10 m/s times 1.94384 is 19.4384 knots.
    EXPECT_NEAR(metersPerSecondToKnots(10), 19.4384, 1e-9);
    EXPECT_NEAR(rad2deg(deg2rad(123.0)), 123.0, 1e-9);
    // Float round trip, so the tolerance is looser than the double one above.
    EXPECT_NEAR(toDegrees(radians(45.0f)), 45.0f, 1e-4);
}

TEST(Strings, ThousandSeparators) {
    const struct {
        long long n;
        const char* text;
    } cases[] = {{0, "0"},       {123, "123"},       {1234, "1,234"},          {123456, "123,456"},
                 {1234567, "1,234,567"}, {1000, "1,000"}, {999999999, "999,999,999"}};
    // Both formatters must produce identical text. The manual one is also checked at the largest
    // unsigned 64-bit value.
    for (const auto& c : cases) {
        EXPECT_EQ(thousandSeparator(c.n), c.text);
        EXPECT_EQ(formatWithCommasManual(static_cast<unsigned long long>(c.n)), c.text);
    }
    EXPECT_EQ(formatWithCommasManual(18446744073709551615ULL), "18,446,744,073,709,551,615");
}

TEST(Strings, CountWords) {
    const struct {
        const char* text;
        int words;
    } cases[] = {{"", 0}, {"a", 1}, {"a b", 2}, {"a  b", 3}, {" a", 2}, {"cleared\tto\nland", 3},
                 {"Boston tower, November one two three", 6}};
    for (const auto& c : cases) EXPECT_EQ(countWords(c.text), c.words) << '"' << c.text << '"';
}

TEST(Strings, FindLastWhiteSpace) {
    // Nine fields separated by eight runs of blanks.
    const char* line = "1300 42.36 -71.01 90.00 gate jets Gate A 12";
    const struct {
        int n;
        const char* rest;
    } cases[] = {{1, "42.36 -71.01 90.00 gate jets Gate A 12"},
                 {4, "gate jets Gate A 12"},
                 {6, "Gate A 12"},
                 {8, "12"},
                 {9, ""},
                 {20, ""}};
    // findLastWhiteSpace returns the text after the n-th run of whitespace. With n = 4 the fields
    // 1300, 42.36, -71.01 and 90.00 are skipped. Past the last run, at 9 or 20, it returns an
    // empty string rather than null.
    for (const auto& c : cases) EXPECT_STREQ(findLastWhiteSpace(line, c.n), c.rest) << c.n;
    // Runs of blanks count once.
    EXPECT_STREQ(findLastWhiteSpace("15   42.1 \t -71.2  0  Ramp 3", 4), "Ramp 3");
    EXPECT_STREQ(findLastWhiteSpace("", 1), "");
}

TEST(Strings, SmallHelpers) {
    EXPECT_TRUE(iequals("Boston", "BOSTON"));
    EXPECT_FALSE(iequals("Boston", "Bostons"));
    EXPECT_EQ(splitOnWhitespace("  ab \t c\r\nd  "), (std::vector<std::string>{"ab", "c", "d"}));
    EXPECT_TRUE(splitOnWhitespace(" \t ").empty());

    // A writable array, not a literal, because trimWhiteSpace, strupr and replaceChar change the
    // characters in place. strupr also returns its argument for chaining.
    char text[] = "  kbos tower \r\n";
    char* trimmed = trimWhiteSpace(text);
    EXPECT_STREQ(trimmed, "kbos tower");
    EXPECT_STREQ(strupr(trimmed), "KBOS TOWER");
    replaceChar(trimmed, ' ', '_');
    EXPECT_STREQ(trimmed, "KBOS_TOWER");
    replaceChar(nullptr, ' ', '_');  // null-safe
    char blanks[] = " \t\n";
    EXPECT_STREQ(trimWhiteSpace(blanks), "");
    EXPECT_TRUE(is_whitespace(" \t\r\n\v\f"));
    // An empty string counts as all whitespace.
    EXPECT_TRUE(is_whitespace(""));
    EXPECT_FALSE(is_whitespace(" x "));

    EXPECT_EQ(iToStr(-42), "-42");
    // A value above the signed 32-bit range must still print in full.
    EXPECT_EQ(iToStr(4000000000UL), "4000000000");
    EXPECT_EQ(getVersionString(), "1.7.4 Beta 5");

    char path[PATH_BUFFER_SIZE];
    std::string longPath(3000, 'x');
    // fixPath returns the source length, 3000, but copies at most PATH_BUFFER_SIZE - 1 characters
    // plus the terminator.
    EXPECT_EQ(fixPath(path, longPath.c_str()), 3000u);
    EXPECT_EQ(strlen(path), PATH_BUFFER_SIZE - 1);
    // ConvertPath returns the number of characters copied.
    EXPECT_EQ(ConvertPath(path, "/a/b"), 4u);
    EXPECT_STREQ(path, "/a/b");
}

TEST(Random, UniformIntegerCoversBothEnds) {
    // Indexed by the value itself, so slot 0 stays unused. 400 draws make it very unlikely that an
    // end value is never seen.
    bool seen[4] = {};
    for (int i = 0; i < 400; ++i) {
        int value = getUniformRandomNumber(1, 3);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 3);
        seen[value] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3]);
    // Equal bounds must return that bound.
    EXPECT_EQ(getUniformRandomNumber(7, 7), 7);
}

TEST(Clock, ElapsedMillisecondsIsMonotonic) {
    int64_t first = getElapsedMilliSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int64_t second = getElapsedMilliSeconds();
    // A 20 ms sleep must show at least 20 ms on the clock, so it never runs slow or backwards.
    EXPECT_GE(second - first, 20);
}

using Logging = HostTest;

TEST_F(Logging, LineHasTimePrefixAndMessage) {
    sLogMsg("Found %d Region Clips", 42);
    ASSERT_EQ(sim::Sim::get().log.size(), 1u);
    // Each line starts with HH:MM:SS and the plug-in name. The pattern only loosely bounds the
    // digits.
    EXPECT_TRUE(std::regex_match(sim::Sim::get().log[0].text,
                                 std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9] Quillon: Found 42 Region Clips")))
        << sim::Sim::get().log[0].text;
}

TEST_F(Logging, OverlongMessageIsCutAndKeepsItsNewline) {
    // Twice the buffer size forces truncation.
    std::string huge(2 * LOG_BUFFER_SIZE, 'x');
    sLogMsg("%s", huge.c_str());
    sLogMsg("next");
    const auto& log = sim::Sim::get().log;
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text.size() + 1, LOG_BUFFER_SIZE - 1);  // 999,999 characters with the newline
    // The next message still forms its own line, so the cut line was ended properly.
    EXPECT_EQ(log[1].text.substr(log[1].text.size() - 4), "next");
}

TEST_F(Logging, NumbersAreCLocaleTextsUnderACommaLocale) {
    const char* previous = setlocale(LC_ALL, nullptr);
    // The current locale is saved so it can be restored at the end.
    std::string saved = previous ? previous : "C";
    ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is missing: run ./quillon setup";
    char check[32];
    snprintf(check, sizeof check, "%.1f", 1.5);
    // Under de_DE, printf writes a comma as the decimal separator.
    ASSERT_STREQ(check, "1,5");  // the locale really is in force

    sLogMsg("%f %.3lf", 122.8, 0.25);
    // The log, formatC and parseDoubleC all use a point whatever the process locale. parseDoubleC
    // leaves end just after the parsed number.
    EXPECT_TRUE(logged("122.800000 0.250"));
    EXPECT_EQ(formatC("%.2f", 3.14159), "3.14");
    char* end = nullptr;
    EXPECT_DOUBLE_EQ(parseDoubleC("42.375 rest", &end), 42.375);
    EXPECT_STREQ(end, " rest");
    setlocale(LC_ALL, saved.c_str());
}

TEST_F(Logging, LinesFromOtherThreadsWaitForTheSimulatorThread) {
    // A line logged from another thread is queued, not written. It appears only once
    // writePendingLogLines runs, as the simulator thread would.
    std::thread worker([] { logMsg("from a worker"); });
    worker.join();
    EXPECT_FALSE(logged("from a worker"));
    writePendingLogLines();
    EXPECT_TRUE(logged("from a worker"));
}

using Paths = HostTest;

TEST_F(Paths, PluginFolderIsCutAfterThePluginsFolder) {
    char buffer[PATH_BUFFER_SIZE];
    // getPluginPath writes the folder into the buffer and returns true. makePluginFileName appends
    // a file name to that same folder.
    ASSERT_TRUE(getPluginPath(buffer));
    EXPECT_EQ(std::string(buffer), pluginFolder);
    EXPECT_EQ(makePluginFileName("Quillon.ini"), pluginFolder + "Quillon.ini");
    EXPECT_EQ(getSystemPathString(), simFolder);
}

// The simulator itself may live below folders whose names hold "plugins".
TEST_F(Paths, PluginFolderIsTheOneInsideTheLastPluginsFolder) {
    const struct {
        const char* library;
        const char* folder;
    } cases[] = {
        {"/home/pilot/plugins/X-Plane 12/Resources/plugins/Quillon/lin_x64/Quillon.xpl",
         "/home/pilot/plugins/X-Plane 12/Resources/plugins/Quillon/"},
        {"/srv/myplugins/X-Plane 12/Resources/plugins/Quillon/lin_x64/Quillon.xpl",
         "/srv/myplugins/X-Plane 12/Resources/plugins/Quillon/"},
        {"/plugins/sims/plugins/X-Plane 12/Resources/plugins/Quillon/64/lin.xpl",
         "/plugins/sims/plugins/X-Plane 12/Resources/plugins/Quillon/"},
        {"/opt/X-Plane 12/Resources/plugins/Quillon/lin_x64/Quillon.xpl", "/opt/X-Plane 12/Resources/plugins/Quillon/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        sim::Sim::get().pluginPath = c.library;
        char buffer[PATH_BUFFER_SIZE];
        ASSERT_TRUE(getPluginPath(buffer));
        EXPECT_EQ(std::string(buffer), c.folder);
        EXPECT_EQ(getPluginPathString(), c.folder);
    }
    // No folder of its own inside the plug-in folder.
    sim::Sim::get().pluginPath = "/home/pilot/plugins/X-Plane 12/Resources/plugins/Quillon.xpl";
    char buffer[PATH_BUFFER_SIZE];
    EXPECT_FALSE(getPluginPath(buffer));
    EXPECT_TRUE(logged("Unable to determine the plugin directory"));
}

TEST_F(Paths, UndeterminablePluginFolderIsLogged) {
    sim::Sim::get().pluginPath = "/opt/elsewhere/Quillon.xpl";
    char buffer[PATH_BUFFER_SIZE];
    EXPECT_FALSE(getPluginPath(buffer));
    // On failure the buffer holds the library path unchanged.
    EXPECT_EQ(std::string(buffer), "/opt/elsewhere/Quillon.xpl");
    EXPECT_TRUE(logged("Unable to determine the plugin directory"));
}

TEST_F(Paths, AircraftNameAndFolder) {
    sim::Sim::get().aircraftPath = "Aircraft/Laminar Research/Cessna 172 SP/Cessna_172SP.G1000.acf";
    // The name runs from the last slash to the first dot, so "Cessna_172SP.G1000.acf" gives
    // "Cessna_172SP". The folder is the simulator folder plus the relative path, including its
    // trailing slash.
    EXPECT_EQ(getAircraftName(), "Cessna_172SP");
    EXPECT_EQ(getAircraftPath(), simFolder + "Aircraft/Laminar Research/Cessna 172 SP/");
    EXPECT_TRUE(fileExists(pluginFolder));
    EXPECT_FALSE(fileExists(pluginFolder + "nothing.here"));
}

using Barrier = HostTest;

TEST_F(Barrier, ExceptionsAreLoggedAndRepeatedFailuresHaltThePlugin) {
    resetGuard();
    int halts = 0;
    setHaltHandler([&] { ++halts; });
    // Each of the first MAX_GUARDED_FAILURES - 1 failures returns the given fallback, -1.0f, and
    // does not halt.
    for (int i = 0; i < MAX_GUARDED_FAILURES - 1; ++i)
        EXPECT_EQ(guarded("flight loop", -1.0f, []() -> float { throw std::runtime_error("bad frame"); }), -1.0f);
    EXPECT_TRUE(logged("Error in flight loop: bad frame"));
    EXPECT_FALSE(isPluginHalted());
    // A thrown int counts as a failure too. It reaches the limit, halts the plug-in and calls the
    // halt handler exactly once.
    guardedVoid("command handler", [] { throw 42; });
    EXPECT_TRUE(logged("Error in command handler: unknown exception"));
    EXPECT_TRUE(isPluginHalted());
    EXPECT_EQ(halts, 1);
    // Once halted, only the stop sequence still runs.
    bool ran = false;
    guardedVoid("menu", [&] { ran = true; });
    EXPECT_FALSE(ran);
    // After the halt, guarded calls are skipped unless the third argument is true.
    guardedVoid("XPluginStop", [&] { ran = true; }, true);
    EXPECT_TRUE(ran);
    // The handler and guard are cleared so later tests start unhalted.
    setHaltHandler(nullptr);
    resetGuard();
}

// Lets `seconds` of plug-in time pass at once.
void passTime(double seconds) {
    // The clock is polled until the scaled elapsed time reaches the target, then the saved scale
    // is restored, so later readings run at the earlier rate.
    const double scale = getTimeScale();
    const int64_t start = getElapsedMilliSeconds();
    setTimeScale(seconds * 1000);
    while (getElapsedMilliSeconds() - start < seconds * 1000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    setTimeScale(scale);
}

TEST_F(Barrier, FailuresSpreadOverALongFlightDoNotHalt) {
    resetGuard();
    auto fail = [] { guardedVoid("flight loop", [] { throw std::runtime_error("bad frame"); }); };
    // Three rounds of one failure fewer than the limit, each followed by 61 seconds, never reach
    // the limit within a minute.
    for (int hour = 0; hour < 3; ++hour) {
        for (int i = 0; i < MAX_GUARDED_FAILURES - 1; ++i) fail();
        passTime(61);  // more than a minute
    }
    EXPECT_FALSE(isPluginHalted());
    // As many within one minute do.
    for (int i = 0; i < MAX_GUARDED_FAILURES - 1; ++i) fail();
    EXPECT_FALSE(isPluginHalted());
    // Thirty seconds later a further failure makes MAX_GUARDED_FAILURES within a single minute,
    // which halts.
    passTime(30);
    fail();
    EXPECT_TRUE(isPluginHalted());
    resetGuard();
}

}  // namespace
