// Zuruvo ZEV's manager: owns the flight plan, the spoken-name aliases and the
// list of nearby facilities. One instance for the life of the plug-in, used on
// the simulator thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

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
    std::atomic<int> atcControllerNumber{0};  // the speech worker counts controllers
    std::atomic<int> lastAtcFreq{0};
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
    static const char* getPhaseName(FlightPhase phase);

    // What the chatter thread reads of the plan to choose the controller; the
    // simulator thread publishes it whole after every change.
    struct PlanView {
        FlightPhase phase = REQUEST_CLEARANCE;
        bool filed = false;
        const cAirport* origin = nullptr;
        const cAirport* destination = nullptr;
    };
    static PlanView getPlanView();
    // The alias of a procedure key, or "" when there is none or no manager yet.
    static std::string aliasFor(const std::string& key);

    void resetFlight();
    VoiceManager* getVoiceManager();
    void fillRandomSquakCode();

    // The history of spoken calls, newest first; any thread.
    void addToHistory(const Transmission& call);
    std::vector<Transmission> getHistory() const;

    // One step of the flight, once per frame on the simulator thread.
    void processPhase();

    // ---- the pilot's inputs ----------------------------------------------------
    // Sends the waiting pilot call when the radio is quiet; true when it started.
    bool transmit();
    // With request set, asks for the last controller call again (true when
    // asked); without, advances a repeat under way (true while it runs).
    bool doSayAgain(bool request);
    void requestFlightLevelChange(uint32_t newAltitude);
    void requestCancelFlightFollowing();
    void missedApproach();
    void saveState();
    void restoreState();
    bool hasSavedState() const { return savedState.stateSaved; }

    // ---- queries for the panels and commands -----------------------------------
    bool hasPilotTransmission() const;
    bool allowCancelFlightFollowing() const;
    bool allowMissedApproach() const;
    bool hasATCActions() const;
    bool hasPilotAction() const { return hasPilotTransmission() || hasATCActions(); }
    static float getTowerCheckinDistance() { return 15.0f; }
    float getLandingClearanceDistance() const;

    // ---- facilities in radio range ---------------------------------------------
    Facility* findFacility(int frequency) const;
    // Whole NM between the two facilities; 50000 when either is out of range.
    int getFrequencyDistance(int frequency1, int frequency2) const;
    cFrequency getDepatureFrequency() const;
    cFrequency getNearestCenterFrequency() const;

    // Filing from the flight-plan tab: the checks in one "ERROR" box, else the plan is filed.
    bool requestFiling();
    void fileFlightPlan();
    void cancelFlightPlan();
    // Chooses the airport for a typed code: name, runway, radar flag, procedures and navaids.
    void chooseOrigin(const std::string& icao);
    void chooseDestination(const std::string& icao);
    // The diversion request is offered in these phases only.
    bool diversionOffered() const;
    // Looks the typed code up: name, runway, procedures and navaids, or none.
    static void chooseDiversionAirport(Divertion& diversion);
    // Makes the requested airport the destination and starts the diversion exchange.
    void activateDiversion(Divertion& diversion);

    void readAliases();
    void writeAliases() const;
    std::string getAlias(const std::string& key) const;
    void updateAlias(const std::string& key, const std::string& alias);

    static std::string fixName(const std::string& name, bool preferDeparture);
    std::string getFrequencyName(const cFrequency& frequency, bool preferDeparture) const;
    cFrequency getNearestFacilityFrequency(std::string& type) const;

private:
    ATCManager();
    static bool isPilotCall(TransmisionType type);
    void advance();
    void refreshFacilities();
    void logPhase();
    void endOfStep();
    void publishPlanView() const;
    static void clearPlanView();
    bool noTransmissionUnderWay() const { return m_NextTransmission.m_type == NO_TRANSMISSION; }
    bool isComplete(TransmisionType type) const;
    // Starts the next call of the exchange: its type and the builder's text.
    void startTransmission(TransmisionType type);
    // Starts a call whose words are composed here; a controller call goes on the air at once.
    void startTransmission(TransmisionType type, std::string text, std::string readback);
    // Composes the call again (its words follow the aircraft) and sends a controller's.
    void rebuildTransmission();
    void sendControllerCall();
    // True when the radio is on the frequency; otherwise the hint asks for it.
    bool tunedOrHint(const cFrequency& frequency, const std::string& hint);
    // A VFR flight without departure controllers goes to its destination's controllers.
    void enterArrivalPhase();
    bool hasDepartureControllers() const;
    void chooseBackTaxi();

    bool doSquak();
    bool doHandOff();
    void confirmSquawk(const std::string& callSign, const std::string& code);

    void processClearance();
    void processInflightClearance();
    void processTaxi();
    void processTakeOff();
    void processDeparture();

    ~ATCManager() override;
    ATCManager(const ATCManager&) = delete;
    static cAirport* chooseAirport(const std::string& icao, std::string& name, bool& radarServices,
                                   bool& runwaySelected);
    ATCManager& operator=(const ATCManager&) = delete;
};
