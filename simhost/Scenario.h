// Scenario files: a timeline of steps and the expectations checked after the run.
//
//   # comment
//   <keyword> args...            setup, done before the plug-in starts
//   at <seconds> <keyword> args  done on the first frame at or after that time
//
// Reactions, for what comes at no fixed time (a call of varying length), form
// one sequence in file order; each waits from the moment the one before it
// went, then does its step, if it has one:
//   when log "<regex>" [<keyword> args]        a log line written since then matches
//   when widget "<window>" "<label>" [...]     the widget is drawn once a click then has been released
//   after <seconds> [<keyword> args]            that much simulator time has passed since then
//
// Arguments are separated by blanks; "double quotes" keep blanks inside one.
#pragma once

#include <string>

#include "Sim.h"

namespace sim {

bool loadScenario(const std::string& path);
// Splits one line into arguments; false with `error` set on an open quote.
bool tokenize(const std::string& line, Args& out, std::string& error);

}  // namespace sim
