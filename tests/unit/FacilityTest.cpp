/*
 * These tests check the facility index. It is a table indexed by `frequency -
 * FACILITY_FREQUENCY_MIN`, where each slot holds a list linked through `next`. It is filled from
 * airport frequencies by `indexFacilities`, from freq.csv by `loadFreqCSV`, and from `addFacility`
 * directly. The nearest-station searches are compared with brute-force scans from the sampled
 * aircraft position, both on a seeded random world and on hand-placed cases for ranges, ties,
 * date-line crossings and bad CSV lines. The fixture empties the airports and the facility table
 * before and after each test, so no test sees stations left by another.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

#include "HostFixture.h"
#include "SimState.h"
#include "nav/Airport.h"
#include "nav/Facility.h"
#include "nav/FacilityManager.h"

namespace {

class Facilities : public HostTest {
protected:
    // `HostTest::SetUp` runs first, since the later steps and `writeFreqCsv` rely on the host's
    // state, such as `pluginFolder`.
    void SetUp() override {
        HostTest::SetUp();
        initSimState();
        cAirport::removeAllAirports();
        clearFacilities();
    }

    void TearDown() override {
        clearFacilities();
        cAirport::removeAllAirports();
    }

    // The airport only goes into the airport set. Its frequencies reach the facility table only
    // when a test calls `indexFacilities`.
    static void addAirport(const std::string& ident, double lat, double lon, std::vector<cFrequency> frequencies) {
        cAirport airport;
        airport.icaoCode = ident;
        airport.name = ident + " field";
        airport.latitude = lat;
        airport.longtitude = lon;
        airport.frequencies = std::move(frequencies);
        cAirport::addAirport(airport, false);
    }

    // The stream is a temporary, so it is closed and flushed at the end of the statement, before
    // any later `loadFreqCSV` reads the file.
    void writeFreqCsv(const std::string& text) const { std::ofstream(pluginFolder + "freq.csv") << text; }

    // Setting the datarefs alone is not enough. The searches use the position stored by
    // `sampleAircraftPosition`.
    static void placeAircraft(double lat, double lon) {
        sim::setDataRef("sim/flightmodel/position/latitude", -1, {std::to_string(lat)});
        sim::setDataRef("sim/flightmodel/position/longitude", -1, {std::to_string(lon)});
        sampleAircraftPosition();
    }

    // Walks one slot's list. `frequency` must lie inside the table's band, or the index falls
    // outside `facilities`.
    static int countOn(int frequency) {
        int count = 0;
        for (Facility* f = facilities[frequency - FACILITY_FREQUENCY_MIN]; f; f = f->next) ++count;
        return count;
    }
};

// Every search against a scan of all facilities, from places all over the
// Earth: the poles, the equator and the date line, and random ones. Besides a
// random world, each place gets stations just inside and just outside every
// searched range, in random directions, where a band left out would show.
TEST_F(Facilities, SearchesAgreeWithAScanOfEveryFacility) {
    // A fixed seed makes the random world and the filters the same on every run.
    std::mt19937 random(15);
    std::uniform_real_distribution<double> unit(0, 1);
    const int kFrequencies[] = {118000, 118025, 121900, 122800, 127625};
    const char* const kTypes[] = {"Atis", "Clr", "Gnd", "Twr", "Dep", "Ctr", "App", "Unicom"};
    const int kRanges[] = {1, 40, 100, 200, 300, 500, 1500};
    struct Place {
        double lat, lon;
    };
    std::vector<Place> places = {{90, 0},       {-90, 0},      {89.95, 10},   {-89.97, -170}, {88.6, -45},
                                 {0, 0},        {-1.5, 30},    {-0.5, -60},   {0.99, 100},    {-0.999, 179.99},
                                 {10, 179.9},   {-10, -179.95}, {60.9, 180},   {-45.5, -180},  {64.99, 0.01},
                                 {10.9, -71.5}, {-10.9, 45},   {-3.3, 120}};
    // `asin(2u - 1)` spreads latitudes evenly over the sphere's area instead of crowding the
    // poles. For example, u = 0.5 gives 0° and u = 1 gives 90°.
    for (int i = 0; i < 40; ++i) places.push_back({std::asin(2 * unit(random) - 1) * 180 / M_PI, 360 * unit(random) - 180});

    // Folds a longitude back by one turn: 190 becomes -170 and -185 becomes 175.
    const auto wrap = [](double lon) { return lon > 180 ? lon - 360 : lon < -180 ? lon + 360 : lon; };
    int added = 0;
    // Identifiers repeat after 1000 stations, so duplicate identifiers are part of the world being
    // searched.
    const auto station = [&](double lat, double lon) {
        const int frequency = kFrequencies[random() % 5];
        ASSERT_NE(addFacility(lat, wrap(lon), "F" + std::to_string(added++ % 1000),
                              {frequency, kTypes[random() % 8], "STATION"}),
                  nullptr);
    };
    for (int i = 0; i < 1500; ++i) station(std::asin(2 * unit(random) - 1) * 180 / M_PI, 360 * unit(random) - 180);
    for (double lat : {90.0, -90.0, 89.95, -89.92, 0.0, -0.001}) station(lat, 360 * unit(random) - 180);
    // Just inside and outside each range, along random great circles.
    const double milesPerRadian = haversine_mi * 0.868976;
    for (const Place& place : places) {
        for (int range : kRanges) {
            // For a 100 NM range, stations go at 99.9, 100.1 and 50 NM, so a search that drops or
            // adds an edge band disagrees with the scan.
            for (double distance : {range * 0.999, range * 1.001, range * 0.5}) {
                const double angle = distance / milesPerRadian, bearing = 2 * M_PI * unit(random);
                const double lat1 = place.lat * M_PI / 180;
                // These are the spherical destination-point formulas: latitude and longitude
                // reached after `angle` radians along `bearing` from the place.
                const double lat2 = std::asin(std::sin(lat1) * std::cos(angle) +
                                              std::cos(lat1) * std::sin(angle) * std::cos(bearing));
                const double lon2 = place.lon * M_PI / 180 +
                                    std::atan2(std::sin(bearing) * std::sin(angle) * std::cos(lat1),
                                               std::cos(angle) - std::sin(lat1) * std::sin(lat2));
                // The start longitude plus the `atan2` offset lies within ±360°, and `wrap` brings
                // it back into -180 to 180.
                station(lat2 * 180 / M_PI, wrap(wrap(lon2 * 180 / M_PI)));
            }
        }
    }
    std::vector<Facility*> all;
    for (Facility* head : facilities)
        for (Facility* f = head; f; f = f->next) all.push_back(f);

    for (const Place& place : places) {
        placeAircraft(place.lat, place.lon);
        // The expected distances use the position read back after sampling, so the scan and the
        // searches measure from the same point.
        double lat, lon;
        getLocation(lat, lon);
        const auto distanceTo = [&](const Facility* f) {
            // Cast to float, because the searches keep their distances as float and the
            // comparisons below are exact.
            return static_cast<float>(distanceLatLon(lat, lon, f->lat, f->lon, 'N'));
        };
        // The brute-force reference: every facility that matches and lies at or within `range`,
        // inclusive. It is sorted by distance, then by pointer.
        const auto scan = [&](auto&& wanted, int range) {
            std::vector<std::pair<float, Facility*>> within;
            for (Facility* f : all)
                if (wanted(f) && distanceTo(f) <= range) within.push_back({distanceTo(f), f});
            std::sort(within.begin(), within.end());
            return within;
        };
        // Sorting the search result the same way makes ties in distance compare equal, whatever
        // order the search returned them in.
        const auto sorted = [](const FacilityDistances& found) {
            std::vector<std::pair<float, Facility*>> list(found.begin(), found.end());
            std::sort(list.begin(), list.end());
            return list;
        };
        for (int range : kRanges) {
            SCOPED_TRACE(testing::Message() << "from " << lat << ", " << lon << " within " << range << " NM");
            // A random nonzero filter mask between 1 and `FILTER_ALL`. `ofType` turns each set bit
            // into its type string.
            const unsigned filters = 1u + random() % FILTER_ALL;
            const auto ofType = [&](const Facility* f) {
                for (unsigned bit = FILTER_ATIS; bit <= FILTER_UNICOM; bit <<= 1)
                    if ((filters & bit) && strcmp(f->type, facilityTypeForFilter(bit)) == 0) return true;
                return false;
            };
            const auto byType = scan(ofType, range);
            FacilityDistances found;
            FacilityManager::getNearestFacilityByType(filters, range, found);
            EXPECT_EQ(sorted(found), byType) << "types " << filters;

            const int frequency = kFrequencies[random() % 5];
            const auto onFrequency = scan([&](const Facility* f) { return f->freq == frequency; }, range);
            FacilityManager::getNearestFacilityByFreq(frequency, range, found);
            EXPECT_EQ(sorted(found), onFrequency) << "frequency " << frequency;

            // The nearest on the frequency, strictly within the range.
            Facility* nearest = nullptr;
            // Starting at `range` with a strict `<` leaves out a station exactly at the range. On
            // a tie, the first station in table order is kept, and `findNearestFacility` must
            // return that same pointer.
            double nearestDistance = range;
            for (Facility* f : all) {
                const double distance = distanceLatLon(lat, lon, f->lat, f->lon, 'N');
                if (f->freq == frequency && distance < nearestDistance) nearest = f, nearestDistance = distance;
            }
            EXPECT_EQ(findNearestFacility(lat, lon, frequency, range), nearest) << "frequency " << frequency;

            // At most 8 results. Only their distances are compared with the scan, since stations
            // at equal distances may come in either order.
            Facility* list[8];
            const int count = getNearestFacilities(list, 8, range, filters);
            EXPECT_EQ(count, static_cast<int>(std::min<size_t>(8, byType.size())));
            for (int i = 0; i < count && i < static_cast<int>(byType.size()); ++i)
                EXPECT_EQ(distanceTo(list[i]), byType[static_cast<size_t>(i)].first) << i;
        }
    }
}

TEST_F(Facilities, AirportFrequenciesAndTheUnicomRule) {
    // KAAA's tower and CTAF share 122800 and give one entry. KBBB's tower adds the second entry on
    // that frequency.
    addAirport("KAAA", 42, -71, {{122800, "Twr", "A TOWER"}, {122800, "Unicom", "A CTAF"}, {121900, "Gnd", "A GND"}});
    addAirport("KBBB", 42.1, -71, {{122800, "Twr", "B TOWER"}, {122700, "Unicom", "B CTAF"}});
    // KCCC has two unicom entries, and only the one listed last is indexed.
    addAirport("KCCC", 42.2, -71, {{127650, "Atis", "C ATIS"}, {138000, "Clr", "C CLR"}, {122950, "Unicom", "first"},
                                   {122725, "Unicom", "last"}});
    indexFacilities();
    EXPECT_EQ(countOn(122800), 2);  // one per airport: A's unicom is its tower
    EXPECT_EQ(countOn(122700), 1);
    EXPECT_EQ(countOn(127650), 1);
    EXPECT_EQ(std::string(facilities[127650 - FACILITY_FREQUENCY_MIN]->type), "Atis");
    EXPECT_EQ(countOn(122950), 0);  // the last unicom of an airport wins
    ASSERT_EQ(countOn(122725), 1);
    const Facility* unicom = facilities[122725 - FACILITY_FREQUENCY_MIN];
    EXPECT_STREQ(unicom->icaoCode, "KCCC");
    EXPECT_STREQ(unicom->name, "last");
    // Airport stations get this ceiling and no voice assigned yet.
    EXPECT_EQ(unicom->maxAlt, 60000);
    EXPECT_EQ(unicom->currentVoiceIndex, -1);
    // `indexFacilities` also tries freq.csv, and with no file it only logs.
    EXPECT_TRUE(logged("Unable to open " + pluginFolder + "freq.csv"));  // no airspace, no file
}

// The stations are 10 and 60 NM north. Using the exact 10 NM distance as the range finds nothing,
// while a range 1e-6 larger finds NEAR, so the range is exclusive.
TEST_F(Facilities, NearestOnAFrequencyIsWithinAnExclusiveRange) {
    // Ten and sixty NM north of the aircraft at 42 N, 71 W.
    addAirport("NEAR", 42 + 10 / 60.0, -71, {{118500, "Twr", "NEAR TOWER"}});
    addAirport("FAR", 42 + 60 / 60.0, -71, {{118500, "Twr", "FAR TOWER"}});
    indexFacilities();
    const double near = distanceLatLon(42, -71, 42 + 10 / 60.0, -71, 'N');
    const struct {
        double range;
        const char* found;
    } cases[] = {{50, "NEAR"}, {100, "NEAR"}, {near, nullptr}, {near + 1e-6, "NEAR"}};
    for (const auto& c : cases) {
        Facility* facility = findNearestFacility(42, -71, 118500, c.range);
        EXPECT_STREQ(facility ? facility->icaoCode : nullptr, c.found) << c.range;
    }
    // There is no station on either frequency, so both searches return nullptr even with a 500 NM
    // range.
    EXPECT_EQ(findNearestFacility(42, -71, 107999, 500), nullptr);
    EXPECT_EQ(findNearestFacility(42, -71, 138000, 500), nullptr);
}

TEST_F(Facilities, FreqCsvCentersAndInvalidLines) {
    writeFreqCsv(
        "Type,ICAO,Name,Frequency MHz,Latitude,Longitude\n"
        "Ctr,KZNY,NEW YORK CENTER,128.45,40.7,-74.0\r\n"
        "Ctr,KZNY,,128.45,40.7,-74.0\n"
        "\n"
        "Ctr,ZBW,BOSTON CENTER,133.4,42.7,-71.5\n"
        "Ctr,ZBW,BOSTON CENTER,127.62,42.7,-71.5\n"
        "Ctr,ZBW,OFF BAND,139.1,42.7,-71.5\n"
        "Ctr,ZBW,NO POSITION,124.85,north,-71.5\n"
        "Ctr,ZBW,OFF THE EARTH,124.875,42e735,-71.5\n"
        "Ctr,ZBWXYZ," + std::string(60, 'N') + ",124.85,42,-71\n"
        "Ctr,ZBW," + std::string(3000, 'N') + ",124.9,42,-71\n"
        "just,three,fields\n");
    loadFreqCSV();
    ASSERT_EQ(countOn(128450), 1);
    const Facility* center = facilities[128450 - FACILITY_FREQUENCY_MIN];
    EXPECT_STREQ(center->type, "Ctr");
    EXPECT_STREQ(center->name, "NEW YORK CENTER");
    EXPECT_DOUBLE_EQ(center->lat, 40.7);
    EXPECT_EQ(countOn(133400), 1);
    EXPECT_EQ(countOn(127625), 1);
    EXPECT_EQ(countOn(124850), 1);  // the long name is cut, the ident too
    EXPECT_STREQ(facilities[124850 - FACILITY_FREQUENCY_MIN]->icaoCode, "ZBWX");
    // The 60-character name is cut to 49 characters.
    EXPECT_EQ(strlen(facilities[124850 - FACILITY_FREQUENCY_MIN]->name), 49u);
    const std::string path = pluginFolder + "freq.csv";
    EXPECT_TRUE(logged("Invalid frequency entry at line 3 in " + path));
    EXPECT_TRUE(logged("Invalid frequency entry at line 8 in " + path));
    EXPECT_EQ(countOn(124900), 0);  // a line longer than 2000 bytes is cut short of its fields
    EXPECT_EQ(countOn(124875), 0);  // a position off the Earth
    EXPECT_TRUE(logged("Invalid frequency entry at line 9 in " + path));
    EXPECT_TRUE(logged("Invalid frequency entry at line 11 in " + path));
    EXPECT_TRUE(logged("Invalid frequency entry at line 12 in " + path));
    EXPECT_FALSE(logged("Invalid frequency entry at line 1 in " + path));  // the header
    EXPECT_FALSE(logged("Invalid frequency entry at line 7 in " + path));  // off the band: dropped quietly
}

// Each tower is i/60 degree north, which is about i NM. For example, tower 3 on 118075 is 3 NM
// away.
TEST_F(Facilities, NearestByTypeOrdersByDistanceAndKeepsTies) {
    placeAircraft(42, -71);
    // 55 towers 1 to 55 NM north; two unicoms at exactly the same place.
    for (int i = 1; i <= 55; ++i)
        addAirport("T" + std::to_string(100 + i), 42 + i / 60.0, -71, {{118000 + i * 25, "Twr", "TOWER"}});
    addAirport("UA", 42.5, -71, {{122700, "Unicom", "first"}});
    addAirport("UB", 42.5, -71, {{122725, "Unicom", "second"}});
    addAirport("GND", 42, -71.1, {{121900, "Gnd", "GROUND"}});
    indexFacilities();

    Facility* nearest[64];
    // With 55 towers in range, a 40-slot request returns the 40 nearest in distance order.
    ASSERT_EQ(getNearestFacilities(nearest, 40, 100, FILTER_TWR), 40);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(nearest[i]->freq, 118000 + (i + 1) * 25) << i;
    EXPECT_EQ(getNearestFacilities(nearest, 64, 100, FILTER_TWR), 55);
    // A 20.5 NM range keeps towers 1 to 20.
    EXPECT_EQ(getNearestFacilities(nearest, 64, 20.5, FILTER_TWR), 20);
    EXPECT_NEAR(nearest[2]->currentDistance, 3.0, 0.01);

    FacilityDistances found;
    FacilityManager::getNearestFacilityByType(FILTER_UNICOM, 100, found);
    ASSERT_EQ(found.size(), 2u);
    // Both unicoms sit at the same point and both are kept. Of the two, UA comes first.
    EXPECT_STREQ(found.begin()->second->name, "first");  // UA comes first in the airport map
    FacilityManager::getNearestFacilityByType(FILTER_GND | FILTER_UNICOM, 100, found);
    // The ground station, 0.1° west, is about 4.5 NM away at 42 N, so it comes before the unicoms
    // 30 NM north.
    EXPECT_STREQ(found.begin()->second->type, "Gnd");
    FacilityManager::getNearestFacilityByFreq(118050, 100, found);
    ASSERT_EQ(found.size(), 1u);
    // 118050 is tower 2, so both the returned distance and the stored `currentDistance` are about
    // 2 NM.
    EXPECT_NEAR(found.begin()->first, 2.0, 0.01);
    EXPECT_NEAR(found.begin()->second->currentDistance, 2.0, 0.01);
}

// Far north a degree of longitude is short: stations due east are found as
// far as their great-circle distance allows, and across the date line.
TEST_F(Facilities, ReachAlongALatitudeCircle) {
    // At 65 N a degree of longitude is about 25 NM, so 99.5 NM east is nearly 4 degrees. That
    // crosses 180, and the station's longitude is written 360 lower.
    placeAircraft(65, 179.5);
    const double oneDegree = distanceLatLon(65, 179.5, 65, 180.5, 'N');
    const double inside = 99.5 / oneDegree, outside = 100.5 / oneDegree;
    addAirport("EAST", 65, 179.5 + inside - 360, {{118000, "Twr", "IN"}});
    addAirport("WEST", 65, 179.5 - inside, {{118025, "Twr", "IN"}});
    // FAR is just past 100 NM along the same circle. POLE is about 1500 NM away, so only the two
    // stations marked IN are expected.
    addAirport("FAR", 65, 179.5 + outside - 360, {{118050, "Twr", "OUT"}});
    addAirport("POLE", 89.9, 0, {{118075, "Twr", "OUT"}});
    indexFacilities();
    FacilityDistances found;
    FacilityManager::getNearestFacilityByType(FILTER_TWR, 100, found);
    ASSERT_EQ(found.size(), 2u);
    for (const auto& entry : found) EXPECT_STREQ(entry.second->name, "IN");
}

}  // namespace
