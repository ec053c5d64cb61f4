// The flight plan: its file per aircraft, reading it back, the filing checks
// and steps, choosing airports and the transition altitude in use.
#include <filesystem>

#include "ProcedureFixture.h"
#include "Settings.h"
#include "SimState.h"
#include "panels/MsgBox.h"

namespace {

class FlightPlans : public ProcedureTest {
protected:
    // Fixes the aircraft path so planFile() names its plan, starts from default settings and
    // creates the message box manager whose queue boxes() drains.
    void SetUp() override {
        ProcedureTest::SetUp();
        sim::Sim::get().aircraftPath = "Aircraft/Laminar Research/Cessna 172 SP/Cessna_172SP.acf";
        gSettings = Settings();
        initSimState();
        getMsgBoxManager();
    }
    void TearDown() override {
        removeMsgBoxManager();
        ProcedureTest::TearDown();
    }
    static void set(const std::string& name, const std::string& value) {
        std::string base;
        int index;
        // The name is split into its base and element index before being set.
        sim::parseDataRefName(name, base, index);
        sim::setDataRef(base, index, {value});
    }
    static void aircraftAt(double latitude, double longitude) {
        set("sim/flightmodel/position/latitude", formatC("%.10f", latitude));
        set("sim/flightmodel/position/longitude", formatC("%.10f", longitude));
        // Lets the plug-in take in the new position, which the transition altitude depends on.
        sampleAircraftPosition();
    }
    // The message boxes requested so far, as "title: text".
    static std::vector<std::string> boxes() {
        std::vector<std::string> shown;
        MsgBoxRequest request;
        while (getMsgBoxManager()->m_MsgBoxRequests.pop_front(request)) shown.push_back(request.title + ": " + request.message);
        return shown;
    }
    // The name joins the folders below Aircraft and the .acf name with underscores and adds
    // _FP.txt.
    std::string planFile() const { return pluginFolder + "FlightPlans/Laminar Research_Cessna 172 SP_Cessna_172SP_FP.txt"; }
};

TEST_F(FlightPlans, FileNameFollowsTheAircraftBelowItsAircraftFolder) {
    struct Case {
        const char* aircraft;
        std::string expected;
    } cases[] = {
        {"Aircraft/Vendor/Model/Plane.acf", pluginFolder + "FlightPlans/Vendor_Model_Plane_FP.txt"},
        {"Aircraft/Laminar Research/Cessna 172 SP/Cessna_172SP.acf", planFile()},
        {"Downloads/Model/Plane.acf", ""},
    };
    // A path outside the Aircraft folder yields an empty name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aircraft);
        sim::Sim::get().aircraftPath = c.aircraft;
        EXPECT_EQ(FlightPlan().getFileName(), c.expected);
    }
}

TEST_F(FlightPlans, OutsideTheAircraftFolderFilingReportsAnEmptyPathAndResetsReadNothing) {
    sim::Sim::get().aircraftPath = "Downloads/Model/Plane.acf";
    FlightPlan plan;
    plan.airline_type = "Kept";
    // Filing still marks the plan filed, though the file could not be written and the error box
    // shows the empty path.
    plan.file();
    EXPECT_TRUE(plan.m_Filed);
    EXPECT_EQ(boxes(), std::vector<std::string>{"ERROR: Unable to create: "});
    // With no file to read, the fields stay as they were.
    plan.read();
    EXPECT_EQ(plan.airline_type, "Kept");
}

TEST_F(FlightPlans, SavedOnAFreshInstallAndReadBackWhole) {
    // Filing must create the FlightPlans folder itself.
    ASSERT_FALSE(std::filesystem::exists(pluginFolder + "FlightPlans"));
    FlightPlan plan;
    plan.airline_type = "Speedbird";
    plan.flight_tailnumber = "2 1 7";
    plan.m_TaxiDestination = "the cargo ramp";
    plan.altitude = 35000;
    plan.originTransitionAltitude = 6000;
    plan.destinationTransitionAltitude = 3000;
    plan.pushBack = plan.engineStart = plan.lineupAndWait = plan.m_Commercial = true;
    plan.issueTrafficAlerts = false;
    plan.type = IFR;
    plan.file();
    EXPECT_TRUE(boxes().empty());
    // Keys come out in a fixed order, flags as 1 or 0 and IFR as plan type 0.
    EXPECT_EQ(readFile(planFile()),
              "AIRLINE_TYPE Speedbird\nTAIL_NUMBER 2 1 7\nORIGIN_TRANSITION_ALTITUDE 6000\n"
              "DESTINATION_TRANSITION_ALTITUDE 3000\nPLAN_ALTITUDE 35000\nTAXI_DESTINATION the cargo ramp\n"
              "PUSH_BACK 1\nENGINE_START 1\nLINEUP_AND_WAIT 1\nCOMMERCIAL 1\nPLAN_TYPE 0\nISSUE_TRAFFIC_ALERTS 0\n");
    FlightPlan back;
    back.read();
    EXPECT_EQ(back.airline_type, "Speedbird");
    EXPECT_EQ(back.flight_tailnumber, "2 1 7");
    EXPECT_EQ(back.m_TaxiDestination, "the cargo ramp");
    EXPECT_EQ(back.altitude, 35000u);
    EXPECT_EQ(back.originTransitionAltitude, 6000u);
    EXPECT_EQ(back.destinationTransitionAltitude, 3000u);
    EXPECT_TRUE(back.pushBack && back.engineStart && back.lineupAndWait && back.m_Commercial);
    EXPECT_FALSE(back.issueTrafficAlerts);
    EXPECT_EQ(back.type, IFR);
    // Reading does not restore the filed state.
    EXPECT_FALSE(back.m_Filed);
}

TEST_F(FlightPlans, ReadingTakesKnownKeysAndLeavesTheRest) {
    // Each value is what follows the first space, so the double space leaves a leading one and the
    // \r is dropped. PLAN_TYPE 3 leaves VFR, -200 reads as altitude 0, x reads as false and -1 as
    // true, 99999999999 stops at UINT32_MAX and 5000ft reads its leading digits. The line without
    // a space and the unknown key change nothing shown.
    writeFile(planFile(),
              "TAXI_DESTINATION  General aviation ramp two\r\nPLAN_TYPE 3\nPLAN_ALTITUDE -200\nPUSH_BACK x\n"
              "NOSPACE\nUNKNOWN_KEY 7\nENGINE_START -1\nDESTINATION_TRANSITION_ALTITUDE 99999999999\n"
              "ORIGIN_TRANSITION_ALTITUDE 5000ft\n# this plan is COMMERCIAL 1\n");
    FlightPlan plan;
    plan.type = VFR;
    plan.pushBack = plan.m_Commercial = true;
    plan.read();
    EXPECT_EQ(plan.m_TaxiDestination, " General aviation ramp two");
    EXPECT_EQ(plan.type, VFR);
    EXPECT_EQ(plan.altitude, 0u);
    EXPECT_FALSE(plan.pushBack);
    EXPECT_TRUE(plan.engineStart);
    EXPECT_EQ(plan.destinationTransitionAltitude, UINT32_MAX);
    EXPECT_EQ(plan.originTransitionAltitude, 5000u);
    EXPECT_FALSE(plan.m_Commercial);  // the key found anywhere; its value "this plan is COMMERCIAL 1" reads as 0
    writeFile(planFile(), "PLAN_TYPE 1\n");
    // A PLAN_TYPE of 1 also leaves the type at VFR.
    plan.read();
    EXPECT_EQ(plan.type, VFR);
}

TEST_F(FlightPlans, EmptyPlanGetsTheSevenBasicMessagesInOneBox) {
    ATCManager* manager = ATCManager::getInstance();
    // Altitude 0 fails the 1,000 to 60,000 ft check. The failed checks are joined by newlines into
    // one ERROR box, and nothing is filed.
    manager->altitude = 0;
    EXPECT_FALSE(manager->requestFiling());
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "ERROR: You must specify a valid origin ICAO code\n"
                           "You must specify a valid destination ICAO code\n"
                           "You must specify a plan altitude between 1,000 and 60,000 feet\n"
                           "The origin airport name can not be blank\n"
                           "The destination airport name can not be blank\n"
                           "The airline / type field can not be blank\n"
                           "The flight / tail number field can not be blank\n"});
    EXPECT_FALSE(manager->m_Filed);
}

TEST_F(FlightPlans, RadarServicesNeedATowerAndARadarFrequency) {
    // The origin has no frequencies and fails both checks. The destination has a tower but no
    // approach or departure frequency, so only that check fails for it.
    addAirport("KORG", {"04R"});
    cAirport& destination = addAirport("KDST", {"22L"});
    destination.frequencies = {cFrequency(118300, "Twr", "Tower")};
    ATCManager* manager = ATCManager::getInstance();
    manager->chooseOrigin("KORG");
    manager->chooseDestination("KDST");
    manager->airline_type = "Cessna";
    manager->flight_tailnumber = "N123";
    manager->originRadarServices = manager->destinationRadarServices = true;
    EXPECT_FALSE(manager->requestFiling());
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "ERROR: The origin airport must have either an approach or departure frequency in order "
                           "to use radar services\n"
                           "The origin airport must have a control tower in order to use radar services\n"
                           "The destination airport must have either an approach or departure frequency in order to "
                           "use radar services\n"});
}

TEST_F(FlightPlans, FilingChoosesRunwaysAndMakesAHeavyAircraftHeavyOnlyThen) {
    cAirport& origin = addAirport("KORG", {"04R", "22L"});
    origin.elevation = 1234;
    cAirport& destination = addAirport("KDST", {"15", "33"});
    destination.useStandardOverheadJoin = destination.overfly = true;
    set("sim/aircraft/weight/acf_m_max", formatC("%f", 400000 / 2.20462));
    initSimState();
    writeCifp("KORG", line("SID", "CHSLY6", "RW04R", "AAA"));
    ATCManager* manager = ATCManager::getInstance();
    manager->pushBack = manager->engineStart = manager->lineupAndWait = true;
    // Choosing the origin names it, sets the initial climb altitude, and caches its procedures
    // from the CIFP file along with each runway's localizer.
    manager->chooseOrigin("KORG");
    manager->chooseDestination("KDST");
    EXPECT_EQ(manager->m_OriginName, "KORG Field");
    EXPECT_EQ(manager->initialClimbAltitude, 3200u);
    EXPECT_TRUE(origin.proceduresCached);
    EXPECT_TRUE(origin.findRunway("04R")->procedures.count("SID_CHSLY6"));
    EXPECT_EQ(origin.findRunway("04R")->navAid.localizerID, "IORG");
    manager->airline_type = "Cessna";
    manager->flight_tailnumber = "N123";
    manager->type = IFR;
    origin.m_SelectedRunway = "22L";
    manager->departureRunwaySelected = true;  // the pilot's choice stays
    destination.m_SelectedRunway = "";
    EXPECT_FALSE(manager->heavy);
    // Filing keeps the selected departure runway, gives the destination its recommended runway
    // because none was selected, clears its overfly flag and clears the aircraft to the initial
    // climb altitude.
    ASSERT_TRUE(manager->requestFiling());
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(manager->m_Filed);
    EXPECT_TRUE(manager->heavy);
    EXPECT_FALSE(manager->pushBack || manager->engineStart || manager->lineupAndWait);  // no tower at the origin
    EXPECT_FALSE(destination.overfly);
    EXPECT_EQ(origin.m_SelectedRunway, "22L");
    EXPECT_FALSE(destination.m_SelectedRunway.empty());
    EXPECT_EQ(destination.m_SelectedRunway, destination.getRecommendedRunway());
    EXPECT_FLOAT_EQ(manager->clearedToAltitude, 3200);
    EXPECT_TRUE(std::filesystem::exists(planFile()));
    manager->cancelFlightPlan();
    EXPECT_FALSE(manager->m_Filed);
    // Choosing "NONE" clears the origin and its name.
    manager->chooseOrigin("NONE");
    EXPECT_EQ(manager->m_pOrigin, nullptr);
    EXPECT_EQ(manager->m_OriginName, "");
}

TEST_F(FlightPlans, TransitionAltitudeSwitchesAtHalfTheDistance) {
    cAirport& origin = addAirport("KORG", {"04R"});
    cAirport destination;
    destination.icaoCode = "KDST";
    destination.latitude = 42 + 101.0 / 60;  // a little over 100 NM north: half of it is 50 NM
    destination.longtitude = -71;
    cAirport::addAirport(destination, true);
    FlightPlan plan;
    plan.originTransitionAltitude = 18000;
    plan.destinationTransitionAltitude = 6000;
    aircraftAt(43, -71);
    EXPECT_EQ(plan.getTransisionAltitude(), 18000u);  // no airports
    plan.m_pOrigin = &origin;
    plan.m_pDestination = cAirport::getAirport("KDST");
    const struct {
        double north;
        uint32_t expected;
    } cases[] = {{0, 18000}, {49.5, 18000}, {49.9, 18000}, {50.2, 6000}, {99, 6000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.north);
        aircraftAt(42 + c.north / 60, -71);
        EXPECT_EQ(plan.getTransisionAltitude(), c.expected);
    }
}

TEST_F(FlightPlans, ClearanceIsAvailableOnceFiledAtAnAirportWithAController) {
    cAirport& origin = addAirport("KORG", {"04R"});
    FlightPlan plan;
    plan.m_pOrigin = &origin;
    plan.m_Filed = true;
    // Filed but with no frequency at the origin, no clearance is available. A clearance, ground or
    // tower frequency each makes one available.
    EXPECT_FALSE(plan.isClearanceAvailable());
    for (const char* kind : {"Clr", "Gnd", "Twr"}) {
        origin.frequencies = {cFrequency(121900, kind, "x")};
        EXPECT_TRUE(plan.isClearanceAvailable()) << kind;
    }
    plan.m_Filed = false;
    EXPECT_FALSE(plan.isClearanceAvailable());
}

TEST_F(FlightPlans, ResetReadsThePlanAndUnfiles) {
    writeFile(planFile(), "AIRLINE_TYPE Jetblue\nPLAN_ALTITUDE 9000\n");
    // Creating the manager reads the plan file, which sets the airline.
    ATCManager* manager = ATCManager::getInstance();
    EXPECT_EQ(manager->airline_type, "Jetblue");
    manager->m_Filed = true;
    manager->m_Phase = ATCManager::ENROUTE;
    manager->departureRunwaySelected = true;
    writeFile(planFile(), "PLAN_ALTITUDE 11000\n");
    // Resetting unfiles, returns to the clearance request phase, forgets the runway choice and
    // reads the file again. A key missing from the new file keeps its old value.
    manager->resetFlight();
    EXPECT_FALSE(manager->m_Filed);
    EXPECT_EQ(manager->m_Phase, ATCManager::REQUEST_CLEARANCE);
    EXPECT_FALSE(manager->departureRunwaySelected);
    EXPECT_EQ(manager->altitude, 11000u);
    EXPECT_EQ(manager->airline_type, "Jetblue");
}

TEST(Diversion, ClearedRequestAsksForFiveThousandFeet) {
    Divertion divertion;
    divertion.divertionAirportAIcao = "KBOS";
    divertion.divertionAirportName = "Logan";
    divertion.requestDiversion = divertion.runwayChanged = true;
    divertion.altitude = 9000;
    // Clearing empties the diversion airport and its flags and sets the altitude to 5000 ft.
    divertion.clear();
    EXPECT_EQ(divertion.divertionAirportAIcao, "");
    EXPECT_EQ(divertion.divertionAirportName, "");
    EXPECT_EQ(divertion.pDivertionAirport, nullptr);
    EXPECT_FALSE(divertion.requestDiversion || divertion.runwayChanged);
    EXPECT_EQ(divertion.altitude, 5000u);
}

}  // namespace
