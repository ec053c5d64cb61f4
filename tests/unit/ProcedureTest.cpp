// Procedures of a runway end from the airport's CIFP file, the waypoints
// resolved from them and the runway ends' ILS and localizers.
#include <set>

#include "ProcedureFixture.h"
#include "host/XplmNavigation.h"

namespace {

using Procedures = ProcedureTest;

// Gathers the keys of a runway end's procedures map into a sorted set, so a test can compare the
// whole set of kinds an end holds at once, whatever order the map keeps.
std::set<std::string> keysOf(const cRunway& end) {
    std::set<std::string> keys;
    for (const auto& entry : end.procedures) keys.insert(entry.first);
    return keys;
}

// A SID line for RW18B is added to each runway 18 parallel the airport has and to no other end: at
// KTRI it reaches 18L, 18C and 18R but not 36L, and at KTWO, which has no 18C, only 18L and 18R.
TEST_F(Procedures, BothParallelsTransitionReachesEveryParallelThatExists) {
    struct Case {
        const char* ident;
        std::initializer_list<const char*> ends;
        std::set<std::string> withSid;
    } cases[] = {
        {"KTRI", {"18L", "18C", "18R", "36L"}, {"18L", "18C", "18R"}},
        {"KTWO", {"18L", "18R", "36R"}, {"18L", "18R"}},
    };
    for (const auto& c : cases) {
        // Labels any failure inside the loop with the airport's ident, since both cases run in one
        // test.
        SCOPED_TRACE(c.ident);
        cAirport& airport = addAirport(c.ident, c.ends);
        writeCifp(c.ident, line("SID", "BLZZR6", "RW18B", "BLZZR", "VA"));
        airport.populateProcedures();
        std::set<std::string> withSid;
        for (const cRunway& end : airport.runways)
            if (end.procedures.count("SID_BLZZR6")) withSid.insert(end.number);
        EXPECT_EQ(withSid, c.withSid);
        // A read that found the file marks the airport as cached, which later readings rely on to
        // skip the file.
        EXPECT_TRUE(airport.proceduresCached);
    }
}

// The SID's legs for RW09 are VA, VM, DF to ABC and TF to BBB; ABC, the first named fix after the
// vectored legs, becomes the departure vector waypoint and is placed from the fixture's nav data.
// Runway 27 gets nothing because every line names RW09.
TEST_F(Procedures, FixAfterTheVectoredLegIsTheDepartureVectorWaypoint) {
    cAirport& airport = addAirport("KTST", {"09", "27"});
    writeCifp("KTST", line("SID", "LOGAN9", "RW09", "", "VA") + line("SID", "LOGAN9", "RW09", "", "VM") +
                          line("SID", "LOGAN9", "RW09", "ABC", "DF") + line("SID", "LOGAN9", "RW09", "BBB", "TF"));
    airport.populateProcedures();
    const cProcedure& sid = airport.findRunway("09")->procedures.at("SID_LOGAN9");
    EXPECT_EQ(sid.departureVectorWaypoint.name, "ABC");
    EXPECT_TRUE(sid.departureVectorWaypoint.resolved);
    EXPECT_NEAR(sid.departureVectorWaypoint.lat, 42.05, 1e-4);
    EXPECT_NEAR(sid.departureVectorWaypoint.lon, -71.05, 1e-4);
    EXPECT_FALSE(sid.initialTurnVectorDetected);
    EXPECT_FALSE(sid.finalWaypoint.resolved);
    EXPECT_TRUE(airport.findRunway("27")->procedures.empty());
}

// The STAR for ALL runways lists AAA, BBB and then KTST, the airport's own ident, so BBB is the
// final waypoint on each of the three ends; the later line for the BALLS transition, naming FAR,
// does not replace it.
TEST_F(Procedures, StarOfAllRunwaysEndsAtItsLastFixBeforeTheAirport) {
    cAirport& airport = addAirport("KTST", {"04R", "22L", "15"});
    writeCifp("KTST", line("STAR", "SSOXS5", "ALL", "AAA") + line("STAR", "SSOXS5", "ALL", "BBB") +
                          line("STAR", "SSOXS5", "ALL", "KTST") + line("STAR", "SSOXS5", "BALLS", "FAR"));
    airport.populateProcedures();
    for (const cRunway& end : airport.runways) {
        SCOPED_TRACE(end.number);
        const cProcedure& star = end.procedures.at("STAR_SSOXS5");
        EXPECT_EQ(star.finalWaypoint.name, "BBB");
        EXPECT_TRUE(star.finalWaypoint.resolved);
        EXPECT_NEAR(star.finalWaypoint.lat, 42.2, 1e-4);
        EXPECT_EQ(star.getSpeechText(), "SSOXS5 Arrival");
    }
}

// The simulator's searches are its own time on the frame: one per fix and runway end.
TEST_F(Procedures, EachFixIsSearchedOncePerRunwayEnd) {
    // Each fix line appears twice and a RW04R line repeats BBB, yet only three searches may be
    // counted.
    cAirport& airport = addAirport("KTST", {"04R", "22L", "15"});
    std::string lines;
    for (int repeat = 0; repeat < 2; ++repeat)
        lines += line("STAR", "SSOXS5", "ALL", "AAA") + line("STAR", "SSOXS5", "ALL", "BBB") +
                 line("STAR", "SSOXS5", "ALL", "KTST") + line("STAR", "SSOXS5", "RW04R", "BBB");
    writeCifp("KTST", lines);
    // Searching once before the count is taken keeps the database read out of the searches counted
    // below.
    XPLMFindNavAid(nullptr, "AAA", nullptr, nullptr, nullptr, xplm_Nav_Fix);  // reads the database
    const long before = sim::navAidSearches();
    airport.populateProcedures();
    // The difference counts only the searches made while the procedures were read.
    EXPECT_EQ(sim::navAidSearches() - before, 3);
    // The RW04R line naming BBB leaves runway 15's STAR with BBB as its final waypoint.
    EXPECT_EQ(airport.findRunway("15")->procedures.at("STAR_SSOXS5").finalWaypoint.name, "BBB");
}

TEST_F(Procedures, ApproachKindComesFromTheRouteTypeOfTheFinalApproachLines) {
    cAirport& airport = addAirport("KTST", {"04R", "22L", "15", "33"});
    writeCifp("KTST", approach("A", "I04R", "ABCDE") + approach("I", "I04R") + approach("Z", "I04R") +
                          approach("A", "R04RY", "AAA") + approach("R", "R04RY") + approach("R", "R04RZ") +
                          approach("X", "X22L") + approach("S", "S15") + approach("D", "VDM-A") +
                          approach("P", "P33-B") + approach("K", "K33") + approach("I", "I1") +
                          approach("Z", "R22L"));
    airport.populateProcedures();
    EXPECT_EQ(keysOf(*airport.findRunway("04R")), (std::set<std::string>{"APPROACH_ILS", "APPROACH_RNAV"}));
    EXPECT_EQ(keysOf(*airport.findRunway("22L")), std::set<std::string>{"APPROACH_LDA"});
    EXPECT_EQ(keysOf(*airport.findRunway("15")), std::set<std::string>{"APPROACH_VOR DME"});
    EXPECT_EQ(keysOf(*airport.findRunway("33")), std::set<std::string>{"APPROACH_GPS"});
}

TEST_F(Procedures, EveryRouteTypeLetterNamesItsApproachKind) {
    // Each route type letter paired with the kind name it must produce; nullptr marks a letter
    // that adds no approach. Several letters share a name: H and R give RNAV, D and S give VOR
    // DME, and M, W and Y give MLS.
    const std::pair<char, const char*> kinds[] = {
        {'B', "Back Course"}, {'D', "VOR DME"}, {'F', "FMS"},   {'G', "IGS"},       {'H', "RNAV"},
        {'I', "ILS"},         {'J', "GLS"},     {'L', "Localizer"}, {'M', "MLS"},   {'N', "NDB"},
        {'P', "GPS"},         {'Q', "NDB DME"}, {'R', "RNAV"},  {'S', "VOR DME"},   {'T', "TACAN"},
        {'U', "SDF"},         {'V', "VOR"},     {'W', "MLS"},   {'X', "LDA"},       {'Y', "MLS"},
        {'A', nullptr},       {'Z', nullptr},   {'C', nullptr}, {'E', nullptr},     {'1', nullptr},
    };
    cAirport& airport = addAirport("KTST", {"04R"});
    for (const auto& [letter, kind] : kinds) {
        SCOPED_TRACE(letter);
        cRunway& end = *airport.findRunway("04R");
        // Emptying the end before each letter lets every case see only the approach it added.
        end.procedures.clear();
        // The approach ident is the letter followed by the runway, such as I04R, and the letter is
        // also passed as the route type.
        airport.addApproach(std::string(1, letter) + "04R", std::string(1, letter));
        if (!kind) {
            EXPECT_TRUE(end.procedures.empty());
            continue;
        }
        ASSERT_EQ(end.procedures.size(), 1u);
        const cProcedure& approach = end.procedures.begin()->second;
        EXPECT_EQ(approach.m_Name, kind);
        EXPECT_EQ(approach.m_type, APPROACH);
        // Only B, I, L, M, W and Y are expected to support vectors.
        EXPECT_EQ(approach.supportsVectors(), letter == 'B' || letter == 'I' || letter == 'L' || letter == 'M' ||
                                                  letter == 'W' || letter == 'Y');
        // The spoken text is the kind followed by " Approach", so 'S' is spoken as "VOR DME
        // Approach".
        EXPECT_EQ(approach.getSpeechText(), std::string(kind) + " Approach");
    }
}

// PRDAT and RWY records, lines with too few fields, a line over 6000 characters, lines holding a
// control byte or a byte 0xFF, blank and semicolon lines, a bare NUL and short APPCH lines add no
// procedures.
TEST_F(Procedures, DamagedAndUnusedLinesAddNothing) {
    cAirport& airport = addAirport("KTST", {"04R", "22L"});
    const std::string overlong = "SID:010,5,LONG1,RW04R,ABC,K6," + std::string(6000, 'X') + ",VM\n";
    writeCifp("KTST", std::string("PRDAT:SOMETHING,1,2,3\nRWY:RW04R,     ,012000;N42000000,W071000000\n") +
                          "SID:010,5,SHORT1\n" + "SID:010,5,SHORT2,R\n" + overlong +
                          "SID:010,5,BIN\x01ARY,RW04R,ABC,K6,P,C,E,,,VA\n" + "STAR\xff:010,5,HIGH1,RW04R,ABC\n" +
                          "\n;SID:010,5,COMMENT1,RW04R,ABC\n,,,,,,\n" + std::string(1, '\0') + "\n" +
                          line("STAR", "BLANK1", "RW04R", "     ") + "APPCH:010,I,I0\nAPPCH:010\n" +
                          line("SID", "GOOD1", "RW22L", "AAA"));
    airport.populateProcedures();
    // A fix field of spaces still adds the STAR, with an empty final waypoint name.
    EXPECT_TRUE(airport.findRunway("04R")->procedures.count("STAR_BLANK1"));
    EXPECT_EQ(airport.findRunway("04R")->procedures.at("STAR_BLANK1").finalWaypoint.name, "");
    EXPECT_EQ(keysOf(*airport.findRunway("04R")), std::set<std::string>{"STAR_BLANK1"});
    EXPECT_EQ(keysOf(*airport.findRunway("22L")), std::set<std::string>{"SID_GOOD1"});
}

TEST_F(Procedures, SecondReadingKeepsTheApproachSelectionAndClearsTheSid) {
    cAirport& airport = addAirport("KTST", {"04R", "22L"});
    writeCifp("KTST", line("SID", "CHSLY6", "RW04R", "AAA") + approach("I", "I04R"));
    airport.populateProcedures();
    cRunway& end = *airport.findRunway("04R");
    // Selecting the SID and the ILS and choosing runway 04R makes the SID the airport's selected
    // procedure.
    end.procedures.at("SID_CHSLY6").selected = true;
    end.procedures.at("APPROACH_ILS").selected = true;
    airport.m_SelectedRunway = "04R";
    cProcedure chosen;
    ASSERT_TRUE(airport.getSelectedProcedure(chosen));
    EXPECT_EQ(chosen.m_Name, "CHSLY6");
    // The new file is written only to show it goes unread, because the airport is already cached.
    writeCifp("KTST", line("SID", "OTHER1", "RW04R", "AAA"));  // a cached airport does not read again
    // Reading again clears the SID's selection but keeps the approach's, and adds nothing from the
    // new file.
    airport.populateProcedures();
    EXPECT_FALSE(end.procedures.at("SID_CHSLY6").selected);
    EXPECT_FALSE(end.procedures.count("SID_OTHER1"));
    EXPECT_FALSE(airport.getSelectedProcedure(chosen));
    ASSERT_TRUE(airport.getSelectedApproach(chosen));
    EXPECT_EQ(chosen.m_Name, "ILS");
    EXPECT_EQ(end.getSelectedApproach(), &end.procedures.at("APPROACH_ILS"));
    // Passing true clears the approach selection as well.
    end.clearProcedureSelections(true);
    EXPECT_EQ(end.getSelectedApproach(), nullptr);
    // 09 is not a runway here, so no selected approach can be found for it.
    airport.m_SelectedRunway = "09";
    EXPECT_FALSE(airport.getSelectedApproach(chosen));
}

// With no CIFP file the warning names the default data path, and the airport stays uncached so the
// next call reads again.
TEST_F(Procedures, MissingFileIsLoggedAndTriedAgainNextTime) {
    cAirport& airport = addAirport("KTST", {"04R"});
    airport.populateProcedures();
    EXPECT_TRUE(logged("WARNING: Unable to find " + simFolder + "Resources/default data/CIFP/KTST.dat"));
    EXPECT_FALSE(airport.proceduresCached);
    writeCifp("KTST", line("SID", "LATE1", "RW04R", "AAA"));
    airport.populateProcedures();
    EXPECT_TRUE(airport.findRunway("04R")->procedures.count("SID_LATE1"));
}

// A file under Custom Data/CIFP/ is read in place of the default one: OLD1 is not merged in.
TEST_F(Procedures, CustomDataReplacesTheDefaultFile) {
    cAirport& airport = addAirport("KTST", {"04R"});
    writeCifp("KTST", line("SID", "OLD1", "RW04R", "AAA"));
    writeCifp("KTST", line("SID", "NEW1", "RW04R", "AAA"), "Custom Data/CIFP/");
    airport.populateProcedures();
    EXPECT_EQ(keysOf(*airport.findRunway("04R")), std::set<std::string>{"SID_NEW1"});
}

// Aliases are keyed by airport ident and procedure name, so the KXXX entry does not apply to
// KTST's LOGAN9, which is spoken by its own name followed by " Departure".
TEST_F(Procedures, SpokenNameUsesTheAliasOfTheAirportsProcedure) {
    writeFile(pluginFolder + "Aliases.txt", "KTST_CHSLY6 Chasly Six\nKXXX_LOGAN9 Not Here\n");
    ATCManager::getInstance();
    cAirport& airport = addAirport("KTST", {"04R"});
    writeCifp("KTST", line("SID", "CHSLY6", "RW04R", "AAA") + line("SID", "LOGAN9", "RW04R", "AAA"));
    airport.populateProcedures();
    const auto& procedures = airport.findRunway("04R")->procedures;
    EXPECT_EQ(procedures.at("SID_CHSLY6").alias, "Chasly Six");
    EXPECT_EQ(procedures.at("SID_CHSLY6").getSpeechText(), "Chasly Six Departure");
    EXPECT_EQ(procedures.at("SID_LOGAN9").alias, "");
    EXPECT_EQ(procedures.at("SID_LOGAN9").getSpeechText(), "LOGAN9 Departure");
}

// A fix is taken first, then a navaid no more than a hundred miles from the given position. FAR
// lies near 45.5, over three degrees of latitude from 42, and stays unresolved. The name is kept
// whether or not it resolves.
TEST_F(Procedures, WaypointIsAFixElseANavaidWithinAHundredMiles) {
    struct Case {
        const char* ident;
        bool resolved;
        float lat;
    } cases[] = {{"AAA", true, 42.1f}, {"VVV", true, 42.3f}, {"FAR", false, 45.5f}, {"NONE", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ident);
        Waypoint waypoint;
        waypoint.resolve(c.ident, 42, -71);
        EXPECT_EQ(waypoint.name, c.ident);
        EXPECT_EQ(waypoint.resolved, c.resolved);
        // A latitude of 0 marks a case with no position to check.
        if (c.lat != 0) {
            EXPECT_NEAR(waypoint.lat, c.lat, 1e-4);
        }
    }
    // Resolving an empty name after a resolved one clears both the name and the resolved flag.
    Waypoint waypoint;
    waypoint.resolve("AAA", 42, -71);
    waypoint.resolve("", 42, -71);
    EXPECT_FALSE(waypoint.resolved);
    EXPECT_EQ(waypoint.name, "");
}

TEST_F(Procedures, RunwayEndsFindTheirIlsOrLocalizer) {
    cAirport& airport = addAirport("KTST", {"04R", "22L", "15"});
    // The stale localizer ID on runway 15 shows that the search overwrites an end that has no
    // localizer.
    airport.findRunway("15")->navAid.localizerID = "STALE";
    airport.findNavAids();
    const NavAid& ils = airport.findRunway("04R")->navAid;
    // Runway 04R gets its ILS with ident, frequency, name and a heading of 40, and 22L finds its
    // localizer ILOC.
    EXPECT_EQ(ils.localizerID, "ITST");
    EXPECT_EQ(ils.localizerFreq, 11030);
    EXPECT_EQ(ils.localizerName, "KTST 04R ILS-cat-I");
    EXPECT_FLOAT_EQ(ils.heading, 40);
    EXPECT_EQ(airport.findRunway("22L")->navAid.localizerID, "ILOC");
    // Runway 15 finds nothing, so its ID is emptied and its frequency set to 0.
    EXPECT_EQ(airport.findRunway("15")->navAid.localizerID, "");
    EXPECT_EQ(airport.findRunway("15")->navAid.localizerFreq, 0);
}

}  // namespace
