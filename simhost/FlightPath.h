// The user aircraft flown along a timed path: each point gives the state at
// its time, values it leaves out carry over from the point before, and the
// host interpolates between points frame by frame into the datarefs a
// plug-in samples. A wind set by layers is felt at the aircraft as it flies.
#pragma once

#include <string>

#include "Sim.h"

namespace sim {

// Scenario form: "fly [+]<seconds> lat=.. lon=.. msl=.. agl=.. alt=.. ground=0|1
// hdg=.. mag=.. ias=.. gs=.. vs=..": feet, degrees (hdg true, mag magnetic),
// knots and feet per minute; "+<seconds>" is that long after the step.
// `alt` (the pilot's altimeter) follows msl and `mag` follows hdg with the
// variation dataref unless given.
void addPathPoint(double seconds, const Args& values);
// Scenario form: "wind <altitude-ft> <from-degrees-true> <knots> [gust-knots]":
// the first one replaces the default layers, later ones add layers.
void addWindLayer(double altitudeFeet, double fromTrue, double knots, double gustKnots);
void clearFlightPath();

}  // namespace sim
