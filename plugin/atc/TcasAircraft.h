// One aircraft of the simulator's TCAS target list, as far as a traffic
// advisory puts it into words.
#pragma once

#include <string>

struct TcasAircraft {
    float relativeBearing = 0;   // degrees, relative to the user's aircraft
    float relativeDistance = 0;  // metres
    float hpathTrue = 0;         // degrees true, the target's heading
    int altitude = 0;            // metres above mean sea level
    std::string icaoType;        // type designator, at most 7 characters
};
