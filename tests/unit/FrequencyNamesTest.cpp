// Controller names as spoken from the scenery's frequency names, the nearest
// radar facility, and the alias list kept in Aliases.txt.
#include "ProcedureFixture.h"
#include "Settings.h"
#include "nav/Facility.h"

namespace {

class FrequencyNames : public ProcedureTest {
protected:
    void SetUp() override {
        ProcedureTest::SetUp();
        gSettings = Settings();
    }
    void TearDown() override {
        // Settings are reset on both sides so a case's scenery-name setting cannot leak into other
        // tests.
        gSettings = Settings();
        ProcedureTest::TearDown();
    }
};

// Names as the demo world's apt.dat gives them.
TEST_F(FrequencyNames, SceneryNamesLoseTheirPositionWords) {
    // Position words such as APP, DEP, APCH, CNTR, ARTCC, CONTROL, Director, Arrival and TWR are
    // dropped and the rest is upper-cased. Approach or Departure is then added by preferDeparture
    // alone, so MANCHESTER DEP without it becomes Approach. Radar stays without a suffix, Center
    // stays when Departure is preferred, and a name made only of a position word leaves just a
    // space before the suffix.
    struct Case {
        const char* name;
        bool preferDeparture;
        const char* spoken;
    } cases[] = {
        {"BOSTON APP", false, "BOSTON Approach"},
        {"BOSTON DEP", true, "BOSTON Departure"},
        {"BOSTON APP/DEP", false, "BOSTON Approach"},
        {"PROVIDENCE APP/DEP", true, "PROVIDENCE Departure"},
        {"CAPE APP", false, "CAPE Approach"},
        {"MANCHESTER DEP", false, "MANCHESTER Approach"},
        {"Boston Approach", false, "BOSTON Approach"},
        {"Boston Approach", true, "BOSTON Departure"},
        {"NEW YORK APP/DEP", false, "NEW YORK Approach"},
        {"POTOMAC APCH", false, "POTOMAC Approach"},
        {"Boston Radar", false, "BOSTON RADAR"},
        {"BOSTON CNTR", false, "BOSTON Approach"},
        {"Boston ARTCC", false, "BOSTON Approach"},
        {"Boston Center", true, "BOSTON CENTER Departure"},
        {"NY Director", false, "NY Approach"},
        {"BOSTON CONTROL", false, "BOSTON Approach"},
        {"Logan Arrival", false, "LOGAN Approach"},
        {"DEP", true, " Departure"},
        {"APP/DEP", false, " Approach"},
        {"TWR", false, " Approach"},
        {"GCA", false, "GCA Approach"},
        {"", true, " Departure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ATCManager::fixName(c.name, c.preferDeparture), c.spoken);
    }
    // A 300 character name is cut to 200 characters before the suffix.
    EXPECT_EQ(ATCManager::fixName(std::string(300, 'A') + " APP", false), std::string(200, 'A') + " Approach");
}

TEST_F(FrequencyNames, SpokenNameByTypeSettingAndPhase) {
    ATCManager* manager = ATCManager::getInstance();
    manager->m_OriginName = "Logan";
    manager->m_DestinationName = "Providence";
    // Tower and ground take the origin's name up to departure and the destination's on approach
    // and landing, whatever the setting. Other kinds give the scenery name only when the setting
    // is on. With scenery names, an approach frequency in the departure phase is spoken as
    // Departure, and without them the type word is used as it stands. Unicom keeps its word and
    // ATIS has no spoken name.
    struct Case {
        cFrequency frequency;
        bool sceneryNames;
        ATCManager::FlightPhase phase;
        const char* spoken;
    } cases[] = {
        {{13345, "Ctr", "Boston Center"}, true, ATCManager::ENROUTE, "Boston Center"},
        {{13345, "Ctr", "Boston Center"}, false, ATCManager::ENROUTE, "Center"},
        {{12720, "App", "BOSTON APP"}, true, ATCManager::DEPARTURE, "BOSTON Departure"},
        {{12720, "App", "BOSTON APP"}, false, ATCManager::DEPARTURE, "Approach"},
        {{13300, "Dep", "BOSTON DEP"}, false, ATCManager::DEPARTURE, "Departure"},
        {{13222, "Twr", "BOSTON TWR"}, true, ATCManager::REQUEST_TAXI, "Logan Tower"},
        {{13222, "Twr", "BOSTON TWR"}, false, ATCManager::DEPARTURE, "Logan Tower"},
        {{13222, "Twr", "BOSTON TWR"}, false, ATCManager::APPROACH, "Providence Tower"},
        {{12190, "Gnd", "BOSTON GND"}, false, ATCManager::LAND, "Providence Ground"},
        {{12290, "Unicom", "CTAF"}, true, ATCManager::LAND, "Unicom"},
        {{13500, "Atis", "ATIS"}, true, ATCManager::LAND, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency.name + " " + c.frequency.type);
        gSettings.useSceneryFrequencyNames = c.sceneryNames;
        manager->m_Phase = c.phase;
        EXPECT_EQ(manager->getFrequencyName(c.frequency, true), c.spoken);
    }
}

TEST_F(FrequencyNames, NearestRadarFacilityOfTheNearbyList) {
    Facility tower, approach, center;
    tower.freq = 118300;
    snprintf(tower.type, sizeof tower.type, "Twr");
    approach.freq = 127200;
    snprintf(approach.type, sizeof approach.type, "App");
    snprintf(approach.name, sizeof approach.name, "BOSTON APP");
    center.freq = 133450;
    snprintf(center.type, sizeof center.type, "Ctr");
    ATCManager* manager = ATCManager::getInstance();
    std::string type = "stale";
    // An empty list gives frequency 0 and clears the type.
    EXPECT_EQ(manager->getNearestFacilityFrequency(type).freq, 0);
    EXPECT_EQ(type, "");
    manager->facilities[0] = &tower;
    manager->facilities[1] = &approach;
    manager->facilities[2] = &center;
    manager->facilityCount = 3;
    // The tower is passed over and the approach, ahead of the center in the list, is found, with
    // type set to its spoken word.
    const cFrequency found = manager->getNearestFacilityFrequency(type);
    EXPECT_EQ(found.freq, 127200);
    EXPECT_EQ(found.type, "App");
    EXPECT_EQ(found.name, "BOSTON APP");
    EXPECT_EQ(type, "Approach");
    // Resetting the count keeps the manager from holding pointers to these locals after the test.
    manager->facilityCount = 0;
}

TEST_F(FrequencyNames, AliasesRoundTripWithBuiltInsRestored) {
    // For a key listed twice the first entry wins. The value is everything after the first space
    // with the \r dropped, a line without a space gives an empty alias, and the built-in GPS alias
    // wins over the file's.
    writeFile(pluginFolder + "Aliases.txt",
              "KBOS_SSOXS5 Sox Five\r\nGPS Gee Pee Ess\nKBOS_SSOXS5 Second Wins Not\nNOBLANK\n"
              "KPVD_PVD2  two  blanks inside \n");
    ATCManager* manager = ATCManager::getInstance();
    EXPECT_EQ(manager->getAlias("KBOS_SSOXS5"), "Sox Five");
    EXPECT_EQ(manager->getAlias("GPS"), "G P S");
    EXPECT_EQ(manager->getAlias("NOBLANK"), "");
    EXPECT_EQ(manager->getAlias("KPVD_PVD2"), " two  blanks inside ");
    // A line break in an alias is saved as a space.
    manager->updateAlias("KBED_HANSCOM1", "Hans\ncom One");
    manager->updateAlias("KBOS_SSOXS5", "Socks Five");
    ATCManager::removeInstance();
    // Removing the manager saves the aliases sorted by key, with the built-ins RNAV and VOR_DME
    // written as well and the line without a space left out.
    EXPECT_EQ(readFile(pluginFolder + "Aliases.txt"),
              "GPS G P S\nKBED_HANSCOM1 Hans com One\nKBOS_SSOXS5 Socks Five\n"
              "KPVD_PVD2  two  blanks inside \nRNAV R NAV\nVOR_DME V O R D M E\n");
    EXPECT_EQ(ATCManager::aliasFor("KBOS_SSOXS5"), "");  // no manager
    manager = ATCManager::getInstance();
    // A new manager reads the saved file back.
    EXPECT_EQ(manager->getAlias("KBOS_SSOXS5"), "Socks Five");
    EXPECT_EQ(manager->getAlias("RNAV"), "R NAV");
}

TEST_F(FrequencyNames, StarSpokenByItsAlias) {
    writeFile(pluginFolder + "Aliases.txt", "KBOS_SSOXS5 Sox Five\n");
    ATCManager::getInstance();
    cAirport& airport = addAirport("KBOS", {"04R"});
    writeCifp("KBOS", line("STAR", "SSOXS5", "RW04R", "AAA"));
    airport.populateProcedures();
    // A STAR is spoken as its alias followed by Arrival.
    EXPECT_EQ(airport.findRunway("04R")->procedures.at("STAR_SSOXS5").getSpeechText(), "Sox Five Arrival");
}

}  // namespace
