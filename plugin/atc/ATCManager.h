// Zuruvo ZEV's manager: owns the flight plan, the spoken-name aliases and the
// list of nearby facilities. One instance for the life of the plug-in, used on
// the simulator thread.
#pragma once

#include <map>
#include <string>

#include "atc/FlightPlan.h"

struct Facility;

class ATCManager : public FlightPlan {
public:
    // Declared in the manager so that its APPROACH does not meet the procedure type of that name.
    enum FlightPhase {
        REQUEST_CLEARANCE = 0,
        INFLIGHT_CLEARANCE = 1,
        REQUEST_TAXI = 2,
        TAKEOFF = 3,
        DEPARTURE = 4,
        ENROUTE = 5,
        APPROACH = 6,
        VECTORS = 7,
        DIVERT = 8,
        LAND = 9,
        MISSED_APPROACH = 10,
        CLOSE_PLAN = 11
    };
    static constexpr int MAX_FACILITIES = 500;

    FlightPhase m_Phase = REQUEST_CLEARANCE;
    FlightPhase m_LastPhase = REQUEST_CLEARANCE;
    FlightPhase m_NextPhase = REQUEST_CLEARANCE;
    std::string m_PluginPath;
    bool clearedToPlanAltitude = false;
    float clearedToAltitude = 0;
    bool destinationRunwaySelected = false;
    bool departureRunwaySelected = false;
    bool inFlight = false;
    int facilityCount = 0;
    Facility* facilities[MAX_FACILITIES] = {};
    std::map<std::string, std::string> m_AliasList;

    // Creates the manager on first use (reading the aliases and resetting the flight).
    static ATCManager* getInstance();
    static void removeInstance();  // writes the aliases
    // The alias of a procedure key, or "" when there is none or no manager yet.
    static std::string aliasFor(const std::string& key);

    void resetFlight();

    // Filing from the flight-plan tab: the checks in one "ERROR" box, else the plan is filed.
    bool requestFiling();
    void fileFlightPlan();
    void cancelFlightPlan();
    // Chooses the airport for a typed code: name, runway, radar flag, procedures and navaids.
    void chooseOrigin(const std::string& icao);
    void chooseDestination(const std::string& icao);

    void readAliases();
    void writeAliases() const;
    std::string getAlias(const std::string& key) const;
    void updateAlias(const std::string& key, const std::string& alias);

    static std::string fixName(const std::string& name, bool preferDeparture);
    std::string getFrequencyName(const cFrequency& frequency, bool preferDeparture) const;
    cFrequency getNearestFacilityFrequency(std::string& type) const;

private:
    ATCManager();
    ~ATCManager() override;
    ATCManager(const ATCManager&) = delete;
    static cAirport* chooseAirport(const std::string& icao, std::string& name, bool& radarServices,
                                   bool& runwaySelected);
    ATCManager& operator=(const ATCManager&) = delete;
};
