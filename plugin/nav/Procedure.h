// The departures, arrivals and approaches of a runway end, the few waypoints
// Zuruvo ZEV needs from them, and the runway end's ILS or localizer.
#pragma once

#include <string>

enum ProcedureType { SID = 0, STAR = 1, APPROACH = 2 };

struct Waypoint {
    bool resolved = false;  // found within 100 NM of the search position
    bool automaticVectors = false;
    std::string name;
    float lat = 0;
    float lon = 0;

    // Finds the fix, else the VOR, NDB or DME, nearest to the search position.
    void resolve(const std::string& wayPointID, float searchLat, float searchLon);
};

class cProcedure {
public:
    ProcedureType m_type = SID;
    std::string m_Name;  // SID or STAR identifier; the approach kind for approaches
    std::string alias;
    bool selected = false;
    bool initialTurnVectorDetected = false;
    Waypoint finalWaypoint;            // a STAR's last fix before the airport
    Waypoint departureVectorWaypoint;  // a SID's first fix after a vectored leg

    std::string getKey() const;
    bool supportsVectors() const;
    std::string getSpeechText() const;
    static const char* typeName(ProcedureType type);
};

struct NavAid {
    int localizerFreq = 0;  // 10 kHz units, as the host reports navaids
    std::string localizerID;
    std::string localizerName;
    float heading = 0;

    void clear();
};
