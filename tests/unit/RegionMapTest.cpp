/*
 * Drives the region map through its files and the aircraft's position. RegionMap.txt gives each
 * region its ICAO first letters and IdentToCountry.csv gives each airport ident its country; both
 * are read when RegionMapManager::getInstance builds the manager, and the map is written back by
 * removeInstance. The fixture drops the manager and all airports around every test, so each test
 * starts by reading the files it wrote. Airports are loaded through the apt.dat parser, and the
 * aircraft is moved by setting and sampling its position datarefs. checkRegion selects region or
 * country collections from the nearest airport with an ICAO code, at most once a minute unless
 * resetRegionCheck is called, and only while automatic selection is on.
 */
#include <chrono>
#include <thread>

#include "ClipFixture.h"
#include "Settings.h"
#include "SimState.h"
#include "nav/AirportDatabase.h"
#include "nav/RegionMap.h"

namespace {

// One airport of each country with an ICAO code, and one nearer to both that has none.
const char* kTwoCountries =
    "I\n1200 Version - two countries\n\n"
    "1 20 1 0 KBOS Boston Logan Intl\n"
    "1302 country United States\n1302 datum_lat 42.362944\n1302 datum_lon -71.006389\n1302 icao_code KBOS\n"
    "1 118 1 0 CYUL Montreal Trudeau Intl\n"
    "1302 country Canada\n1302 datum_lat 45.470556\n1302 datum_lon -73.740833\n1302 icao_code CYUL\n"
    "1 400 0 0 VT99 Private Strip\n"
    "1302 datum_lat 44.000000\n1302 datum_lon -72.500000\n"
    "99\n";

class RegionMapTest : public ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        // Dropping the manager makes the next getInstance read the files this test writes, not
        // reuse one built by an earlier test.
        RegionMapManager::removeInstance();
        cAirport::removeAllAirports();
        initSimState();
        // Most tests need automatic selection on; the tests of the off state turn it off
        // themselves, and TearDown puts back false for later tests.
        gSettings.autoSelectRegionAndCountry = true;
    }
    void TearDown() override {
        RegionMapManager::removeInstance();
        cAirport::removeAllAirports();
        gSettings.autoSelectRegionAndCountry = false;
        setTimeScale(1.0);
    }

    void loadAirports(const std::string& aptDat) {
        writePluginFile("fixture/apt.dat", aptDat);
        // Writes the text under the plug-in folder and parses it, filling the airport list that
        // the nearest-airport search reads.
        processAirportFile(pluginFolder + "fixture/apt.dat");
    }

    static void flyTo(double latitude, double longitude) {
        sim::setDataRef("sim/flightmodel/position/latitude", -1, {std::to_string(latitude)});
        sim::setDataRef("sim/flightmodel/position/longitude", -1, {std::to_string(longitude)});
        // Both coordinates are set before the one sample, so the sample never pairs a new latitude
        // with an old longitude.
        sampleAircraftPosition();
    }

    // Lets `seconds` of plug-in time pass in a few milliseconds.
    static void wait(double seconds) {
        setTimeScale(1000.0);
        // At a scale of 1000, seconds * 1000 microseconds of real time is the wanted plug-in time:
        // wait(30) sleeps 30000 µs (30 ms), which the scale turns into 30 s.
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(seconds * 1000)));
        setTimeScale(1.0);
    }

    std::vector<std::string> selected(const char* typeName) {
        std::vector<std::string> result;
        for (const auto& entry : type(typeName).m_ControllerSets)
            if (entry.second.selected) result.push_back(entry.first);
        return result;
    }
};

TEST_F(RegionMapTest, DefaultLettersAreWrittenWhenTheMapIsMissing) {
    RegionMapManager* regions = RegionMapManager::getInstance();
    // The fresh plug-in folder has no RegionMap.txt, so the defaults are written. A missing
    // country file is only logged and leaves the country table empty, which is why KBOS has no
    // country below.
    EXPECT_TRUE(logged("Creating Default RegionMap.txt"));
    EXPECT_TRUE(logged("Unable to open " + pluginFolder + "IdentToCountry.csv"));
    const std::string defaults =
        "Africa=GDFHF\nAsia=RZV\nCanada=CB\nEurope=ELUO\nOceania=YNWA\nSouth America=MS\nUnited States=KP\nCustom=\n";
    // One "Name=letters" line per region in this order, with Custom last and empty.
    EXPECT_EQ(readPluginFile("RegionMap.txt"), defaults);
    EXPECT_EQ(regions->regionIcaoMap[REGION_US], "KP");
    EXPECT_EQ(regions->regionToIndex["South America"], REGION_SA);
    EXPECT_EQ(regions->findCountry("KBOS"), "");

    regions->regionIcaoMap[REGION_CUSTOM] = "L";  // edited in the settings window
    RegionMapManager::removeInstance();
    // removeInstance writes the map back and only the Custom line changes, to "Custom=L", so the
    // expected text swaps the final newline for "L\n".
    EXPECT_EQ(readPluginFile("RegionMap.txt"), std::string(defaults).replace(defaults.size() - 1, 1, "L\n"));
}

// The user's letters are never replaced by the defaults because of a read
// error: the file stays as it is and is not written at stop.
TEST_F(RegionMapTest, AMapThatCannotBeReadIsKeptAndNotWrittenOver) {
    const std::string path = pluginFolder + "RegionMap.txt";
    // A directory at the file's path gives a read error ("Is a directory"), which must not be
    // treated like a missing file.
    std::filesystem::create_directory(path);  // a read error
    RegionMapManager* regions = RegionMapManager::getInstance();
    EXPECT_FALSE(logged("Creating Default RegionMap.txt"));
    EXPECT_TRUE(logged("Unable to read " + path +
                       " (Is a directory): the default region letters are used and the file is left as it is"));
    // The defaults are still used in memory.
    EXPECT_EQ(regions->regionIcaoMap[REGION_US], "KP");
    regions->regionIcaoMap[REGION_CUSTOM] = "L";
    // The in-memory edit is not saved at stop, so the directory is left in place.
    RegionMapManager::removeInstance();
    EXPECT_TRUE(logged(path + " was not saved: it could not be read at start"));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(RegionMapTest, MapAndCountryFilesAreReadLineByLine) {
    // One reading rule per line: a CRLF ending, an unknown region, a line without '=', letters
    // that hold '=', and an overlong line.
    writePluginFile("RegionMap.txt",
                    "Europe=ELUOB\r\n"
                    "Atlantis=Q\n"
                    "United States\n"
                    "Asia=R=Z\n"
                    "Canada=" + std::string(600, 'C') + "\n");
    // A header row, a CRLF ending, a duplicate ident, a country that holds a comma, and a line
    // with no comma.
    writePluginFile("IdentToCountry.csv",
                    "ICAO,Country\n"
                    "KBOS,United States\r\n"
                    "KBOS,Elsewhere\n"
                    "LFPG,France, the Republic\n"
                    "no comma\n");
    RegionMapManager* regions = RegionMapManager::getInstance();
    EXPECT_FALSE(logged("Creating Default RegionMap.txt"));
    EXPECT_EQ(regions->regionIcaoMap[REGION_EU], "ELUOB");
    // The line without '=' leaves United States with no letters rather than its default KP.
    EXPECT_EQ(regions->regionIcaoMap[REGION_US], "");
    // Only the first '=' splits the name from the letters.
    EXPECT_EQ(regions->regionIcaoMap[REGION_AS], "R=Z");
    // A line is kept to 499 characters, so after the 7 of "Canada=" only 492 letters remain.
    EXPECT_EQ(regions->regionIcaoMap[REGION_CA], std::string(499 - 7, 'C'));
    // The first entry for a duplicate ident wins, and its CR is stripped.
    EXPECT_EQ(regions->findCountry("KBOS"), "United States");
    // Country lookups are case-sensitive.
    EXPECT_EQ(regions->findCountry("kbos"), "");
    // The ident is split off at the first comma only, so later commas stay in the country.
    EXPECT_EQ(regions->findCountry("LFPG"), "France, the Republic");
    EXPECT_EQ(regions->findCountry("ICAO"), "");
    // Only KBOS and LFPG are stored; the header, the duplicate and the line with no comma add
    // nothing.
    EXPECT_EQ(regions->icaoToCountry.size(), 2u);
}

TEST_F(RegionMapTest, NearestIcaoAirportGivesCountryAndRegions) {
    writePluginFile("IdentToCountry.csv", "ICAO,Country\nKBOS,United States\nLFPG,France\n");
    // Replaces the closing "99" line with two more ICAO airports, one of them far south, and then
    // closes the file again.
    loadAirports(std::string(kTwoCountries).replace(std::string(kTwoCountries).find("99\n"), 3,
                                                    "1 392 1 0 LFPG Paris Charles de Gaulle\n"
                                                    "1302 datum_lat 49.009722\n1302 datum_lon 2.547778\n"
                                                    "1302 icao_code LFPG\n1 5 0 0 QQQQ Nowhere\n"
                                                    "1302 datum_lat -60.0\n1302 datum_lon 0.0\n"
                                                    "1302 icao_code QQQQ\n99\n"));
    RegionMapManager* regions = RegionMapManager::getInstance();
    // Both outputs start with stale values, to show that selectRegion overwrites the country and
    // replaces the whole map instead of adding to it.
    std::string country = "stale";
    std::map<std::string, bool> matching = {{"stale", true}};

    flyTo(42.0, -72.9);  // the private strip is nearer but has no ICAO code
    // The result counts the regions whose letters contain the airport code's first letter. K is
    // only in United States's KP, so the count is 1.
    EXPECT_EQ(regions->selectRegion(country, matching), 1);
    EXPECT_EQ(country, "United States");
    EXPECT_EQ(matching, (std::map<std::string, bool>{{"United States", true}}));

    regions->regionIcaoMap[REGION_CUSTOM] = "L";
    flyTo(48.5, 2.0);
    // L is in Europe's default ELUO and in the Custom letters just set, so two regions match.
    EXPECT_EQ(regions->selectRegion(country, matching), 2);
    EXPECT_EQ(country, "France");
    EXPECT_EQ(matching, (std::map<std::string, bool>{{"Custom", true}, {"Europe", true}}));

    flyTo(-59.0, 0.0);  // Q is in no region, QQQQ in no country
    // QQQQ has no row in the country file, so the country comes back empty. No region holds Q, so
    // the count is 0.
    EXPECT_EQ(regions->selectRegion(country, matching), 0);
    EXPECT_EQ(country, "");
    EXPECT_TRUE(matching.empty());

    gSettings.autoSelectRegionAndCountry = false;
    flyTo(42.0, -72.9);
    // With automatic selection off, nothing is looked up: the call returns 0 and leaves no
    // country, although the same spot gave United States above.
    EXPECT_EQ(regions->selectRegion(country, matching), 0);
    EXPECT_EQ(country, "");
}

TEST_F(RegionMapTest, FlyingFromTheUnitedStatesToCanadaSwitchesTheRegionAtTheNextCheck) {
    writePluginFile("IdentToCountry.csv", "ICAO,Country\nKBOS,United States\nCYUL,Canada\n");
    loadAirports(kTwoCountries);
    addClips("Regions/United States", "Dep_Twr", {"us.mp3"});
    addClips("Regions/Canada", "App", {"ca.mp3"});
    addClips("Regions/Europe", "App", {"eu.mp3"});
    ClipManager& library = getClipManager();
    library.getChatterFiles();
    // Europe starts out selected, so the first check must also clear it rather than only add
    // United States.
    library.m_ClipsCollectionTypes.m_ClipCollections["Regions"].m_ControllerSets["Europe"].selected = true;
    library.buildWorkingSet();
    RegionMapManager* regions = RegionMapManager::getInstance();
    auto regionFlags = [&] {
        std::vector<std::string> result;
        for (const auto& entry : library.m_ClipsCollectionTypes.m_ClipCollections["Regions"].m_ControllerSets)
            if (entry.second.selected) result.push_back(entry.first);
        return result;
    };

    flyTo(42.36, -71.0);
    regions->checkRegion();  // the first check comes at once
    EXPECT_EQ(regionFlags(), (std::vector<std::string>{"United States"}));
    // The check rebuilt the working set from the new selection, so us.mp3 is its only clip.
    EXPECT_EQ(library.getNextClip(CONTROLLER_DEP_TWR).getFileName(), "us.mp3");
    EXPECT_EQ(library.getWorkingClipCount(), 1);

    flyTo(45.47, -73.74);
    wait(30);
    regions->checkRegion();  // within the minute: nothing
    EXPECT_EQ(regionFlags(), (std::vector<std::string>{"United States"}));
    // 30 + 31 = 61 s is past the minute, so this check moves to Canada and deselects United
    // States.
    wait(31);
    regions->checkRegion();
    EXPECT_EQ(regionFlags(), (std::vector<std::string>{"Canada"}));
    EXPECT_EQ(library.getNextClip(CONTROLLER_APP).getFileName(), "ca.mp3");
    // Only ca.mp3 is in the working set; Europe's eu.mp3 has stayed out since the first check.
    EXPECT_EQ(library.getWorkingClipCount(), 1);

    // Back over the border and an airport load: the next frame checks again.
    flyTo(42.36, -71.0);
    // No plug-in time has been skipped forward since the last check, so this one does nothing.
    regions->checkRegion();
    EXPECT_EQ(regionFlags(), (std::vector<std::string>{"Canada"}));
    // resetRegionCheck lets the very next checkRegion run whatever the interval.
    regions->resetRegionCheck();
    regions->checkRegion();
    EXPECT_EQ(regionFlags(), (std::vector<std::string>{"United States"}));

    // Automatic selection off: the flags stay.
    gSettings.autoSelectRegionAndCountry = false;
    flyTo(45.47, -73.74);
    regions->resetRegionCheck();
    regions->checkRegion();
    EXPECT_EQ(regionFlags(), (std::vector<std::string>{"United States"}));
}

TEST_F(RegionMapTest, WithCountriesSelectedTheCountryCollectionFollows) {
    writePluginFile("IdentToCountry.csv", "ICAO,Country\nKBOS,United States\nCYUL,Canada\n");
    loadAirports(kTwoCountries);
    addClips("Regions/United States", "Dep_Twr", {"us.mp3"});
    // Tags us.mp3 with country United States and ident KBOS, so that selecting Countries/United
    // States gives us.mp3, as the end of the test shows.
    writePluginFile("Regions/ClipTags.csv",
                    "Path,Country,ICAO\nUnited States\\Controllers\\Dep_Twr\\us.mp3,United States,KBOS\n");
    ClipManager& library = getClipManager();
    library.getChatterFiles();
    library.tagClips();
    auto& types = library.m_ClipsCollectionTypes.m_ClipCollections;
    types["Regions"].selected = false;
    // Only the country type is active, so checks must switch Countries entries and leave Regions
    // alone.
    types["Countries"].selected = true;
    RegionMapManager* regions = RegionMapManager::getInstance();

    // No "Canada" collection: nothing changes.
    flyTo(45.47, -73.74);
    regions->checkRegion();
    EXPECT_FALSE(types["Countries"].m_ControllerSets["United States"].selected);
    EXPECT_EQ(library.getWorkingClipCount(), 0);

    // Once there is one, the next check switches to it.
    types["Countries"].m_ControllerSets["Canada"];
    types["Countries"].m_ControllerSets["United States"].selected = true;
    // The reset makes the check run now rather than a minute after the previous one.
    regions->resetRegionCheck();
    regions->checkRegion();
    EXPECT_TRUE(types["Countries"].m_ControllerSets["Canada"].selected);
    EXPECT_FALSE(types["Countries"].m_ControllerSets["United States"].selected);

    flyTo(42.36, -71.0);
    // 61 s of plug-in time passes the one-minute interval since the last check.
    wait(61);
    regions->checkRegion();
    EXPECT_FALSE(types["Countries"].m_ControllerSets["Canada"].selected);
    EXPECT_TRUE(types["Countries"].m_ControllerSets["United States"].selected);
    EXPECT_EQ(library.getNextClip(CONTROLLER_DEP_TWR).getFileName(), "us.mp3");
    // The region type, not selected, was left alone.
    for (const auto& entry : types["Regions"].m_ControllerSets) EXPECT_FALSE(entry.second.selected) << entry.first;
}

}  // namespace
