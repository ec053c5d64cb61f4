// The receiving end of the plug-in's widget probe: the labelled widgets of
// each window as of its last drawn frame, for steps and tests that click by label.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct ProbedWidget {
    std::string window;
    std::string label;  // as given to ImGui, with any "##" part
    int left, top, right, bottom;  // global boxels
};

// The widget whose label, or whose label's visible part before "##", is
// `label`, in the visible window of that title; null when there is none.
const ProbedWidget* findProbedWidget(const std::string& window, const std::string& label);

}  // namespace sim
