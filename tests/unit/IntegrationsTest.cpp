/*
 * Tests how the integration mode, the log prefix and the pause flag are chosen from datarefs: the
 * plug-in's own mode and pause datarefs, X-Life's position and text, 124thATC and NextATC facility
 * ids, and SayIntentions.AI's position and phase. SetUp begins each test from default settings
 * with external integrations on, and tests call start() before touching the integration datarefs,
 * since it initializes the integrations and then registers them. TearDown unregisters them, drops
 * the SayIntentions singleton and restores normal time, so nothing carries into the next test.
 */
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "Controllers.h"
#include "HostFixture.h"
#include "Integrations.h"
#include "SayIntentions.h"
#include "Settings.h"
#include "SimState.h"
#include "host/Xplm.h"

namespace {

class Integrations : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        gSettings = Settings();
        gSettings.enableExternalIntegrations = true;
        initSimState();
    }

    void TearDown() override {
        unregisterIntegrationDataRefs();
        SayIntentions::release();
        setTimeScale(1.0);
    }

    void start() {
        initIntegrations();
        registerIntegrationDataRefs();
    }

    // Sends the text with its trailing NUL at offset 0, so the dataref holds a terminated string:
    // "KBOS" goes out as 5 bytes.
    static void writeText(const char* dataref, const std::string& text) {
        std::vector<char> bytes(text.begin(), text.end());
        bytes.push_back('\0');
        XPLMSetDatab(XPLMFindDataRef(dataref), bytes.data(), 0, static_cast<int>(bytes.size()));
    }

    static void setInt(const char* dataref, int value) { XPLMSetDatai(XPLMFindDataRef(dataref), value); }

    // Puts the aircraft `miles` NM north of where the flight started.
    static void flyNorth(double miles) {
        sim::setDataRef("sim/flightmodel/position/latitude", -1, {"42.0"});
        recordOrigin();
        // Latitude moves by miles/60 degrees, one minute of arc per mile: 3 NM gives 42.05, 30 NM
        // gives 42.5.
        sim::setDataRef("sim/flightmodel/position/latitude", -1, {std::to_string(42.0 + miles / 60.0)});
        sampleAircraftPosition();
    }
};

TEST_F(Integrations, WithoutAnAddOnTheModeIsWhatOthersWrite) {
    start();
    computeIntegrationMode();
    // With no add-on datarefs the mode is off and the generic prefix is used; a value written into
    // the mode dataref is then taken as the mode and reads back unchanged.
    EXPECT_EQ(getIntegrationMode(), INTEGRATION_CONTROL_OFF);
    EXPECT_EQ(getIntegrationPrefix(), "Integration");
    setInt("Orvan/Quillon/integration/mode", INTEGRATION_PLAY_CONTROLLER_APP);
    computeIntegrationMode();
    EXPECT_EQ(getIntegrationMode(), INTEGRATION_PLAY_CONTROLLER_APP);
    EXPECT_EQ(XPLMGetDatai(XPLMFindDataRef("Orvan/Quillon/integration/mode")), INTEGRATION_PLAY_CONTROLLER_APP);

    setInt("Orvan/Quillon/external_pause", 1);
    EXPECT_TRUE(isExternalPauseSet());
    clearExternalPause();
    // clearExternalPause resets the dataref itself, not only a state inside the plug-in.
    EXPECT_EQ(XPLMGetDatai(XPLMFindDataRef("Orvan/Quillon/external_pause")), 0);
}

TEST_F(Integrations, XLifeTextPausesForItsWords) {
    start();
    gSettings.xlifeMSPerWord = 500;
    setInt("Orvan/Quillon/xlife/pos_index", atcpos_DELIVERY);
    EXPECT_EQ(getIntegrationPrefix(), "X-Life");
    // The text has 12 words, so at 500 ms a word the pause lasts 6000 ms of elapsed time.
    writeText("Orvan/Quillon/xlife/atc_text", "November one two three, cleared to Boston as filed, climb five thousand");
    setTimeScale(10);  // the 6 s pass in 0.6 s
    const int64_t start = getElapsedMilliSeconds();
    computeIntegrationMode();
    EXPECT_EQ(getIntegrationMode(), INTEGRATION_PAUSE);
    for (;;) {
        computeIntegrationMode();
        // Breaking at 5900 leaves 100 ms before the 6000 ms end, so every check in the loop falls
        // inside the pause.
        if (getElapsedMilliSeconds() - start >= 5900) break;
        ASSERT_EQ(getIntegrationMode(), INTEGRATION_PAUSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // 30 real ms are 300 ms at ten times speed, carrying the elapsed time past 6000; after the end
    // is seen, the delivery position gives the clearance mode.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    computeIntegrationMode();  // notices the end
    computeIntegrationMode();
    EXPECT_EQ(getIntegrationMode(), INTEGRATION_PLAY_CONTROLLER_CLR);
}

TEST_F(Integrations, XLifePositionsAndTheDestination) {
    start();
    markAirportLoaded();
    writeText("Orvan/Quillon/xlife/icao_now", "KBOS");  // the first code after an airport load is the origin
    const struct {
        int position;
        const char* icao;
        int mode;
    } cases[] = {
        {atcpos_TOWER, "kbos", INTEGRATION_PLAY_CONTROLLER_DEP_TWR},
        {atcpos_TOWER, "KPVD", INTEGRATION_PLAY_CONTROLLER_DEST_TWR},
        {atcpos_GROUND, "KPVD", INTEGRATION_PLAY_CONTROLLER_DEST_GND},
        {atcpos_GROUND, "", INTEGRATION_PLAY_CONTROLLER_DEP_GND},
        {atcpos_ATIS, "KPVD", INTEGRATION_PAUSE},
        {atcpos_APPROACH, "KPVD", INTEGRATION_PLAY_CONTROLLER_APP},
        {atcpos_CENTER, "KPVD", INTEGRATION_PLAY_CONTROLLER_CTR},
        {atcpos_NON, "KPVD", INTEGRATION_CONTROL_OFF},
    };
    for (const auto& c : cases) {
        // The origin match ignores case (kbos gives the departure tower), another code gives the
        // destination's controller, an empty code falls back to departure, and ATIS and no
        // position give pause and off.
        writeText("Orvan/Quillon/xlife/icao_now", c.icao);
        setInt("Orvan/Quillon/xlife/pos_index", c.position);
        computeIntegrationMode();
        EXPECT_EQ(getIntegrationMode(), c.mode) << c.position << " " << c.icao;
    }
}

TEST_F(Integrations, XLifeTextDataRefsStayInsideTheirSize) {
    start();
    XPLMDataRef icao = XPLMFindDataRef("Orvan/Quillon/xlife/icao_now");
    XPLMDataRef text = XPLMFindDataRef("Orvan/Quillon/xlife/atc_text");
    EXPECT_EQ(XPLMGetDatab(icao, nullptr, 0, 0), 5);
    EXPECT_EQ(XPLMGetDatab(text, nullptr, 0, 0), 500);
    char big[600];
    memset(big, 'x', sizeof big);
    // The icao dataref holds 5 bytes, so a 600-byte write at offset 3 stores only bytes 3 and 4;
    // the first three stay zero, as the read shows.
    XPLMSetDatab(icao, big, 3, 600);  // only two bytes fit
    char out[8] = {};
    EXPECT_EQ(XPLMGetDatab(icao, out, 0, 8), 5);
    EXPECT_EQ(std::string(out, 5), std::string("\0\0\0xx", 5));
    EXPECT_EQ(XPLMGetDatab(icao, out, 5, 8), 0);
    EXPECT_EQ(XPLMGetDatab(text, out, -1, 8), 0);
}

TEST_F(Integrations, The124thATCFollowsDistanceFromTheOrigin) {
    sim::defineDataRef("124thATC/radio_in_use", "int", 0, 0);
    sim::defineDataRef("124thATC/radio_facility_id", "int", 0, 2);
    start();
    // Facility id 2 depends on distance from the recorded origin: departure ground 3 NM out,
    // destination ground 30 NM out.
    flyNorth(3);
    computeIntegrationMode();
    EXPECT_EQ(getIntegrationMode(), INTEGRATION_PLAY_CONTROLLER_DEP_GND);
    EXPECT_EQ(getIntegrationPrefix(), "124th");
    flyNorth(30);
    computeIntegrationMode();
    EXPECT_EQ(getIntegrationMode(), INTEGRATION_PLAY_CONTROLLER_DEST_GND);
    // Pairs of facility id and expected mode; 0, 7 and -3 are not mapped to a controller and give
    // pause.
    const int facilities[][2] = {{0, INTEGRATION_PAUSE}, {1, INTEGRATION_PLAY_CONTROLLER_CLR},
                                 {3, INTEGRATION_PLAY_CONTROLLER_DEST_TWR}, {4, INTEGRATION_PLAY_CONTROLLER_DEP},
                                 {5, INTEGRATION_PLAY_CONTROLLER_CTR}, {6, INTEGRATION_PLAY_CONTROLLER_APP},
                                 {7, INTEGRATION_PAUSE}, {-3, INTEGRATION_PAUSE}};
    for (const auto& f : facilities) {
        sim::setDataRef("124thATC/radio_facility_id", -1, {std::to_string(f[0])});
        computeIntegrationMode();
        EXPECT_EQ(getIntegrationMode(), f[1]) << f[0];
    }
    sim::setDataRef("124thATC/radio_in_use", -1, {"1"});
    sim::setDataRef("124thATC/radio_facility_id", -1, {"5"});
    computeIntegrationMode();
    // With 124thATC's radio in use, facility 5 gives pause instead of centre.
    EXPECT_EQ(getIntegrationMode(), INTEGRATION_PAUSE);
}

TEST_F(Integrations, NextATCIsPreferredOver124thATC) {
    sim::defineDataRef("124thATC/radio_in_use", "int", 0, 1);
    sim::defineDataRef("NextATC/radio_in_use", "int", 0, 0);
    sim::defineDataRef("124thATC/radio_facility_id", "int", 0, 5);
    start();
    computeIntegrationMode();
    EXPECT_EQ(getIntegrationMode(), INTEGRATION_PLAY_CONTROLLER_CTR);  // 124th's radio in use is not watched
    EXPECT_EQ(getIntegrationPrefix(), "NextATC");
}

TEST_F(Integrations, SayIntentionsControllerByPositionAndPhase) {
    EXPECT_FALSE(SayIntentions::getInstance()->isAvailable());
    EXPECT_EQ(SayIntentions::getInstance()->getController(), 0u);
    // release() drops the reader built without siai datarefs, so the next getInstance looks up the
    // ones defined below.
    SayIntentions::release();
    // An add-on may publish floats: values are rounded.
    sim::defineDataRef("siai/atc_master_off", "int", 0, 0);
    sim::defineDataRef("siai/com1_position", "float", 0, 3.6);
    sim::defineDataRef("siai/flight_phase", "double", 0, 3);
    sim::defineDataRef("siai/com2_receiving", "int", 0, 0);
    SayIntentions* sai = SayIntentions::getInstance();
    ASSERT_TRUE(sai->isAvailable());
    sai->updateValues();
    // Controllers come as the enum value plus one, leaving 0 for none; position 3.6 rounds to 4,
    // and phase 3 picks the destination tower while phase 2 picks the departure tower.
    EXPECT_EQ(sai->getController(), static_cast<unsigned>(CONTROLLER_DEST_TWR + 1));
    sim::setDataRef("siai/flight_phase", -1, {"2"});
    sai->updateValues();
    EXPECT_EQ(sai->getController(), static_cast<unsigned>(CONTROLLER_DEP_TWR + 1));
    gSettings.useCOM1 = false;  // COM2's position is unknown
    // No updateValues call is needed: getController consults the setting each time it is called.
    EXPECT_EQ(sai->getController(), 0u);
    EXPECT_FALSE(sai->getPause());
    sim::setDataRef("siai/com2_receiving", -1, {"1"});
    sai->updateValues();
    EXPECT_TRUE(sai->getPause());
}

// The chatter thread starts in the first frame and may run ahead of the
// simulator thread, here by a pause the host makes once "Chatter Started" is
// logged. It must find the SayIntentions.AI reader made and filled, as making
// it looks up datarefs, which only the simulator thread may do: simhost ends
// the run otherwise.
TEST_F(Integrations, TheChatterThreadFindsTheSayIntentionsReaderReady) {
    std::ofstream(pluginFolder + "Quillon.ini") << "USE_SAY_INTENTIONS 1\n";
    sim::defineDataRef("siai/atc_master_off", "int", 0, 0);
    sim::defineDataRef("siai/com1_position", "int", 0, 4);
    sim::Sim::get().onLogLine = [](const std::string& line) {
        if (line.find("Chatter Started") != std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    char name[256], signature[256], description[256];
    ASSERT_EQ(XPluginStart(name, signature, description), 1);
    runFrames(1);
    sim::Sim::get().onLogLine = nullptr;
    // This value reaches the test only through the reader the plug-in built, so it shows the
    // reader was made and filled before the chatter thread used it.
    EXPECT_EQ(SayIntentions::getInstance()->getValue(SAI_COM1_POSITION), 4);
    XPluginStop();
    // Settings are reset so what the ini turned on stays out of later tests.
    gSettings = Settings();
}

}  // namespace
