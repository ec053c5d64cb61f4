// The AI aircraft's radio exchanges: for each event and tuned controller, the
// lines spoken, in order, by whom, and on which frequency.
#include "TrafficFixture.h"

namespace {

using Phase = TGManager::FlightPhase;

class TrafficExchanges : public TrafficTest {};

// This is the call sign an airliner() aircraft gets: the airline's spoken name followed by the
// flight number in words, as the call-sign test below shows for BAW 212.
constexpr const char* BAW = "SPEEDBIRD Two One Two";
// This is the tail N123AB spelled in the phonetic alphabet. It is used for privateAircraft()
// aircraft and wherever a call sign falls back to the tail.
constexpr const char* N123AB = "November One Two Three Alpha Bravo";

// Each pass replaces the first "<cs>" that remains, until none is left. The loop ends because
// neither call sign contains "<cs>". For example, "<cs>, engine start approved" becomes "SPEEDBIRD
// Two One Two, engine start approved".
std::string with(const std::string& text, const char* callSign) {
    std::string out = text;
    for (size_t at; (at = out.find("<cs>")) != std::string::npos;) out.replace(at, 4, callSign);
    return out;
}

TEST_F(TrafficExchanges, EachEventSpeaksItsLines) {
    const struct {
        const char* what;
        int tuned;
        bool tailOnly;
        const char* destination;
        Phase from, to;
        double lat, lon, elevation;
        bool sceneryNames;
        std::vector<std::string> lines;  // pilot first unless it starts with the call sign
    } cases[] = {
        {"engine start", GROUND, false, "KBOS", TGManager::FP_Parked, TGManager::FP_Startup, 42.36, -71.0, 0, false,
         {"Ground, <cs>, at Gate B5, request engine start", "<cs>, engine start approved",
          "engine start approved, <cs>"}},
        {"engine start, scenery names", GROUND, true, "KBOS", TGManager::FP_Parked, TGManager::FP_Startup, 42.36,
         -71.0, 0, true,
         {"Boston Logan Ground, <cs>, at Gate B5, request engine start", "<cs>, engine start approved",
          "engine start approved, <cs>"}},
        {"taxi out", GROUND, false, "KBOS", TGManager::FP_Startup, TGManager::FP_TaxiOut, 42.36, -71.0, 0, false,
         {"Ground, <cs>, at Gate B5, ready for departure", "<cs>, taxi to runway Zero Four Right",
          "taxi to runway Zero Four Right, <cs>"}},
        {"take-off", TOWER, false, "KBOS", TGManager::FP_TaxiOut, TGManager::FP_Depart, 42.36, -71.0, 0, false,
         {"<cs>, Cleared for take off runway Zero Four Right", "Cleared for take off runway Zero Four Right, <cs>"}},
        {"tower to departure", TOWER, false, "KBOS", TGManager::FP_Depart, TGManager::FP_Climbout, 42.4, -70.95, 300,
         false,
         {"<cs>, Contact departure on One Three Three Decimal Zero",
          "Contact departure on One Three Three Decimal Zero, <cs>"}},
        {"tower to departure, scenery names", TOWER, false, "KBOS", TGManager::FP_Depart, TGManager::FP_Climbout, 42.4,
         -70.95, 300, true,
         {"<cs>, Contact BOSTON Departure on One Three Three Decimal Zero",
          "Contact BOSTON Departure on One Three Three Decimal Zero, <cs>"}},
        {"departure check-in", DEPARTURE, false, "KBOS", TGManager::FP_Depart, TGManager::FP_Climbout, 42.4, -70.95,
         600, false,
         {"Departure, <cs>, at 2000 climbing to 5000", "<cs>, radar contact, climb via the published departure",
          "climb via the published departure, <cs>"}},
        {"departure to center", DEPARTURE, false, "KBOS", TGManager::FP_Climbout, TGManager::FP_Cruise, 42.5, -70.8,
         3000, false,
         {"<cs>, Contact center on One Three Three Decimal Four Five",
          "Contact center on One Three Three Decimal Four Five, <cs>"}},
        {"center check-in", CENTER, false, "KBOS", TGManager::FP_Climbout, TGManager::FP_Cruise, 42.5, -70.8, 3000,
         false,
         {"Center, <cs>, at 9800", "<cs>, radar contact, continue climb", "continue climb, <cs>"}},
        {"center to a radar approach", CENTER, false, "KBOS", TGManager::FP_Cruise, TGManager::FP_Approach, 42.7,
         -71.2, 3000, false,
         {"<cs>, contact approach on One Two Seven Decimal Two", "contact approach on One Two Seven Decimal Two, <cs>"}},
        {"center to a tower", CENTER, true, "KOWD", TGManager::FP_Cruise, TGManager::FP_Approach, 42.7, -71.2, 3000,
         false,
         {"<cs>, contact tower on One Two Six Decimal Zero", "contact tower on One Two Six Decimal Zero, <cs>"}},
        {"approach check-in", APPROACH, false, "KBOS", TGManager::FP_Cruise, TGManager::FP_Approach, 42.5, -70.9, 900,
         false,
         {"Approach, <cs>, at 3000, in bound for runway Zero Four Right",
          "<cs>, radar contact, cleared for the runway Zero Four Right approach",
          "cleared for the runway Zero Four Right approach, <cs>"}},
        {"approach to tower", APPROACH, false, "KBOS", TGManager::FP_Approach, TGManager::FP_Final, 42.3, -71.05, 500,
         false,
         {"<cs>, Contact tower on One Two Eight Decimal Eight", "Contact tower on One Two Eight Decimal Eight, <cs>"}},
        {"landing", TOWER, false, "KBOS", TGManager::FP_Approach, TGManager::FP_Final, 42.3629 - 5 / 60.0, -71.0064,
         500, false,
         {"Tower, <cs>, 5 miles out on final for runway Zero Four Right", "<cs>, Cleared to land runway Zero Four Right",
          "Cleared to land runway Zero Four Right, <cs>"}},
        {"radar airport's tower hears no approach", TOWER, false, "KBOS", TGManager::FP_Cruise,
         TGManager::FP_Approach, 42.5, -70.9, 900, false, {}},
        {"go-around", TOWER, false, "KBOS", TGManager::FP_Final, TGManager::FP_GoAround, 42.35, -71.01, 100, false,
         {}},
        {"another airport's ground", GROUND, false, "KOWD", TGManager::FP_Braking, TGManager::FP_TaxiIn, 42.19, -71.17,
         0, false, {}},
    };
    // Each case uses a new key, so the manager sees a new aircraft rather than a second phase
    // change of the aircraft from the case before.
    int key = 0;
    for (const auto& c : cases) {
        // The scenery-name setting changes how a facility is addressed, as in "Ground" against
        // "Boston Logan Ground" for the same engine start.
        gSettings.useSceneryFrequencyNames = c.sceneryNames;
        tune(c.tuned);
        // tailOnly cases use a private aircraft, whose call sign is its spelled tail. All other
        // cases use an airliner.
        sim::AIAircraft ai = c.tailOnly ? privateAircraft(++key, c.from, c.lat, c.lon) : airliner(++key, c.from, c.lat, c.lon);
        ai.destination = c.destination;
        // Only the taxi-in case sets the origin to the destination. That puts both ends of the
        // flight at KOWD, not at the tuned Logan ground.
        if (c.to == TGManager::FP_TaxiIn) ai.source = c.destination;
        ai.elevation = c.elevation;
        sim::trafficGlobal().aircraft = {ai};
        // The first frame only registers the aircraft in its starting phase. Anything it says is
        // thrown away, so the lines checked next come from the change alone.
        frame();
        takeLines();
        aircraft(key).phase = c.to;
        // The phase change is seen on this second frame, and this is the frame that queues the
        // exchange.
        frame();
        const auto lines = takeLines();
        std::vector<std::string> expected;
        for (const auto& line : c.lines) expected.push_back(with(line, c.tailOnly ? N123AB : BAW));
        EXPECT_EQ(texts(lines), expected) << c.what;
        for (size_t i = 0; i < lines.size(); ++i) {
            // rfind with position 0 is a starts-with test. A line opening with "<cs>," is the
            // controller's and must use voice 0; every other line is the pilot's and uses voice 1.
            const bool controller = c.lines[i].rfind("<cs>,", 0) == 0;
            EXPECT_EQ(lines[i].voice, controller ? 0 : 1) << c.what << ": " << lines[i].text;
            // Every line of an exchange is spoken on the frequency that is tuned, whoever says it.
            EXPECT_EQ(lines[i].frequency, c.tuned) << c.what;
        }
    }
}

// The towered airport without radar: its tower hears the approach check-in
// with the aircraft's position, in words.
TEST_F(TrafficExchanges, ATowerWithoutRadarHearsTheApproach) {
    tune(NORWOOD_TOWER);
    // The aircraft starts six minutes of latitude north of 42.1905, and the first line reports it
    // at "6 miles".
    sim::AIAircraft ai = privateAircraft(7, TGManager::FP_Cruise, 42.1905 + 6 / 60.0, -71.1729);
    ai.destination = "KOWD";
    ai.elevation = 600;
    sim::trafficGlobal().aircraft = {ai};
    frame();
    aircraft(7).phase = TGManager::FP_Approach;
    frame();
    const auto lines = texts(takeLines());
    // Three lines: the pilot's call, the controller's clearance, and the readback.
    ASSERT_EQ(lines.size(), 3u);
    // The position words in the middle of the call are not fixed. Only the opening words and a
    // later fragment are compared.
    EXPECT_EQ(lines[0].rfind(std::string("Tower, ") + N123AB + " 6 miles ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(", at 2000, in bound for full stop landing"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], std::string(N123AB) + ", cleared for the runway Zero Four Right approach, report when on final");
}

TEST_F(TrafficExchanges, CallSignsFromTheAirlineTableOrTheTail) {
    const struct {
        const char* airline;
        int trafficType, flightNumber;
        const char* tail;
        const char* callSign;
    } cases[] = {
        {"BAW", 0, 212, "G-EUUA", "SPEEDBIRD Two One Two"},
        {"DAL", 0, 123, "N302DN", "DELTA One Two Three"},
        {"XYZ", 0, 123, "G-EUUA", "Golf Echo Uniform Uniform Alpha"},
        {"BAW", 1, 212, "N123AB", N123AB},
        {"BAW", 0, -4, "N123AB", N123AB},
        {"", 0, 5, "", ""},
    };
    int key = 0;
    for (const auto& c : cases) {
        // Each case keeps the airliner's position and phase and changes only the fields that
        // choose the call sign.
        sim::AIAircraft ai = airliner(++key, TGManager::FP_Parked);
        ai.airline = c.airline;
        ai.trafficType = c.trafficType;
        ai.flightNumber = c.flightNumber;
        ai.tailNumber = c.tail;
        sim::trafficGlobal().aircraft = {ai};
        frame();
        // instanceIndex 0 points at the only aircraft in the roster.
        TGManager::AircraftContext context;
        context.instanceIndex = 0;
        // The cases cover each path. A known designator with a flight number gives the airline's
        // spoken name plus digits. An unknown designator (XYZ) falls back to the spelled tail. So
        // do trafficType 1 and a negative flight number, even with a known airline. With nothing
        // known, the call sign is empty.
        EXPECT_EQ(manager->getCallSign(context), c.callSign) << c.airline << " " << c.tail;
    }
}

// Each facility keeps one controller voice for all aircraft; each aircraft
// keeps its pilot voice, never the controller's.
TEST_F(TrafficExchanges, VoicesStayWithTheFacilityAndTheAircraft) {
    VoiceManager* voices = getVoiceManager();
    voices->services.clear();
    // One service with four voices. The loop below gives all four both roles, so every voice can
    // serve as controller or pilot.
    voices->services.push_back(std::make_unique<FakeSpeech>("Fake", 4));
    voices->refreshVoices();
    for (size_t i = 0; i < 4; ++i) setRoles(*voices, i, true, true, CREW_NONE);
    // The facility must be set before updateVoiceIndex, because the controller voice belongs to
    // the facility and not to the aircraft.
    manager->pFacility = getTunedFacility();
    ASSERT_NE(manager->pFacility, nullptr);
    int controller = -1;
    for (int key = 1; key <= 20; ++key) {
        TGManager::AircraftContext& context = manager->getAircraftContext(key);
        manager->updateVoiceIndex(context);
        // The first aircraft fixes the facility's controller voice. All twenty aircraft must then
        // get that same voice.
        if (controller < 0) controller = context.controllerVoiceIndex;
        EXPECT_EQ(context.controllerVoiceIndex, controller);
        EXPECT_NE(context.pilotVoiceIndex, controller);
        const int pilot = context.pilotVoiceIndex;
        // A second update leaves a pilot voice it has already chosen unchanged.
        manager->updateVoiceIndex(context);
        EXPECT_EQ(context.pilotVoiceIndex, pilot);
    }
    // A voice that lost its role is replaced.
    setRoles(*voices, static_cast<size_t>(controller), false, true, CREW_NONE);
    TGManager::AircraftContext& context = manager->getAircraftContext(1);
    manager->updateVoiceIndex(context);
    EXPECT_NE(context.controllerVoiceIndex, controller);
    // The facility's currentVoiceIndex follows the new choice, so other aircraft on the facility
    // will use it too.
    EXPECT_EQ(manager->pFacility->currentVoiceIndex, context.controllerVoiceIndex);
    EXPECT_NE(context.pilotVoiceIndex, context.controllerVoiceIndex);
}

// With debug output the log shows each line as it is queued.
TEST_F(TrafficExchanges, QueuedLinesAreLogged) {
    sim::trafficGlobal().aircraft = {airliner(1, TGManager::FP_Parked)};
    frame();
    aircraft(1).phase = TGManager::FP_Startup;
    frame();
    // The controller's reply appears in the log under "Traffic: " when it is queued, before any
    // speech is made.
    EXPECT_TRUE(logged(std::string("Traffic: ") + BAW + ", engine start approved"));
    // Three lines are queued: the request, the approval and the readback.
    EXPECT_EQ(takeLines().size(), 3u);
}

}  // namespace

namespace {

// The speech queue's traffic road: the decoded line goes to the radio's
// traffic queue with its facility, not to the speech channel; a line whose
// speech fails is simply missing.
TEST_F(TrafficExchanges, SpokenLinesGoToTheRadioQueueWithTheirFacility) {
    Facility facility;
    facility.freq = TOWER;
    VoiceManager* voices = getVoiceManager();
    // The same line is spoken twice: first with the speech service working, then with it set to
    // fail.
    for (bool fail : {false, true}) {
        fake(*voices, 0).fail = fail;
        voices->addSpeech("Cleared to land runway Zero Four Right", 1, 0, false, &facility);
        // Each call to processTextToSpeech moves the queue on. The 2000 rounds of 1 ms bound the
        // wait at about two seconds.
        for (int i = 0; i < 2000 && voices->hasQueuedSpeech(); ++i) {
            voices->processTextToSpeech();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(voices->hasQueuedSpeech());
        // The traffic line never reaches the ordinary speech channel, whatever the outcome.
        EXPECT_FALSE(isSoundPlaying(TTS_SOURCE));
        TrafficChatter item;
        const bool queued = trafficChatterAudio().Consume(item);
        // A failed synthesis leaves nothing in the radio's traffic queue. No error item takes its
        // place.
        EXPECT_EQ(queued, !fail);
        if (!queued) continue;
        EXPECT_EQ(item.pFacility, &facility);
        ASSERT_NE(item.pWaveData, nullptr);
        EXPECT_GT(item.pWaveData->size, 0);
        // The queued audio carries the speech volume from the settings.
        EXPECT_FLOAT_EQ(item.pWaveData->volume, gSettings.sapiVolume);
        // The consumed item's wave data is released here, once it has been checked.
        freeWaveData(item.pWaveData);
    }
}

}  // namespace
