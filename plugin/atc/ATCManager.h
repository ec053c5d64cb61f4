// Zuruvo ZEV's manager: owns the flight plan, the spoken-name aliases and the
// list of nearby facilities. One instance for the life of the plug-in, used on
// the simulator thread.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>

#include "atc/FlightPlan.h"
#include "atc/Transmission.h"

struct Facility;
class VoiceManager;

// What the user should tune next; frequency 0 means no hint.
struct Hint {
    std::string m_text;
    int m_frequency = 0;
    void clear();
};

struct Position {
    double lat = 0;
    double lon = 0;
    void init();             // the aircraft's present position
    double distance() const;  // NM from here to the aircraft
};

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

    // An exchange put aside by a pilot-initiated request.
    struct FlightState {
        FlightPhase phase = REQUEST_CLEARANCE;
        Transmission transmission;
        bool stateSaved = false;
        void clear();
    };

    FlightPhase m_Phase = REQUEST_CLEARANCE;
    Transmission m_NextTransmission;
    Transmission m_SavedTransmission;
    Transmission m_SayAgainTransmission;
    Hint m_TuneHint;
    std::list<Transmission> m_PrevousTransmissions;  // newest first; guarded by m_HistoryLock
    int m_SquakCode = 0;
    int currentATIS = 0;
    std::string m_PluginPath;
    cFrequency nextHandOffFrequency;
    Position lastCheckinPosition;
    Position lastAirSpaceCheck;
    static constexpr float approachCheckInDistance = 35.0f;
    bool clearedToPlanAltitude = false;
    int atcControllerNumber = 0;
    int lastAtcFreq = 0;
    uint32_t flightLevelChange = 0;
    float clearedToAltitude = 0;
    uint32_t holdDistance = 0;
    bool backTaxi = false;
    bool lockBackTaxiChange = false;
    bool altitudeChangeWhenReady = false;
    bool destinationRunwaySelected = false;
    bool departureRunwaySelected = false;
    bool decendingViaStar = false;
    bool expectStar = false;
    int vectorCount = 0;
    bool inFlight = false;
    bool departureVectorIssued = false;
    int deviateReason = 0;
    FlightPhase m_LastPhase = REQUEST_CLEARANCE;
    double lastLatitude = 0;
    double lastLongtitude = 0;
    int facilityCount = 0;
    Facility* facilities[MAX_FACILITIES] = {};
    std::multimap<double, Facility*> centers;
    FlightPhase m_NextPhase = REQUEST_CLEARANCE;
    FlightPhase m_PriorToMissedPhase = REQUEST_CLEARANCE;
    FlightPhase m_VectorRequestPhase = REQUEST_CLEARANCE;
    bool coPilotTrigger = false;
    Transmission speedCheckSavedTransmission;
    int64_t lastSlowInstructionTime = 0;
    FlightState savedState;
    int64_t lineUpDelayStart = 0;
    int64_t lastDebugLogTime = 0;
    mutable std::mutex m_HistoryLock;
    std::map<std::string, std::string> m_AliasList;

    // Creates the manager on first use (reading the aliases and resetting the flight).
    static ATCManager* getInstance();
    static void removeInstance();  // writes the aliases
    // The manager when it exists, without creating it.
    static ATCManager* findInstance();
    // The alias of a procedure key, or "" when there is none or no manager yet.
    static std::string aliasFor(const std::string& key);

    void resetFlight();
    VoiceManager* getVoiceManager();
    void fillRandomSquakCode();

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
