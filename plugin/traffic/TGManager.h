// Traffic Global's AI aircraft: their arrays are read once per frame, each
// aircraft's flight phase is followed, taxiing aircraft are tracked relative
// to their runway, and the events that concern the controller the user is
// tuned to become radio exchanges spoken through the speech queue.
// Simulator thread only; the exchanges' audio reaches the chatter thread
// through trafficChatterAudio().
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "host/XplmData.h"

struct Facility;
struct cFrequency;
class cAirport;

class TGManager {
public:
    // Values as Traffic Global publishes them.
    enum FlightPhase {
        FP_Unknown = -1,
        FP_Cruise = 0,
        FP_Approach = 1,
        FP_Final = 2,
        FP_TaxiIn = 3,
        FP_Shutdown = 4,
        FP_Parked = 5,
        FP_Startup = 6,
        FP_TaxiOut = 7,
        FP_Depart = 8,
        FP_GoAround = 9,
        FP_Climbout = 10,
        FP_Braking = 11,
        FP_Holding = 12
    };

    enum DataRefIndex {
        DR_AIPosition_X = 0,
        DR_AIPosition_Y,
        DR_AIPosition_Z,
        DR_AIPosition_Pitch,
        DR_AIPosition_Roll,
        DR_AIPosition_Heading,
        DR_AIPosition_Lat,
        DR_AIPosition_Long,
        DR_AIPosition_ElevM,
        DR_AIType_Aircraft,
        DR_AIType_Airline,
        DR_AIType_TailNo,
        DR_AIType_TrafficType,
        DR_AIInstance_Key,
        DR_AIType_SizeClass,
        DR_AIInstance_TCASIndex,
        DR_AIInstance_FlightNum,
        DR_AIInstance_SourceICAO,
        DR_AIInstance_DestICAO,
        DR_AIInstance_FlightPhase,
        DR_AIInstance_Runway,
        DR_Active_AIInstance_Key,
        DR_Custom_Camera,
        DR_NearbyFlows,
        DR_AIInstance_Parking,
        DR_CommandAI,
        DR_User_Parking,
        DR_AIInstance_TaxiRoute,
        DR_COUNT
    };

    struct OneDataref {
        const char* Name = nullptr;
        bool bShared = false;
        XPLMDataTypeID Type = xplmType_Unknown;
        XPLMDataRef Ref = nullptr;
    };

    struct AircraftContext {
        FlightPhase lastPhase = FP_Unknown;
        FlightPhase currentPhase = FP_Unknown;
        int pilotVoiceIndex = -1;
        int controllerVoiceIndex = -1;
        int instanceIndex = 0;  // position in the arrays
        int instanceKey = 0;
        Facility* pFacility = nullptr;  // the facility the exchange runs on; not owned
    };

    struct PhaseChange {
        int key = 0;
        FlightPhase lastPhase = FP_Unknown;
        FlightPhase newPhase = FP_Unknown;
    };

    // More aircraft than this in one read are taken as a broken count.
    static constexpr int MAX_AIRCRAFT = 4096;
    static constexpr double EARTH_RADIUS_M = 6371000.0;

    // Created (and initialised) on first use, on the simulator thread.
    static TGManager* getInstance();
    static void release();

    TGManager();
    ~TGManager();
    TGManager(const TGManager&) = delete;
    TGManager& operator=(const TGManager&) = delete;

    // Looks up the datarefs, shares the shared ones and reads the airline names.
    void init();
    bool isTGInstalled() const;
    // At least one controller voice and one traffic-pilot voice (one voice may be both).
    bool hasVoices() const;
    // Voices that are either.
    int countVoices() const;
    // Once per flight loop.
    void processUpdates();
    AircraftContext& getAircraftContext(int key);
    // Chooses the aircraft's pilot voice and the tuned facility's controller voice.
    void updateVoiceIndex(AircraftContext& context);

    // "Doc8585.csv": airline designator, spoken name. Damaged rows are skipped and counted.
    void readAirlineCodes(const std::string& path);
    // Airline name and spelled flight number, or the spelled tail number.
    std::string getCallSign(const AircraftContext& context) const;

    // Metres from the segment between the two ends to the point, in a local plane.
    static double distanceToRunwayCenterline(double lat, double lon, double lat1, double lon1, double lat2,
                                             double lon2);
    // Up to four characters in memory order, to the first zero; empty unless they are a runway name.
    static std::string runwayName(int packed);

    std::unordered_map<int, OneDataref> DataRefMap;
    int lastMaxAircraftReturned = 0;

    // The last read, indexed by array position. Arrays may be shorter than
    // the aircraft count (another plug-in's data): check before indexing.
    std::vector<int> mTrafficType, InstanceKey, FlightPhases, FlightNumber, RunwayAssignments;
    std::vector<double> dLatitude, dLongitude, dAltitude;
    std::vector<std::string> acTypeStrings, airlineStrings, tailNumberStrings, taxiPathStrings,
        sourceAirportStrings, destAirportStrings, gateStrings;

    std::unordered_map<int, int> keyToIndex;
    std::unordered_map<int, FlightPhase> lastFlightPhase;
    std::unordered_map<int, bool> activeTaxiOut;  // true while the tower hand-off is pending
    std::unordered_map<int, bool> activeTaxiIn;   // true once the taxi-in exchange is done
    std::unordered_map<int, AircraftContext> aircraftContexts;
    std::unordered_map<std::string, std::string> icaoToAirlineName;
    int damagedAirlineRows = 0;
    Facility* pFacility = nullptr;  // the facility the user is tuned to, refreshed each update

private:
    void idle();
    // Keys, phases and positions; returns the aircraft count.
    int readPerFrameArrays();
    bool rosterChanged(int count) const;
    void readRosterArrays(int count);
    bool isFirstPosition(int key, size_t position) const;
    std::vector<PhaseChange> checkForFlightPhaseChanges(bool rosterChange);
    void checkActiveTaxi();
    void checkTaxiOut();
    void checkTaxiIn();
    void noteBrokenCount(int count);

    // ---- exchanges ----
    void generateTransmissions(const std::vector<PhaseChange>& changes);
    void generateTransmission(const PhaseChange& change);
    void processCenterComs(AircraftContext& context, const PhaseChange& change);
    void transmit(const std::string& text, AircraftContext& context, bool pilot);
    // Controller's instruction, then the pilot's read-back.
    void instruct(const std::string& instruction, AircraftContext& context, const std::string& controllerPrefix = "");
    void contact(AircraftContext& context, unsigned filter, const std::string& prefix);
    void engineStart(AircraftContext& context);
    void taxiOut(AircraftContext& context);
    void taxiIn(AircraftContext& context);
    void takeOffClearance(AircraftContext& context);
    void landingClearance(AircraftContext& context);
    void approachCheckIn(AircraftContext& context);
    void departureCheckIn(AircraftContext& context);
    void centerCheckIn(AircraftContext& context);
    std::string getTunedAirportName(bool always) const;
    std::string getAirportFrequency(const Facility* facility, unsigned filter, std::string& name) const;

    // Checked accessors of the last read.
    std::string stringAt(const std::vector<std::string>& strings, const AircraftContext& context) const;
    std::string runwayOf(const AircraftContext& context) const;
    bool positionOf(const AircraftContext& context, double& lat, double& lon, double& elevation) const;

    std::vector<int> m_Keys, m_PrevPhases;  // the read before this one
    bool m_BrokenCountLogged = false;
    bool m_NeedRunways = false;
};

// An approach or departure frequency's name as spoken; each word is followed by a blank.
std::string getCleanAppDepName(const cFrequency& frequency);
