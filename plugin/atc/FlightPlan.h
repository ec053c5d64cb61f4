// The flight plan the pilot files: airports, call sign, altitudes and
// departure options, kept per aircraft in a small text file.
#pragma once

#include <cstdint>
#include <string>

#include "nav/Airport.h"

enum PlanType { IFR = 0, VFR = 1, VFR_WITH_FLIGHT_FOLLOWING = 2 };

class FlightPlan {
public:
    cAirport* m_pOrigin = nullptr;  // airports live in the airport map, never owned
    cAirport* m_pDestination = nullptr;
    cAirport* m_pLastDestination = nullptr;
    std::string m_OriginName;
    std::string m_DestinationName;
    std::string airline_type;
    std::string flight_tailnumber;
    std::string m_TaxiDestination = "The Gate";
    PlanType type = VFR_WITH_FLIGHT_FOLLOWING;
    bool m_Filed = false;
    uint32_t altitude = 4500;
    uint32_t initialClimbAltitude = 0;
    bool m_Commercial = false;
    bool originRadarServices = false;
    bool destinationRadarServices = false;
    cFrequency assignedDepartureFrequency;
    uint32_t originTransitionAltitude = 18000;
    uint32_t destinationTransitionAltitude = 18000;
    bool pushBack = false;
    bool engineStart = false;
    bool lineupAndWait = false;
    bool heavy = false;
    bool issueTrafficAlerts = true;

    virtual ~FlightPlan() = default;

    // FlightPlans/<path below Aircraft/ with "_">_FP.txt in the plug-in folder; empty outside Aircraft/.
    std::string getFileName() const;
    void save();
    void read();
    void file();
    bool isClearanceAvailable() const;
    uint32_t getTransisionAltitude() const;
    // The lines of every check the plan fails, in check order; empty when it can be filed.
    std::string getFilingErrors() const;
};

// The diversion the pilot is filling in.
struct Divertion {
    std::string divertionAirportAIcao;
    std::string divertionAirportName;
    cAirport* pDivertionAirport = nullptr;
    bool requestDiversion = false;
    bool runwayChanged = false;
    uint32_t altitude = 5000;

    void clear();
};
