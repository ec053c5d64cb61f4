// The spoken vocabulary of the radio calls: the speller, numbers, names,
// call signs, altitudes, weather, greetings and positions.
#include <cmath>

#include "PhraseFixture.h"
#include "atc/TcasAircraft.h"
#include "common/Common.h"

namespace {

using Vocabulary = PhraseTest;

// Each character becomes a phonetic word and a space: '.' is Decimal, '/' is Slant, and letters in
// either case are read. Blanks, hyphens, underscores and '!' say nothing. skipFirst drops the
// first character, so N123AB loses its N and "X" gives nothing.
TEST_F(Vocabulary, SpellerWordsAndCut) {
    struct Case {
        std::string source;
        bool skipFirst;
        std::string spoken;
    } cases[] = {
        {"Ab.1/9z", false, "Alpha Bravo Decimal One Slant Niner Zulu "},
        {"N123AB", true, "One Two Three Alpha Bravo "},
        {"N123AB", false, "November One Two Three Alpha Bravo "},
        {"C-GABC", true, "Golf Alpha Bravo Charlie "},  // the hyphen says nothing
        {"a b_c!", false, "Alpha Bravo Charlie "},
        {"0123456789", false, "Zero One Two Three Four Five Six Seven Eight Niner "},
        {"defghijklmnopqrstuvwxy", false,
         "Delta Echo Foxtrot Golf Hotel India Juliet Kilo Lima Mike November Oscar Papa Quebec Romeo Sierra "
         "Tango Uniform Victor Whiskey Xray Yankee "},
        {"", false, ""},
        {"", true, ""},
        {"X", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Transmission::phonetic(c.source, c.skipFirst), c.spoken);
    }
    // A run of 2500 letters is cut, and only 1999 Echoes come out.
    std::string expected;
    for (int i = 0; i < 1999; ++i) expected += "Echo ";
    EXPECT_EQ(Transmission::phonetic(std::string(2500, 'e'), false), expected);
    // The number form spells each digit of the absolute value: 0 is Zero and -12 is One Two.
    EXPECT_EQ(Transmission::phonetic(7500), "Seven Five Zero Zero ");
    EXPECT_EQ(Transmission::phonetic(0), "Zero ");
    EXPECT_EQ(Transmission::phonetic(-12), "One Two ");
}

TEST_F(Vocabulary, HeadingsRunwaysAndFrequencies) {
    struct Heading {
        int heading;
        const char* spoken;
    } headings[] = {{0, "Three Six Zero "}, {5, "Zero Zero Five "}, {90, "Zero Niner Zero "}, {360, "Three Six Zero "}};
    // Headings are said as three digits, with 0 said as 360.
    for (const auto& c : headings) EXPECT_EQ(Transmission::headingText(c.heading), c.spoken) << c.heading;

    // A single-digit runway gets a leading zero. A trailing L, R or C in either case becomes Left,
    // Right or Center after two spaces, and any other letter is spelled.
    struct Runway {
        const char* name;
        const char* spoken;
    } runways[] = {
        {"36", "Three Six "},          {"4", "Zero Four "},           {"04L", "Zero Four  Left"},
        {"9l", "Zero Niner  Left"},    {"22R", "Two Two  Right"},     {"18C", "One Eight  Center"},
        {"H1", "Hotel One "},          {"27X", "Two Seven Xray "},    {"09/", "Zero Niner Slant "},
        {"", ""},
    };
    for (const auto& c : runways) EXPECT_EQ(Transmission::runwayText(c.name), c.spoken) << c.name;

    // Frequencies in kHz are said as the first three digits, Decimal, then the rest with trailing
    // zeros dropped. At least one digit is kept, so 133000 says Zero, 118010 says Zero One and
    // 121725 keeps all three.
    struct Frequency {
        int kHz;
        const char* spoken;
    } frequencies[] = {
        {118700, "One One Eight Decimal Seven "},
        {133000, "One Three Three Decimal Zero "},
        {120000, "One Two Zero Decimal Zero "},
        {121725, "One Two One Decimal Seven Two Five "},
        {118025, "One One Eight Decimal Zero Two Five "},  // 8.33 kHz channels keep all three decimals
        {118005, "One One Eight Decimal Zero Zero Five "},
        {118010, "One One Eight Decimal Zero One "},
        {122950, "One Two Two Decimal Niner Five "},
    };
    for (const auto& c : frequencies) {
        EXPECT_EQ(Transmission::getFrequency(c.kHz), c.spoken) << c.kHz;
        // The cFrequency overload must say the same as the plain kHz one.
        EXPECT_EQ(Transmission::getFrequency(cFrequency(c.kHz, "Twr", "TWR")), c.spoken) << c.kHz;
    }
}

// Private tails lose their first character, so C-GABC is Golf Alpha Bravo Charlie, and the airline
// type is added on a first call only. Commercial flights always say airline then tail, and heavy
// is appended to either kind.
TEST_F(Vocabulary, CallSignsPrivateCommercialHeavyAndFirstCalls) {
    struct Case {
        const char* airline;
        const char* tail;
        bool commercial, heavy, firstCall;
        const char* spoken;
    } cases[] = {
        {"Cessna", "N123AB", false, false, false, "One Two Three Alpha Bravo  "},
        {"Cessna", "N123AB", false, false, true, "Cessna One Two Three Alpha Bravo  "},
        {"Piper", "C-GABC", false, false, false, "Golf Alpha Bravo Charlie  "},
        {"Delta", "123", true, false, false, "Delta One Two Three  "},
        {"Delta", "123", true, false, true, "Delta One Two Three  "},
        {"Speedbird", "2", true, true, false, "Speedbird Two  heavy "},
        {"Boeing", "N747", false, true, false, "Seven Four Seven  heavy "},
        {"Cessna", "", false, false, true, "Cessna  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.airline) + " " + c.tail + (c.firstCall ? " first" : ""));
        plan().airline_type = c.airline;
        plan().flight_tailnumber = c.tail;
        plan().m_Commercial = c.commercial;
        plan().heavy = c.heavy;
        EXPECT_EQ(Transmission::getCallSign(c.firstCall), c.spoken);
    }
}

// Altitudes are rounded to the nearest hundred, so 4449 gives 4400 and 9950 gives ten thousand.
// Below 10000 they are plain digits, up to the transition they are thousands plus any hundreds,
// and from the transition up they are a flight level. So 17949 is One Seven thousand 900 and 17950
// is Flight Level One Eight Zero.
TEST_F(Vocabulary, AltitudesAroundTheTransitionAltitude) {
    struct Case {
        float altitude;
        uint32_t transition;
        const char* spoken;
    } cases[] = {
        {4500, 18000, "4500"},
        {4449, 18000, "4400"},
        {9949, 18000, "9900"},
        {9950, 18000, "One Zero  thousand "},
        {10000, 18000, "One Zero  thousand "},
        {12500, 18000, "One Two  thousand 500"},
        {17900, 18000, "One Seven  thousand 900"},
        {17949, 18000, "One Seven  thousand 900"},
        {17950, 18000, "Flight Level One Eight Zero "},
        {18000, 18000, "Flight Level One Eight Zero "},
        {35000, 18000, "Flight Level Three Five Zero "},
        {6000, 6000, "Flight Level Six Zero "},
        {5900, 6050, "5900"},
        {6000, 6050, "Flight Level Six Zero "},  // the transition altitude counts in whole hundreds
        {0, 18000, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.altitude);
        plan().originTransitionAltitude = c.transition;
        EXPECT_EQ(Transmission::getAltitudeText(c.altitude, false), c.spoken);
    }
    plan().originTransitionAltitude = 18000;
    // With true, the altimeter reading is used and the argument ignored: the 35000 passed is
    // replaced by the 4480 shown, rounded to 4500.
    altimeter(4480);
    EXPECT_EQ(Transmission::getAltitudeText(35000, true), "4500");
    altimeter(23010);
    EXPECT_EQ(Transmission::getAltitudeText(0, true), "Flight Level Two Three Zero ");
}

// Nothing is said within 100 ft of the cleared 5000: 4900 and 5100 are quiet, 4899 is not. Nothing
// is said for plain VFR or with reportClimbDescend off either.
TEST_F(Vocabulary, ClimbTextAgainstTheClearedAltitude) {
    struct Case {
        PlanType type;
        bool report;
        float altimeter;
        const char* spoken;
    } cases[] = {
        {IFR, true, 3000, ", climbing to 5000"},
        {IFR, true, 7000, ", descending to 5000"},
        {IFR, true, 4900, ""},
        {IFR, true, 5100, ""},
        {IFR, true, 4899, ", climbing to 5000"},
        {VFR_WITH_FLIGHT_FOLLOWING, true, 3000, ", climbing to 5000"},
        {VFR, true, 3000, ""},
        {IFR, false, 3000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.altimeter);
        plan().type = c.type;
        plan().clearedToAltitude = 5000;
        gSettings.reportClimbDescend = c.report;
        altimeter(c.altimeter);
        EXPECT_EQ(Transmission::getClimbAltitudeText(), c.spoken);
    }
}

// Pascals become inches of mercury cut to two decimals, not rounded, so 101321 (29.9188) says Two
// Niner Niner One. In hectopascals the value is rounded: 102760 gives One Zero Two Eight, and
// 99500 gives only three digits.
TEST_F(Vocabulary, AltimeterInInchesAndHectopascals) {
    struct Case {
        const char* pascals;
        bool hpa;
        const char* spoken;
    } cases[] = {
        {"101325", false, "Altimeter Two Niner Niner Two "},
        {"100986.347", false, "Altimeter Two Niner Eight Two "},  // 29.82 inHg, held as 29.8199997
        {"101321", false, "Altimeter Two Niner Niner One "},     // 29.9188 inHg: truncated
        {"101300", false, "Altimeter Two Niner Niner One "},
        {"100914", false, "Altimeter Two Niner Seven Niner "},
        {"101325", true, "Q-N-H One Zero One Three "},
        {"99500", true, "Q-N-H Niner Niner Five "},
        {"102760", true, "Q-N-H One Zero Two Eight "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pascals);
        set("sim/weather/region/sealevel_pressure_pas", c.pascals);
        set("sim/physics/metric_press", c.hpa ? "1" : "0");
        EXPECT_EQ(Transmission::getAltimeterText(), c.spoken);
    }
}

TEST_F(Vocabulary, SquawkAtisAndPushBack) {
    // The squawk is spelled digit by digit.
    plan().m_SquakCode = 4271;
    EXPECT_EQ(Transmission::getSquakText(), "Four Two Seven One ");
    struct Atis {
        int index;
        const char* spoken;
    } letters[] = {{0, "Alpha "}, {7, "Hotel "}, {25, "Zulu "}, {26, ""}, {-1, ""}};
    // ATIS indexes 0 to 25 map to Alpha through Zulu. 26 and -1 say nothing, and 26 leaves the log
    // line checked below.
    for (const auto& c : letters) {
        plan().currentATIS = c.index;
        EXPECT_EQ(Transmission::getCurrentAtis(), c.spoken) << c.index;
    }
    EXPECT_TRUE(logged("ATIS letter number 26 is out of range; no information letter spoken"));

    struct PushBack {
        bool pushBack, engineStart;
        const char* spoken;
    } pushBacks[] = {{true, true, "push back and engine start"},
                     {true, false, "push back"},
                     {false, true, "engine start"},
                     {false, false, ""}};
    // Push back and engine start are said alone or joined with "and", and nothing is said when
    // neither is set.
    for (const auto& c : pushBacks) {
        FlightPlan flight;
        flight.pushBack = c.pushBack;
        flight.engineStart = c.engineStart;
        EXPECT_EQ(Transmission::getPushBackText(flight), c.spoken);
    }
}

// Under 4 knots the wind is light and variable whatever the gust. Otherwise the direction is cut
// down to tens, 4 giving 360 and 359 giving 350. A gust of 8 is said as speed plus gust, 15 + 8 =
// 23, while a gust of 5 is left out.
TEST_F(Vocabulary, WindLightDirectionAndGusts) {
    struct Case {
        float direction, speed, gust;
        const char* spoken;
    } cases[] = {
        {270, 3, 0, " Wind is light and variable "},
        {270, 3.9f, 10, " Wind is light and variable "},
        {4, 12, 0, " Wind is Three Six Zero at One Two "},
        {359, 12, 0, " Wind is Three Five Zero at One Two "},
        {95, 4, 0, " Wind is Zero Niner Zero at Four "},
        {240, 15, 5, " Wind is Two Four Zero at One Five "},
        {240, 15, 8, " Wind is Two Four Zero at One Five  gusting to Two Three "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        windAtAircraft(c.direction, c.speed, c.gust);
        EXPECT_EQ(Transmission::buildWind(0, true), c.spoken);
    }
}

// Bearings are taken to the nearest whole degree, then placed in 30-degree hours centred on each
// hour. So 14.4 stays Twelve, 14.5 rounds to 15 and says One, 44 is One and 45 is Two. Bearings
// outside 0 to 360 wrap, -16 acting as 344 and 765 as 45.
TEST_F(Vocabulary, ClockAndCompassWordsAtTheirBoundaries) {
    struct Clock {
        double bearing;
        const char* spoken;
    } clocks[] = {
        {0, "Twelve O'Clock"},   {14, "Twelve O'Clock"},    {14.4, "Twelve O'Clock"}, {14.5, "One O'Clock"},
        {15, "One O'Clock"},     {44, "One O'Clock"},       {45, "Two O'Clock"},      {75, "Three O'Clock"},
        {104, "Three O'Clock"},  {105, "Four O'Clock"},     {135, "Five O'Clock"},    {165, "Six O'Clock"},
        {195, "Seven O'Clock"},  {225, "Eight O'Clock"},    {255, "Nine O'Clock"},    {285, "Ten O'Clock"},
        {315, "Eleven O'Clock"}, {344, "Eleven O'Clock"},   {345, "Twelve O'Clock"},  {359.6, "Twelve O'Clock"},
        {-15, "Twelve O'Clock"}, {-16, "Eleven O'Clock"},   {765, "Two O'Clock"},     {-1e12, "Three O'Clock"},
        {std::nan(""), "Twelve O'Clock"},  // a broken bearing still gives a word
    };
    for (const auto& c : clocks) EXPECT_EQ(Transmission::getClockText(c.bearing), c.spoken) << c.bearing;

    // Courses get the magnetic variation added before falling into eight 45-degree sectors: 30
    // with -20 and 350 with 20 both give 10, which is North. 22.5 already says North East, while
    // 67.5 and 112.5 still belong to the sector below them.
    struct Compass {
        double course;
        const char* variation;
        const char* spoken;
    } courses[] = {
        {22.4, "0", "North bound"},       {22.5, "0", "North East bound"}, {67.5, "0", "North East bound"},
        {67.6, "0", "East bound"},        {112.5, "0", "East bound"},       {157.5, "0", "South East bound"},
        {202.5, "0", "South bound"},      {247.5, "0", "South West bound"}, {292.5, "0", "West bound"},
        {337.5, "0", "North West bound"}, {337.6, "0", "North bound"},      {30, "-20", "North bound"},
        {350, "20", "North bound"},       {80, "-15", "North East bound"},
    };
    for (const auto& c : courses) {
        SCOPED_TRACE(c.course);
        set("sim/flightmodel/position/magnetic_variation", c.variation);
        EXPECT_EQ(Transmission::getDirectionText(c.course), c.spoken);
    }
}

// Seeds of the one generator, found by trying: seed 1 draws 0 then 1, seed 2
// draws 0 then 0, seed 3 draws 1 first.
TEST_F(Vocabulary, GreetingsByLocalHourWithTheDrawsFixed) {
    struct Case {
        int hour;
        uint32_t seed;
        const char* hello;
        const char* goodbye;
    } cases[] = {
        {0, 1, "", ""},
        {1, 1, ", good morning,", ", have a good morning"},
        {1, 2, ", good morning,", ", have a great day"},
        {11, 1, ", good morning,", ", have a good morning"},
        {11, 2, ", good morning,", ", have a great day"},
        {12, 1, ", good afternoon,", ", have a good afternoon"},
        {16, 2, ", good afternoon,", ", have a good afternoon"},
        {17, 1, ", good evening,", ", have a good evening"},
        {23, 2, ", good evening,", ", have a good evening"},
        {11, 3, "", ""},
        {17, 3, "", ""},
    };
    // Hour 0 gives no greeting; hours 1 to 11 are morning, 12 to 16 afternoon and 17 to 23
    // evening. A first draw of 1 (seed 3) says nothing. In the morning the second draw picks the
    // goodbye: 1 for good morning, 0 for a great day.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + " seed " + std::to_string(c.seed));
        localHour(c.hour);
        setRandomSeed(c.seed);
        EXPECT_EQ(Transmission::getRandomHello(), c.hello);
        // Reseeded so the goodbye draws what the hello drew.
        setRandomSeed(c.seed);
        EXPECT_EQ(Transmission::getRandomGoodbye(), c.goodbye);
    }
}

TEST_F(Vocabulary, BearingsAndPositionsOfAnAirport) {
    cAirport& field = addAirport("KTST", {"04R"});  // at 42 N 71 W
    struct Case {
        double latitude, longitude;
        float heading;
        const char* variation;
        int miles;
        const char* clock;
        const char* compass;
    } cases[] = {
        {42.2, -71.0, 0, "0", 12, "Six O'Clock", "North"},           // 12 NM north, heading north
        {42.2, -71.0, 180, "0", 12, "Twelve O'Clock", "North"},
        {41.9, -71.0, 90, "0", 6, "Nine O'Clock", "South"},
        {42.0, -71.2, 0, "0", 9, "Three O'Clock", "West"},
        {42.1, -71.12, 0, "0", 8, "Five O'Clock", "North West"},
        {42.2, -71.0, 0, "-30", 12, "Five O'Clock", "North West"},   // the airport lies 150 degrees magnetic
    };
    // The clock word is relative to the magnetic heading, and the compass word tells where the
    // aircraft lies from the airport. 12 NM north with heading 0 puts the airport at Six O'Clock,
    // and heading 180 puts it at Twelve. Variation is added, so with -30 the aircraft lies at 330,
    // North West.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.latitude) + " " + std::to_string(c.longitude));
        aircraftAt(c.latitude, c.longitude);
        set("sim/flightmodel/position/mag_psi", formatC("%.1f", c.heading));
        set("sim/flightmodel/position/magnetic_variation", c.variation);
        // Both strings start as "stale" so each call is seen to overwrite them.
        std::string clock = "stale", compass = "stale";
        // Both getters return the distance in whole miles as well as filling in the word.
        EXPECT_EQ(Transmission::getBearingClockText(&field, clock), c.miles);
        EXPECT_EQ(clock, c.clock);
        EXPECT_EQ(Transmission::getBearingText(&field, compass, nullptr), c.miles);
        EXPECT_EQ(compass, c.compass);
        // With true the compass word is left off, leaving the miles and a trailing space.
        EXPECT_EQ(Transmission::getPositionText(&field, false, nullptr), std::to_string(c.miles) + " miles " + c.compass);
        EXPECT_EQ(Transmission::getPositionText(&field, true, nullptr), std::to_string(c.miles) + " miles ");
    }
    // From a given point rather than the aircraft.
    set("sim/flightmodel/position/magnetic_variation", "0");
    // Measured from this point instead of the aircraft.
    const GeoPoint southWest{41.8, -71.27};
    EXPECT_EQ(Transmission::getPositionText(&field, false, &southWest), "17 miles South West");
    // No airport: nothing to measure, nothing said.
    std::string clock = "stale";
    // A null airport returns 0 and empties the word, and the position text is "0 miles ".
    EXPECT_EQ(Transmission::getBearingClockText(nullptr, clock), 0);
    EXPECT_EQ(clock, "");
    EXPECT_EQ(Transmission::getPositionText(nullptr, false, nullptr), "0 miles ");
}

TEST_F(Vocabulary, TrafficAdvisoryWithoutAType) {
    // Distance and altitude are in metres: 2000 m is said as 1 mile, and 10668 m is said as Flight
    // Level Three Five Zero. The true track of 225 says South West bound, and the ICAO type is set
    // but never spoken.
    TcasAircraft traffic;
    traffic.relativeBearing = 95;
    traffic.relativeDistance = 9260;  // 5 NM
    traffic.altitude = 1524;          // 5,000 ft
    traffic.hpathTrue = 225;
    traffic.icaoType = "B738";
    EXPECT_EQ(Transmission::getTrafficText(traffic), "Traffic, Three O'Clock, 5000, 5 miles , South West bound");
    traffic.altitude = 10668;  // 35,000 ft
    traffic.relativeBearing = -30;
    traffic.relativeDistance = 2000;
    EXPECT_EQ(Transmission::getTrafficText(traffic),
              "Traffic, Eleven O'Clock, Flight Level Three Five Zero , 1 miles , South West bound");
}

}  // namespace
