// The receiving end of the plug-in's widget probe: the labelled widgets of
// each window as of its last drawn frame, for steps and tests that click by label.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct ProbedWidget {
    std::string window;
    std::string label;  // as given to ImGui, with any "##" part
    int left, top, right, bottom;  // global boxels
    int64_t frame;                 // the simulator frame that drew it
};

// The widget whose label, or whose label's visible part before "##", is
// `label`, in the visible window of that title; a label that starts with "##"
// names the widget whose label ends with it. Null when there is none.
const ProbedWidget* findProbedWidget(const std::string& window, const std::string& label);

}  // namespace sim
