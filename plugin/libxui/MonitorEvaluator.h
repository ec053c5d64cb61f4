// The monitor that shows the forward view, found from the simulator's
// window-positions file: windows open there.
#pragma once

#include <string>

struct Monitor {
    float latOffset = 0;  // degrees
    int top = 0, bottom = 0, left = 0, right = 0;
    int index = -1;
    bool present = false;
};

class MonitorEvaluator {
public:
    // The best monitor; re-read only when the file changed since the last call.
    static Monitor getBestMonitor();
    // The best monitor described by the file's text, bounds not yet filled in.
    static Monitor evaluate(const std::string& text);
};
