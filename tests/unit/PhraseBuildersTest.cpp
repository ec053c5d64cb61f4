// The standard calls built from a filed flight between airports of the demo
// world: Boston Logan (clearance, ground, tower, approach, departure, ATIS),
// Hanscom (towered, no departure frequency) and Minute Man (untowered, CTAF
// only). The expected texts are what the pilot hears, every word.
#include <map>
#include <vector>

#include "PhraseFixture.h"
#include "common/Common.h"
#include "nav/Facility.h"

namespace {

// The aircraft is parked here in SetUp, so Logan calls say "at Term B West". The clearance tests
// expect lastCheckinPosition to end at this latitude.
constexpr double TERM_B_WEST_LAT = 42.36139238, TERM_B_WEST_LON = -71.01965621;
// Frequencies are in kHz, and each digit is spoken: 121900 becomes "One Two One Decimal Niner".
// Tuning one of them decides which facility a call is addressed to.
constexpr int LOGAN_GROUND = 121900, LOGAN_TOWER = 132225, LOGAN_DEPARTURE = 133000;
constexpr int HANSCOM_GROUND = 121700, HANSCOM_TOWER = 118500;
constexpr int MINUTE_MAN_CTAF = 122800;
// Cases that use seed 1 instead get a greeting, such as "good morning" at the local hour of 10 set
// in SetUp.
constexpr uint32_t NO_GREETING_SEED = 3;  // the first draw of seed 3 is 1

class PhraseBuilders : public PhraseTest {
protected:
    // Builds the common flight. The KBOS CIFP file is copied into default data so Logan's SID and
    // STAR can be selected, and the aliases give them their spoken names. Tail N123AB is spoken
    // "One Two Three Alpha Bravo", squawk 4271 "Four Two Seven One", ATIS 3 "Delta", and 8000 is
    // the altitude an IFR clearance with a SID climbs to. 135000 is none of the named frequencies,
    // so cases that keep it hear the next frequency named.
    void SetUp() override {
        PhraseTest::SetUp();
        loadDemoWorld();
        writeFile("Resources/default data/CIFP/KBOS.dat",
                  readFile(std::string(DEMO_WORLD) + "/Resources/default data/CIFP/KBOS.dat"));
        plan().updateAlias("KBOS_HARBR4", "Harbor Four");
        plan().updateAlias("KBOS_CELTS2", "Celts Two");
        plan().airline_type = "Cessna";
        plan().flight_tailnumber = "N123AB";
        plan().m_SquakCode = 4271;
        plan().currentATIS = 3;
        plan().altitude = 8000;
        localHour(10);
        setRandomSeed(NO_GREETING_SEED);
        aircraftAt(TERM_B_WEST_LAT, TERM_B_WEST_LON);
        tune(135000);
    }

    // Chooses both airports and gives them the spoken names from the map; names.at throws for any
    // other id. Every call resets the runways: origin 04R at KBOS, 29 at KBED and 03 at Minute
    // Man; destination 22L at KBOS, otherwise 29.
    void fly(const char* origin, const char* destination, PlanType type) {
        plan().chooseOrigin(origin);
        plan().chooseDestination(destination);
        ASSERT_NE(plan().m_pOrigin, nullptr) << origin;
        ASSERT_NE(plan().m_pDestination, nullptr) << destination;
        static const std::map<std::string, std::string> names = {
            {"KBOS", "Logan"}, {"KBED", "Hanscom"}, {"6B6", "Minute Man"}};
        plan().m_OriginName = names.at(origin);
        plan().m_DestinationName = names.at(destination);
        plan().m_pOrigin->m_SelectedRunway = std::string(origin) == "KBOS" ? "04R" : std::string(origin) == "KBED" ? "29" : "03";
        plan().m_pDestination->m_SelectedRunway = std::string(destination) == "KBOS" ? "22L" : "29";
        plan().type = type;
    }

    // Builds a call of the type from a fresh transmission, or from `call` as the phase leaves it.
    static std::string build(TransmisionType type, Transmission& call) {
        call.m_type = type;
        call.buildAudio();
        return call.m_text;
    }
    // For cases that need only the words; the rest of the fresh transmission is thrown away.
    static std::string build(TransmisionType type) {
        Transmission call;
        return build(type, call);
    }

    // The asserts stop the test unless the runway exists and holds exactly one procedure under
    // `key`; that procedure is then marked selected.
    static void selectProcedure(cAirport& airport, const std::string& runway, const std::string& key) {
        cRunway* end = airport.findRunway(runway);
        ASSERT_NE(end, nullptr) << runway;
        ASSERT_EQ(end->procedures.count(key), 1u) << key;
        end->procedures.at(key).selected = true;
    }

    // Leaves only the frequencies of the airport whose type is not among `types`.
    static void dropFrequencies(cAirport& airport, std::initializer_list<const char*> types) {
        std::vector<cFrequency> kept;
        for (const cFrequency& frequency : airport.frequencies) {
            bool drop = false;
            for (const char* type : types) drop = drop || frequency.type == type;
            if (!drop) kept.push_back(frequency);
        }
        // With an empty `types` list, every frequency is kept.
        airport.frequencies = kept;
    }
};

// Who is addressed follows the origin's frequencies. With Clr it is "Clearance". Without Clr it is
// Logan Ground. Without Clr, Gnd and Atis it is Logan Tower, with no ATIS and m_allowAtisChange
// false. Untowered Minute Man calls flight service (m_fss) and names the departure runway. IFR
// adds "ready to copy I-F-R", and VFR with flight following adds "request flight following".
TEST_F(PhraseBuilders, ClearanceRequestByAddresseeAndPlan) {
    struct Case {
        const char* origin;
        const char* destination;
        PlanType type;
        std::initializer_list<const char*> dropped;
        const char* spoken;
        bool fss, atis;
    } cases[] = {
        {"KBOS", "KBED", IFR, {},
         "Clearance, Cessna One Two Three Alpha Bravo, at Term B West with information Delta, ready to copy I-F-R to "
         "Hanscom, Kilo Bravo Echo Delta ",
         false, true},
        {"KBOS", "KBED", VFR_WITH_FLIGHT_FOLLOWING, {},
         "Clearance, Cessna One Two Three Alpha Bravo, at Term B West with information Delta, V-F-R to Hanscom, Kilo "
         "Bravo Echo Delta, request flight following",
         false, true},
        {"KBOS", "KBED", VFR, {"Clr"},
         "Logan Ground, Cessna One Two Three Alpha Bravo, at Term B West with information Delta, V-F-R to Hanscom, "
         "Kilo Bravo Echo Delta ",
         false, true},
        {"KBOS", "KBED", VFR, {"Clr", "Gnd", "Atis"},
         "Logan Tower, Cessna One Two Three Alpha Bravo, at Term B West, V-F-R to Hanscom, Kilo Bravo Echo Delta ",
         false, false},
        {"6B6", "KBOS", VFR, {},
         "Hello this is Cessna One Two Three Alpha Bravo, we are at Minute Man, Six Bravo Six, we will be departing "
         "runway Zero Three, V-F-R to Logan, Kilo Bravo Oscar Sierra ",
         true, false},
        {"6B6", "KBOS", IFR, {},
         "Hello this is Cessna One Two Three Alpha Bravo, we are at Minute Man, Six Bravo Six, we will be departing "
         "runway Zero Three, ready to copy I-F-R to Logan, Kilo Bravo Oscar Sierra ",
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " " + std::to_string(c.type));
        cAirport::removeAllAirports();  // the frequencies each case drops come back
        // Reloading gives each case the full frequency list again.
        loadDemoWorld();
        fly(c.origin, c.destination, c.type);
        dropFrequencies(*plan().m_pOrigin, c.dropped);
        Transmission call;
        EXPECT_EQ(build(CLEARANCE_REQUEST, call), c.spoken);
        EXPECT_EQ(call.m_fss, c.fss);
        EXPECT_EQ(call.m_allowAtisChange, c.atis);
        EXPECT_EQ(call.m_TransmissionRunwayType, ORIGIN_AIRPORT);
    }
}

// The SID is spoken only when the plan is IFR, radar is on and the SID is selected; otherwise it
// is runway heading and 2000. A non-radar VFR clearance at Hanscom gives only the squawk and the
// next contact. It names ground on 121.7 if ground exists and is not tuned, tower if ground was
// dropped, and "contact me this frequency" when the radio is already on that frequency. Plain VFR
// gives the squawk alone.
TEST_F(PhraseBuilders, ClearanceWithSidRunwayHeadingVoidTimeAndContact) {
    struct Case {
        const char* origin;
        PlanType type;
        bool radar, sid, withoutGround;
        int tuned;
        const char* spoken;
        bool readback;
    } cases[] = {
        {"KBOS", IFR, true, true, false, 135000,
         "One Two Three Alpha Bravo is cleared to Hanscom, Kilo Bravo Echo Delta, climb to 8000 via the Harbor Four "
         "Departure, departure on One Three Three Decimal Zero, squawk Four Two Seven One ",
         true},
        {"KBOS", IFR, false, false, false, 135000,
         "One Two Three Alpha Bravo is cleared to Hanscom, Kilo Bravo Echo Delta, fly runway heading, climb to 2000, "
         "departure on One Three Three Decimal Zero, squawk Four Two Seven One ",
         true},
        {"KBOS", VFR_WITH_FLIGHT_FOLLOWING, true, true, false, 135000,
         "One Two Three Alpha Bravo is cleared to Hanscom, Kilo Bravo Echo Delta, fly runway heading, climb to 2000, "
         "departure on One Three Three Decimal Zero, squawk Four Two Seven One ",
         true},
        {"KBED", VFR_WITH_FLIGHT_FOLLOWING, false, false, false, 135000,
         "One Two Three Alpha Bravo, squawk Four Two Seven One, ground on One Two One Decimal Seven ", false},
        {"KBED", VFR_WITH_FLIGHT_FOLLOWING, false, false, false, HANSCOM_GROUND,
         "One Two Three Alpha Bravo, squawk Four Two Seven One, contact me this frequency when ready to taxi", false},
        {"KBED", VFR_WITH_FLIGHT_FOLLOWING, false, false, true, 135000,
         "One Two Three Alpha Bravo, squawk Four Two Seven One, tower on One One Eight Decimal Five ", false},
        {"KBED", VFR_WITH_FLIGHT_FOLLOWING, false, false, true, HANSCOM_TOWER,
         "One Two Three Alpha Bravo, squawk Four Two Seven One, contact me this frequency when ready to taxi", false},
        {"KBED", VFR, false, false, false, HANSCOM_GROUND, "One Two Three Alpha Bravo, squawk Four Two Seven One ",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " " + std::to_string(c.type) + (c.sid ? " SID" : ""));
        cAirport::removeAllAirports();
        loadDemoWorld();
        fly(c.origin, "KBED", c.type);
        if (c.withoutGround) dropFrequencies(*plan().m_pOrigin, {"Gnd"});
        // Starts with no procedure selected, so the SID appears only in the cases that select it.
        plan().m_pOrigin->clearProcedureSelections();
        if (c.sid) selectProcedure(*plan().m_pOrigin, "04R", "SID_HARBR4");
        plan().originRadarServices = c.radar;
        // At Logan this is 133.0, the frequency the IFR cases hear as "departure on One Three
        // Three Decimal Zero".
        plan().assignedDepartureFrequency = plan().m_pOrigin->getDepartureOrApproach();
        tune(c.tuned);
        // Reset so the check below shows that building the clearance records the aircraft's
        // position (Term B West in every case).
        plan().lastCheckinPosition = Position();
        Transmission call;
        EXPECT_EQ(build(CLEARANCE, call), c.spoken);
        Transmission readback;
        // Only radar and IFR clearances leave a read-back. After fixText collapses the spacing, it
        // must match the spoken clearance word for word.
        readback.m_text = call.m_readback;
        readback.fixText();
        EXPECT_EQ(readback.m_text, c.readback ? c.spoken : "");
        EXPECT_DOUBLE_EQ(plan().lastCheckinPosition.lat, TERM_B_WEST_LAT);
    }
}

// The void time is Zulu time plus 30 minutes, wrapping past midnight: 23:45 gives 0015, 12:29
// gives 1259 ("Niner"), 09:30 gives 1000 and 00:00 gives 0030. Minute Man has no departure
// frequency of its own, so one is assigned by hand.
TEST_F(PhraseBuilders, ClearanceFromAnUntoweredFieldIsVoidThirtyMinutesOn) {
    struct Case {
        int hour, minute;
        const char* voidTime;
    } cases[] = {{23, 45, "Zero Zero One Five"}, {12, 29, "One Two Five Niner"}, {9, 30, "One Zero Zero Zero"},
                 {0, 0, "Zero Zero Three Zero"}};
    fly("6B6", "KBOS", IFR);
    plan().assignedDepartureFrequency = cFrequency(124400, "App", "BOSTON APP/DEP");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.voidTime);
        zuluTime(c.hour, c.minute);
        Transmission call;
        const std::string expected = std::string(
                                         "One Two Three Alpha Bravo is cleared to Logan, Kilo Bravo Oscar Sierra, fly "
                                         "runway heading, climb to 2200, departure on One Two Four Decimal Four, squawk "
                                         "Four Two Seven One, clearance void after ") +
                                     c.voidTime + " Zulu";
        EXPECT_EQ(build(CLEARANCE, call), expected);
        // The read-back repeats the clearance word for word, and the pilot reads it to flight service.
        call.clear();
        EXPECT_EQ(build(CLEARANCE_READBACK, call), expected);
        EXPECT_TRUE(call.m_fss);
    }
}

// Read-backs of non-radar VFR clearances are rebuilt from the plan as squawk, contact and
// callsign. Tuned to ground gives "contact you on this frequency". Tuned to tower gives ground's
// frequency. With ground dropped, a commercial flight tuned to tower says "contact you this
// frequency" and adds "November" to its callsign, and a flight tuned to ground gives tower's
// frequency. Minute Man gives the squawk alone. None of these go to flight service.
TEST_F(PhraseBuilders, ClearanceReadBackRepeatsOrGivesSquawkAndContact) {
    struct Case {
        const char* origin;
        PlanType type;
        bool commercial;
        std::initializer_list<const char*> dropped;
        int tuned;
        const char* spoken;
    } cases[] = {
        {"KBED", VFR_WITH_FLIGHT_FOLLOWING, false, {}, HANSCOM_GROUND,
         "Squawk Four Two Seven One, contact you on this frequency when ready to taxi, One Two Three Alpha Bravo "},
        {"KBED", VFR_WITH_FLIGHT_FOLLOWING, false, {}, HANSCOM_TOWER,
         "Squawk Four Two Seven One, ground on One Two One Decimal Seven, One Two Three Alpha Bravo "},
        {"KBED", VFR_WITH_FLIGHT_FOLLOWING, true, {"Gnd"}, HANSCOM_TOWER,
         "Squawk Four Two Seven One, contact you this frequency when ready to taxi, November One Two Three Alpha "
         "Bravo "},
        {"KBED", VFR_WITH_FLIGHT_FOLLOWING, false, {"Gnd"}, HANSCOM_GROUND,
         "Squawk Four Two Seven One, tower on One One Eight Decimal Five, One Two Three Alpha Bravo "},
        {"6B6", VFR_WITH_FLIGHT_FOLLOWING, false, {}, MINUTE_MAN_CTAF,
         "Squawk Four Two Seven One, One Two Three Alpha Bravo "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " " + std::to_string(c.tuned));
        cAirport::removeAllAirports();
        loadDemoWorld();
        fly(c.origin, "KBOS", c.type);
        dropFrequencies(*plan().m_pOrigin, c.dropped);
        plan().originRadarServices = false;
        plan().m_Commercial = c.commercial;
        tune(c.tuned);
        Transmission call;
        // A leftover read-back must not be spoken for these clearances.
        call.m_readback = "stale clearance";
        EXPECT_EQ(build(CLEARANCE_READBACK, call), c.spoken);
        EXPECT_FALSE(call.m_fss);
    }
    // IFR and radar clearances are read back as given; a towered field has no flight service.
    cAirport::removeAllAirports();
    loadDemoWorld();
    fly("KBOS", "KBED", IFR);
    Transmission call;
    // Here the stored read-back is used, and its doubled space and the space before the comma are
    // removed.
    call.m_readback = "One Two Three Alpha Bravo  is cleared to Hanscom , squawk Four Two Seven One ";
    EXPECT_EQ(build(CLEARANCE_READBACK, call), "One Two Three Alpha Bravo is cleared to Hanscom, squawk Four Two Seven One ");
    EXPECT_FALSE(call.m_fss);
}

// The contact part depends on where the radio is tuned. When tuned to ground it asks for a call
// back, naming push back and engine start if the plan wants them. When tuned to tower it names
// ground's frequency. The call is left incomplete so it can be spoken.
TEST_F(PhraseBuilders, ReadBackConfirmationNamesTheNextFrequency) {
    struct Case {
        const char* origin;
        PlanType type;
        bool pushBack, engineStart;
        int tuned;
        const char* spoken;
    } cases[] = {
        {"KBOS", IFR, false, false, LOGAN_GROUND,
         "One Two Three Alpha Bravo, Read back correct, contact me this frequency when ready to taxi, have a great "
         "day"},
        {"KBOS", IFR, true, true, LOGAN_GROUND,
         "One Two Three Alpha Bravo, Read back correct, contact me this frequency when ready for push back and "
         "engine start, have a great day"},
        {"KBOS", IFR, true, false, LOGAN_GROUND,
         "One Two Three Alpha Bravo, Read back correct, contact me this frequency when ready for push back, have a "
         "great day"},
        {"KBOS", IFR, false, false, LOGAN_TOWER,
         "One Two Three Alpha Bravo, Read back correct, ground on One Two One Decimal Niner, have a great day"},
        // No ground and no tower: the contact part is empty and its comma stays.
        {"6B6", IFR, false, false, MINUTE_MAN_CTAF, "One Two Three Alpha Bravo, Read back correct,, have a great day"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " " + std::to_string(c.tuned));
        fly(c.origin, "KBED", c.type);
        plan().pushBack = c.pushBack;
        plan().engineStart = c.engineStart;
        tune(c.tuned);
        Transmission call;
        EXPECT_EQ(build(CLEARANCE_CONFIRMATION, call), c.spoken);
        EXPECT_FALSE(call.m_Complete);
    }
    // A VFR clearance without radar needs no confirmation: the call is over before it starts.
    for (PlanType type : {VFR, VFR_WITH_FLIGHT_FOLLOWING}) {
        fly("KBED", "KBOS", type);
        plan().originRadarServices = false;
        Transmission call;
        EXPECT_EQ(build(CLEARANCE_CONFIRMATION, call), "");
        EXPECT_TRUE(call.m_Complete);
    }
}

// The call goes to whichever Logan facility is tuned; tuned to departure, there is nothing to say.
// VFR adds the destination, and seed 1 inserts "good morning" with a doubled comma. Minute Man is
// called on its CTAF only. Only non-empty Logan calls let the ATIS change.
TEST_F(PhraseBuilders, TaxiRequestTowerOrCtaf) {
    struct Case {
        const char* origin;
        PlanType type;
        int tuned;
        uint32_t seed;
        const char* spoken;
    } cases[] = {
        {"KBOS", IFR, LOGAN_GROUND, NO_GREETING_SEED,
         "Logan Ground, Cessna One Two Three Alpha Bravo, at Term B West with information Delta, ready to taxi"},
        {"KBOS", VFR, LOGAN_GROUND, 1,
         "Logan Ground, Cessna One Two Three Alpha Bravo, good morning,, at Term B West with information Delta, V-F-R "
         "to Hanscom, Kilo Bravo Echo Delta, ready to taxi"},
        {"KBOS", IFR, LOGAN_TOWER, NO_GREETING_SEED,
         "Logan Tower, Cessna One Two Three Alpha Bravo, at Term B West with information Delta, ready to taxi"},
        {"KBOS", IFR, LOGAN_DEPARTURE, NO_GREETING_SEED, ""},
        {"6B6", VFR, MINUTE_MAN_CTAF, NO_GREETING_SEED,
         "Minute Man traffic, Cessna One Two Three Alpha Bravo, taxiing to runway Zero Three, Minute Man"},
        {"6B6", VFR, LOGAN_GROUND, NO_GREETING_SEED, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " " + std::to_string(c.tuned));
        fly(c.origin, "KBED", c.type);
        tune(c.tuned);
        setRandomSeed(c.seed);
        Transmission call;
        EXPECT_EQ(build(REQUEST_DEPARTURE_TAXI, call), c.spoken);
        EXPECT_EQ(call.m_TransmissionRunwayType, ORIGIN_AIRPORT);
        EXPECT_EQ(call.m_allowAtisChange, !std::string(c.spoken).empty() && c.origin == std::string("KBOS"));
    }
    // A field whose CTAF is 127.0 is called on it whatever the radio is tuned to.
    fly("6B6", "KBED", VFR);
    // The list now holds only this 127.0 CTAF, and the radio is then tuned away from it.
    plan().m_pOrigin->frequencies = {cFrequency(127000, "Unicom", "CTAF")};
    tune(LOGAN_GROUND);
    EXPECT_EQ(build(REQUEST_DEPARTURE_TAXI),
              "Minute Man traffic, Cessna One Two Three Alpha Bravo, taxiing to runway Zero Three, Minute Man");
}

TEST_F(PhraseBuilders, TaxiClearanceAndItsReadBack) {
    fly("KBOS", "KBED", IFR);
    Transmission call;
    // The spoken clearance has " ,taxi" and the stored read-back a doubled space before "Right".
    // The acknowledgement built after clear() comes out with single spaces.
    EXPECT_EQ(build(DEPARTURE_TAXI_CLEARANCE, call), "One Two Three Alpha Bravo ,taxi to runway Zero Four Right");
    EXPECT_EQ(call.m_readback, "taxi to runway Zero Four  Right");
    EXPECT_EQ(call.m_TransmissionRunwayType, ORIGIN_AIRPORT);
    call.clear();
    EXPECT_EQ(build(DEPARTURE_TAXI_CLEARANCE_ACKNOWLEDGE, call),
              "taxi to runway Zero Four Right, One Two Three Alpha Bravo ");
    // An untowered field gives no taxi clearance.
    fly("6B6", "KBED", VFR);
    EXPECT_EQ(build(DEPARTURE_TAXI_CLEARANCE), "");
}

// Logan answers only on its tower frequency. Minute Man is called on its CTAF, either straight out
// or as a back taxi followed by a 45° crosswind departure. Logan's tower frequency at Minute Man
// gives nothing.
TEST_F(PhraseBuilders, TakeOffRequestTowerCtafAndBackTaxi) {
    struct Case {
        const char* origin;
        int tuned;
        bool backTaxi, crossWind45;
        const char* spoken;
    } cases[] = {
        {"KBOS", LOGAN_TOWER, false, false, "Logan Tower, Cessna One Two Three Alpha Bravo, ready at runway Zero Four Right"},
        {"KBOS", LOGAN_GROUND, false, false, ""},
        {"6B6", MINUTE_MAN_CTAF, false, false,
         "Minute Man traffic, Cessna One Two Three Alpha Bravo, Departing runway Zero Three, straight out departure, "
         "Minute Man"},
        {"6B6", MINUTE_MAN_CTAF, true, true,
         "Minute Man traffic, Cessna One Two Three Alpha Bravo ,Back taxi on runway Zero Three then departing on the "
         "45 crosswind, Minute Man"},
        {"6B6", LOGAN_TOWER, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " " + std::to_string(c.tuned));
        fly(c.origin, "KBED", VFR);
        plan().backTaxi = c.backTaxi;
        plan().m_pOrigin->crossWind45Departure = c.crossWind45;
        tune(c.tuned);
        EXPECT_EQ(build(TAKEOFF_REQUEST), c.spoken);
    }
}

// Wind 40° at 12 is spoken "Zero Four Zero at One Two", and at 2 knots the wind is "light and
// variable". "back taxi" is added only when the plan back-taxis without line up and wait, and the
// confirmation carries the same words. No read-back follows the confirmation.
TEST_F(PhraseBuilders, TakeOffClearanceWithWindAndItsConfirmation) {
    struct Case {
        float direction, speed;
        bool backTaxi, lineUp;
        const char* spoken;
        const char* confirmation;
    } cases[] = {
        {40, 12, false, false,
         "One Two Three Alpha Bravo, Wind is Zero Four Zero at One Two, Runway Zero Four Right, Cleared for takeoff",
         "Runway Zero Four Right, Cleared for takeoff, One Two Three Alpha Bravo "},
        {40, 2, true, false,
         "One Two Three Alpha Bravo, Wind is light and variable, Runway Zero Four Right, back taxi, Cleared for "
         "takeoff",
         "Runway Zero Four Right, back taxi, Cleared for takeoff, One Two Three Alpha Bravo "},
        {40, 2, true, true,
         "One Two Three Alpha Bravo, Wind is light and variable, Runway Zero Four Right, Cleared for takeoff",
         "Runway Zero Four Right, Cleared for takeoff, One Two Three Alpha Bravo "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken);
        fly("KBOS", "KBED", IFR);
        plan().backTaxi = c.backTaxi;
        plan().lineupAndWait = c.lineUp;
        windAtAircraft(c.direction, c.speed, 0);
        Transmission call;
        EXPECT_EQ(build(TAKEOFF_CLEARANCE, call), c.spoken);
        call.clear();
        EXPECT_EQ(build(TAKEOFF_CONFIRMATION, call), c.confirmation);
        EXPECT_EQ(call.m_readback, "");
    }
}

// The hand-off is spoken only once the aircraft is high enough: at 500 ft nothing is said, at 1500
// ft it is. It names Logan's departure, the scenery's BOSTON departure, or the center when one is
// nearby. A VFR flight without flight following gets "Frequency change approved", and IFR from
// Minute Man with no center gets nothing. Seed 1 adds "have a good morning".
TEST_F(PhraseBuilders, TakeOffHandOffIsTransmittedOnceClearOfTheField) {
    Facility center;
    center.freq = 133450;
    snprintf(center.type, sizeof center.type, "Ctr");
    snprintf(center.name, sizeof center.name, "BOSTON CENTER");
    struct Case {
        const char* origin;
        PlanType type;
        float elevationFeet;
        bool sceneryNames, nearbyCenter;
        uint32_t seed;
        const char* spoken;
        const char* readback;
    } cases[] = {
        {"KBOS", IFR, 500, false, false, NO_GREETING_SEED, "", ""},  // 480 ft above the field
        {"KBOS", IFR, 1500, false, false, NO_GREETING_SEED,
         "One Two Three Alpha Bravo, contact Departure on One Three Three Decimal Zero ",
         "Departure on One Three Three Decimal Zero , One Two Three Alpha Bravo  "},
        {"KBOS", IFR, 1500, false, false, 1,
         "One Two Three Alpha Bravo, contact Departure on One Three Three Decimal Zero, have a good morning",
         "Departure on One Three Three Decimal Zero , One Two Three Alpha Bravo  "},
        {"KBED", VFR_WITH_FLIGHT_FOLLOWING, 1500, true, false, NO_GREETING_SEED,
         "One Two Three Alpha Bravo, contact BOSTON Departure on One Two Four Decimal Four ",
         "BOSTON Departure on One Two Four Decimal Four , One Two Three Alpha Bravo  "},
        {"6B6", VFR, 1500, false, true, NO_GREETING_SEED,
         "One Two Three Alpha Bravo, departing airspace, Frequency change approved ",
         "Frequency change approved , One Two Three Alpha Bravo  "},
        {"6B6", VFR_WITH_FLIGHT_FOLLOWING, 1500, false, true, NO_GREETING_SEED,
         "One Two Three Alpha Bravo, contact Center on One Three Three Decimal Four Five ",
         "Center on One Three Three Decimal Four Five , One Two Three Alpha Bravo  "},
        {"6B6", IFR, 1500, false, false, NO_GREETING_SEED, "", ""},  // nobody to hand over to
    };
    setTimeScale(100);  // the simulator's own speech takes 600 ms a word
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " " + std::to_string(c.type));
        fly(c.origin, "KBOS", c.type);
        gSettings.useSceneryFrequencyNames = c.sceneryNames;
        // `center` lives on this test's stack; facilityCount alone decides whether the plan sees
        // it.
        plan().facilities[0] = &center;
        plan().facilityCount = c.nearbyCenter ? 1 : 0;
        set("sim/flightmodel/position/elevation", formatC("%.4f", c.elevationFeet / 3.28083992));
        sampleAircraftPosition();
        setRandomSeed(c.seed);
        Transmission call;
        EXPECT_EQ(build(TAKEOFF_HANDOFF, call), c.spoken);
        EXPECT_EQ(call.m_readback, c.readback);
        const bool transmitted = *c.spoken != 0;
        // A spoken call is already active or finished when the build returns, and an empty one is
        // neither.
        EXPECT_EQ(call.m_Active || call.m_Complete, transmitted);
        // Built again while it is being spoken, the call keeps its words.
        EXPECT_EQ(build(TAKEOFF_HANDOFF, call), c.spoken);
        // Waits for the speech to end, so m_Complete is final when it is checked.
        call.wait();
        EXPECT_EQ(call.m_Complete.load(), transmitted);
        EXPECT_TRUE(call.ATCTransmission || !transmitted);
    }
    // Hides the stack-held center again and restores normal time.
    plan().facilityCount = 0;
    setTimeScale(1);
}

// From Minute Man, the direction is the compass side of the field the aircraft is on: 42.52 north
// of it, and -71.58 west of it.
TEST_F(PhraseBuilders, ClearOfTheAreaAtAnUntoweredField) {
    struct Case {
        const char* origin;
        double latitude, longitude;
        const char* spoken;
    } cases[] = {
        {"6B6", 42.52, -71.5172, "Minute Man traffic, Cessna One Two Three Alpha Bravo, clear of the area to the North, Minute Man"},
        {"6B6", 42.46, -71.58, "Minute Man traffic, Cessna One Two Three Alpha Bravo, clear of the area to the West, Minute Man"},
        {"6B6", 42.47, -71.5172, ""},  // still within 2 NM
        {"KBED", 42.60, -71.29, ""},   // a tower hands the aircraft off instead
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken);
        fly(c.origin, "KBOS", VFR);
        aircraftAt(c.latitude, c.longitude);
        EXPECT_EQ(build(TAKEOFF_HANDOFF_CONFIRMATION), c.spoken);
    }
}

// The caller is "Departure", or "BOSTON Departure" with scenery names. IFR adds the cleared 4500
// and plain VFR does not. The altimeter's 1480 ft is spoken as 1500. Tuned to Logan's tower,
// nothing is said. From Minute Man with flight following, the call also gives the position from
// the field and the request. The check-in position is recorded only when words are spoken.
TEST_F(PhraseBuilders, DepartureCheckInWithAndWithoutFlightFollowingFromAField) {
    struct Case {
        const char* origin;
        PlanType type;
        bool sceneryNames;
        int tuned;
        const char* spoken;
    } cases[] = {
        {"KBOS", IFR, false, LOGAN_DEPARTURE, "Departure, Cessna One Two Three Alpha Bravo at 1500, climbing to 4500"},
        {"KBOS", IFR, true, LOGAN_DEPARTURE, "BOSTON Departure, Cessna One Two Three Alpha Bravo at 1500, climbing to 4500"},
        {"KBOS", VFR, false, LOGAN_DEPARTURE, "Departure, Cessna One Two Three Alpha Bravo at 1500"},
        {"KBOS", IFR, false, LOGAN_TOWER, ""},
        {"6B6", VFR_WITH_FLIGHT_FOLLOWING, true, 124400,
         "BOSTON Departure, Cessna One Two Three Alpha Bravo, 5 miles East of Minute Man, Six Bravo Six at 1500, "
         "climbing to 4500, V-F-R to Logan, Kilo Bravo Oscar Sierra, request flight following"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken);
        fly(c.origin, "KBOS", c.type);
        gSettings.useSceneryFrequencyNames = c.sceneryNames;
        plan().m_Phase = ATCManager::DEPARTURE;
        plan().assignedDepartureFrequency = std::string(c.origin) == "KBOS"
                                                ? plan().m_pOrigin->getDepartureFrequency()
                                                : cFrequency(124400, "App", "BOSTON APP/DEP");
        plan().clearedToAltitude = 4500;
        // About 5 NM east of Minute Man, as the Minute Man case reports.
        aircraftAt(42.46, -71.40);  // 5 NM east of Minute Man
        altimeter(1480);
        tune(c.tuned);
        plan().lastCheckinPosition = Position();
        EXPECT_EQ(build(DEPARTURE_CHECKIN), c.spoken);
        EXPECT_DOUBLE_EQ(plan().lastCheckinPosition.lat, std::string(c.spoken).empty() ? 0 : 42.46);
    }
}

// Plain VFR reports a position and range from Logan. VFR with flight following reports its
// altitude and the descent to the cleared 2000. IFR at the cleared 2000 names no descent. IFR on
// the Celts Two STAR says "descending via" that arrival. Both STAR flags are expected to be
// cleared afterwards in every case.
TEST_F(PhraseBuilders, ApproachCheckInByPlanTypeAndStar) {
    struct Case {
        PlanType type;
        bool viaStar;
        float altimeter;
        const char* spoken;
    } cases[] = {
        {VFR, false, 3500,
         "Approach, Cessna One Two Three Alpha Bravo, 11 miles North West of Logan, Kilo Bravo Oscar Sierra at 3500, "
         "inbound for full stop landing with information Delta "},
        {VFR_WITH_FLIGHT_FOLLOWING, false, 3500,
         "Approach, Cessna One Two Three Alpha Bravo, at 3500, descending to 2000, inbound for full stop landing with "
         "information Delta "},
        {IFR, false, 2000, "Approach, Cessna One Two Three Alpha Bravo, at 2000 with information Delta "},
        {IFR, true, 9000,
         "Approach, Cessna One Two Three Alpha Bravo, at 9000 descending via the Celts Two Arrival with information "
         "Delta "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken);
        fly("KBED", "KBOS", c.type);
        plan().m_Phase = ATCManager::APPROACH;
        plan().clearedToAltitude = 2000;
        plan().decendingViaStar = plan().expectStar = c.viaStar;
        if (c.viaStar) selectProcedure(*plan().m_pDestination, "22L", "STAR_CELTS2");
        aircraftAt(42.50, -71.20);
        altimeter(c.altimeter);
        EXPECT_EQ(build(APPROACH_CHECKIN), c.spoken);
        EXPECT_FALSE(plan().decendingViaStar);
        EXPECT_FALSE(plan().expectStar);
    }
}

// An IFR flight with radar gives only its distance out for the runway. Without radar, the call
// reports distance and direction from the airport, plus altitude and ATIS, and VFR adds a full
// stop landing. An untowered destination is called as "Unicom" with no ATIS.
TEST_F(PhraseBuilders, TowerCheckInWithAndWithoutRadar) {
    struct Case {
        const char* destination;
        PlanType type;
        bool radar;
        const char* spoken;
    } cases[] = {
        {"KBOS", IFR, true, "Logan Tower, Cessna One Two Three Alpha Bravo, 8 miles out for runway Two Two Left"},
        {"KBOS", VFR, false,
         "Logan Tower, Cessna One Two Three Alpha Bravo, 8 miles West of the airport at 2000, inbound for full stop "
         "landing with information Delta "},
        {"KBOS", IFR, false,
         "Logan Tower, Cessna One Two Three Alpha Bravo, 8 miles West of the airport at 2000 with information Delta "},
        {"KBED", VFR, false,
         "Hanscom Tower, Cessna One Two Three Alpha Bravo, 8 miles South East of the airport at 2000, inbound for full "
         "stop landing with information Delta "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken);
        fly("6B6", c.destination, c.type);
        plan().m_Phase = ATCManager::LAND;
        plan().destinationRadarServices = c.radar;
        aircraftAt(42.36, -71.19);
        altimeter(2000);
        EXPECT_EQ(build(TOWER_CHECKIN), c.spoken);
    }
    // An untowered destination is called on its CTAF.
    fly("KBED", "6B6", VFR);
    plan().m_Phase = ATCManager::LAND;
    aircraftAt(42.46, -71.40);
    altimeter(2000);
    EXPECT_EQ(build(TOWER_CHECKIN),
              "Unicom, Cessna One Two Three Alpha Bravo, 5 miles East of the airport at 2000, inbound for full stop "
              "landing");
}

// NO_TRANSMISSION and MISSED_APPROACH_CLEARANCE_ACKNOWLEDGE leave the text as it was, and
// CTAF_CHECKIN leaves it empty. TAKEOFF_REQUEST is rebuilt unless the call is active.
TEST_F(PhraseBuilders, BuildAudioDispatchesOnlyWhatItMayRebuild) {
    fly("KBOS", "KBED", IFR);
    tune(LOGAN_TOWER);
    struct Case {
        TransmisionType type;
        bool active;
        const char* spoken;
    } cases[] = {
        {NO_TRANSMISSION, false, "kept  text"},
        {MISSED_APPROACH_CLEARANCE_ACKNOWLEDGE, false, "kept  text"},
        {CTAF_CHECKIN, false, ""},
        {TAKEOFF_REQUEST, false, "Logan Tower, Cessna One Two Three Alpha Bravo, ready at runway Zero Four Right"},
        {TAKEOFF_REQUEST, true, "kept  text"},  // being spoken: its words stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Transmission call;
        call.m_text = "kept  text";
        call.m_Active = c.active;
        EXPECT_EQ(build(c.type, call), c.spoken);
        // Returned to false before the next case.
        call.m_Active = false;
    }
    // Built twice, as the panels do when a runway changes, the call follows the change.
    Transmission call;
    build(TAKEOFF_REQUEST, call);
    plan().m_pOrigin->m_SelectedRunway = "22L";
    EXPECT_EQ(build(TAKEOFF_REQUEST, call), "Logan Tower, Cessna One Two Three Alpha Bravo, ready at runway Two Two Left");
}

// The expected results fit two steps. First, runs of spaces shrink to one. Then each
// space-comma-space becomes comma-space. A comma with no space after it keeps the single space
// before it ("Bravo ,taxi"), and " , , " becomes ",, ".
TEST_F(PhraseBuilders, FixTextJoinsTheSpelledPieces) {
    struct Case {
        const char* raw;
        const char* fixed;
    } cases[] = {
        {"Bravo  , squawk", "Bravo, squawk"},
        {"Zero Four     Left", "Zero Four Left"},
        {"Bravo  ,  Wind is", "Bravo, Wind is"},
        {"correct, , have", "correct,, have"},
        {"Bravo  ,taxi", "Bravo ,taxi"},
        {" , , ", ",, "},
        {"", ""},
    };
    for (const auto& c : cases) {
        Transmission call;
        call.m_text = c.raw;
        call.fixText();
        EXPECT_EQ(call.m_text, c.fixed) << c.raw;
    }
}

// No fly() call here, so the plan has no airports. Each type builds an empty call, and the
// clearance request logs why.
TEST_F(PhraseBuilders, NoAirportsNoWords) {
    for (TransmisionType type : {CLEARANCE_REQUEST, CLEARANCE, TAKEOFF_CLEARANCE, TOWER_CHECKIN}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(build(type), "");
    }
    EXPECT_TRUE(logged("buildClearanceRequest: the flight plan has no origin or destination airport; nothing to say"));
}

}  // namespace
