// Writing the user aircraft's state as the simulator publishes it, then
// letting the plug-in sample it: shared by the tests and the benchmarks.
#pragma once

#include <string>

#include "DataRefs.h"
#include "SimState.h"
#include "common/CLocale.h"

// Writes a dataref named "name" or "name[index]".
inline void setDataRefText(const std::string& name, const std::string& value) {
    std::string base;
    int index;
    sim::parseDataRefName(name, base, index);
    sim::setDataRef(base, index, {value});
}

// The aircraft there, `feet` above sea level (the field at 20 ft), as the plug-in samples it.
inline void placeAircraft(double latitude, double longitude, double feet, bool onGround) {
    setDataRefText("sim/flightmodel/position/latitude", formatC("%.10f", latitude));
    setDataRefText("sim/flightmodel/position/longitude", formatC("%.10f", longitude));
    setDataRefText("sim/flightmodel/position/elevation", formatC("%.3f", feet / 3.28083992));
    setDataRefText("sim/flightmodel/position/y_agl", formatC("%.3f", (feet - 20) / 3.28084));
    setDataRefText("sim/cockpit2/gauges/indicators/altitude_ft_pilot", formatC("%.1f", feet));
    setDataRefText("sim/flightmodel/failures/onground_any", onGround ? "1" : "0");
    sampleAircraftPosition();
}
