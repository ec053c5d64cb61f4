// One Zuruvo ZEV radio call and the vocabulary that puts its parts into words.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class ATCManager;
class Cancellation;
class VoiceManager;
class cAirport;
struct cFrequency;
struct GeoPoint;
struct TcasAircraft;
class FlightPlan;

enum TransmisionType {
    NO_TRANSMISSION = 0,
    PILOT_TRANSMISSION = 1,
    CLEARANCE_REQUEST = 2,
    CLEARANCE_READBACK = 3,
    CLEARANCE_CONFIRMATION_ACKNOWLEDGE = 4,
    REQUEST_DEPARTURE_TAXI = 5,
    REQUEST_DEPARTURE_PUSHBACK = 6,
    PUSHBACK_CLEARANCE_ACKNOWLEDGE = 7,
    DEPARTURE_TAXI_CLEARANCE_ACKNOWLEDGE = 8,
    TAKEOFF_REQUEST = 9,
    LINEUP_ACKNOWLEDGE = 10,
    TAKEOFF_CONFIRMATION = 11,
    TAKEOFF_HANDOFF_CONFIRMATION = 12,
    DEPARTURE_CHECKIN = 13,
    DEPARTURE_ALTIMETER_ACKNOWLEDGE = 14,
    DEPARTURE_CHECKIN_SQUAK_ACKNOWLEDGE = 15,
    ENROUTE_HANDOFF_ACKNOWLEDGE = 16,
    ENROUTE_CHECKIN = 17,
    ENROUTE_ALTIMETER_ACKNOWLEDGE = 18,
    ACKNOWLEDGE_SQUAK = 19,
    ACKNOLWDGE_ALTIMETER = 20,
    CLIMB_ACKNOWLEDGE = 21,
    REQUEST_FLIGHT_LEVEL_CHANGE = 22,
    ACKNOWLEDGE_FLIGHT_LEVEL_CHANGE = 23,
    ACKNOWLEDGE_HAND_OFF = 24,
    ACKNOWLEDGE_VFR_HAND_OFF = 25,
    MANUAL_REQUEST_CANCEL_VFR = 26,
    REQUEST_CANCEL_VFR = 27,
    APPROACH_CHECKIN = 28,
    CONTINUE_APPROACH_CONFIRMATION = 29,
    TOWER_CHECKIN = 30,
    CTAF_CHECKIN = 31,
    LANDING_CLAERANCE_CONFIRMAION = 32,
    REPORT_CLEAR_OF_RUNWAY = 33,
    REQUEST_TAXI_TO_GATE = 34,
    GATE_TAXI_CONFIRMATION = 35,
    CTAF_ON_45 = 36,
    CTAF_OVERHEAD = 37,
    CTAF_DEAD_SIDE_DECENDING = 38,
    CTAF_ON_FINAL = 39,
    CTAF_ON_DOWNWIND = 40,
    CTAF_ON_BASE = 41,
    CTAF_CLEAR_OF_RUNWAY = 42,
    SAY_AGAIN_REQUEST = 43,
    REPORT_MISSED_APPROACH = 44,
    MISSED_APPROACH_CLEARANCE_ACKNOWLEDGE = 45,
    SLOW_INSTRUCTION_ACKNOWLEDGE = 46,
    TURN_ACKNOWLEDGE = 47,
    DESCEND_VIA_ACKNOWLEDGE = 48,
    EXPECT_STAR_ACKNOWLEDGE = 49,
    REQUEST_DIVERT = 50,
    DIVERT_CLEARANCE_ACKNOWLEDGE = 51,
    REPORT_DEVIATION = 52,
    REPORT_BACK_ON_ROUTE = 53,
    ACKNOWLEDGE_TRAFFIC = 54,
    INFLIGHT_CLEARANCE_REQUEST = 55,
    INFLIGHT_CLEARANCE_ACKNOWLEDGE = 56,
    INITIAL_TURN_ACK = 57,
    ATC_TRANSMISION = 58,
    CLEARANCE = 59,
    INFLIGHT_CLEARANCE = 60,
    INFLIGHT_READBACK_CONFIRMATION = 61,
    INFLIGHT_FLIGHT_FOLLOWING_CONFIRMATION = 62,
    CLEARANCE_CONFIRMATION = 63,
    DIVERT_CLEARANCE = 64,
    DEPARTURE_TAXI_CLEARANCE = 65,
    PUSHBACK_CLEARANCE = 66,
    TAKEOFF_CLEARANCE = 67,
    LINEUP_CLEARANCE = 68,
    TAKEOFF_HANDOFF = 69,
    DEPARTURE_CHECKIN_ASSIGN_SQUAK = 70,
    DEPARTURE_CHECKIN_ACKNOWLEDGE = 71,
    ENROUTE_HANDOFF = 72,
    ENROUTE_CHECKIN_ACKNOWLEDGE = 73,
    ASSIGN_SQUAK = 74,
    CONFIRM_SQUAK = 75,
    SQUAK_COMPLETE = 76,
    CLIMB_CLEARANCE = 77,
    FLIGHT_LEVEL_CHANGE_CLEARANCE = 78,
    FLIGHT_LEVEL_CHANGE_COMPLETE = 79,
    HAND_OFF = 80,
    HAND_OFF_COMPLETE = 81,
    VFR_HANDOFF = 82,
    APPROACH_EXPECTED_RUNWAY = 83,
    LANDING_CLEARANCE = 84,
    GATE_TAXI_CLEARANCE = 85,
    REPORT_ALTIMETER = 86,
    SAY_AGAIN_REPEAT = 87,
    MISSED_APPROACH_CLEARANCE = 88,
    SLOW_INSTRUCTION = 89,
    TURN = 90,
    DESCEND_VIA = 91,
    EXPECT_STAR = 92,
    ACKNOWLEDGE_DEVIATION = 93,
    ACKNOWLEDGE_BACK_ON_ROUTE = 94,
    TRAFFIC_REPORT = 95,
    INITIAL_TURN = 96
};

// Which airport's runway choice the panels offer while a call waits.
enum TransmissionRunwayType { NONE = 0, ORIGIN_AIRPORT = 1, DESTINATION_AIRPORT = 2 };

class Transmission {
public:
    TransmisionType m_type = NO_TRANSMISSION;
    std::string m_text;
    std::string m_readback;
    // Written by the speech worker, read by the simulator and chatter threads.
    std::atomic<bool> m_Complete{false};
    std::atomic<bool> m_Active{false};
    TransmissionRunwayType m_TransmissionRunwayType = NONE;
    bool m_allowAtisChange = false;
    bool m_ShowApproachDepartureOptions = false;
    bool m_fss = false;
    std::atomic<bool> playWave{false};  // set by the worker, cleared by the chatter thread
    std::atomic<int64_t> lastTransmissionTime{0};
    int millisecondDelay = 0;
    int m_TransmissionFrequency = 0;
    bool ATCTransmission = false;
    std::string audioPath;
    static constexpr int MaxTransmissionHistory = 15;
    std::string m_ExternalVoiceTextFile;
    std::string m_ExternalVoiceWaveFile;

    Transmission();
    // A copy carries everything but the speech worker, which only the original joins.
    Transmission(const Transmission& other);
    Transmission& operator=(const Transmission& other);
    ~Transmission();

    void clear();
    void buildAudio();
    void fixText();
    bool isReadyToTransmit() const;
    // Starts the speech worker; false, with a log line, when the call is not ready.
    bool transmit();
    void copilotTransmit();
    // Ends the worker early (its waits and synthesis give up) and joins it.
    void wait();

    // ---- vocabulary ----------------------------------------------------------
    // Spells each letter, digit, "." and "/" as its radio word followed by a blank.
    static std::string phonetic(const std::string& source, bool skipFirst);
    static std::string phonetic(int number);
    static std::string headingText(int heading);
    static std::string runwayText(const std::string& source);
    static std::string getFrequency(int kHz);
    static std::string getFrequency(const cFrequency& frequency);
    static std::string getCallSign(bool firstCall);
    static std::string getRandomHello();
    static std::string getRandomGoodbye();
    static std::string getAltitudeText(float altitude, bool currentAltitude);
    static std::string getClimbAltitudeText();
    static std::string getAltimeterText();
    static std::string getSquakText();
    static std::string getCurrentAtis();
    static std::string getPushBackText(const FlightPlan& plan);
    static std::string buildWind(float alt, bool atAircraft);
    static std::string getClockText(double relativeBearing);
    static int getBearingClockText(const cAirport* pAirport, std::string& clockText);
    static int getBearingText(const cAirport* pAirport, std::string& compassText, const GeoPoint* pPoint);
    static std::string getDirectionText(double trueCourse);
    static std::string getPositionText(const cAirport* pAirport, bool milesOnly, const GeoPoint* pPoint);
    static std::string getTrafficText(const TcasAircraft& aircraft);

private:
    // ---- phrase builders -----------------------------------------------------
    void buildClearanceRequest();
    void buildClearance();
    void buildClearanceReadBack();
    void buildClearanceReadBackConfirmation();
    void buildDepartureTaxiRequest();
    void buildDepartureTaxiClearance();
    void buildDepartureTaxiReadback();
    void buildTakeOffRequest();
    void buildTakeOffClearance();
    void buildTakeOffConfirmation();
    void buildTakeOffHandoff();
    void buildTakeOffHandoffConfirmation();
    void buildDepartureCheckIn();
    void buildApproachCheckIn();
    void buildTowerCheckIn();

    // The speech worker: speaks the call, then marks it complete and records it in `history`.
    void speechWorker(ATCManager* history, VoiceManager* voices, bool voicesAvailable);
    // Hands the call to an outside voice program through "transmission.txt" and "transmission.wav".
    void doExternalVoice(ATCManager& manager);
    // Sleeps `milliseconds` of plug-in time; false when the call was cancelled meanwhile.
    bool pause(int64_t milliseconds) const;

    std::thread* m_pTimer = nullptr;  // the speech worker of this call
    std::unique_ptr<Cancellation> m_pCancel;  // ends the worker's waits early
};
