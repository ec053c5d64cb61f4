/*
 * Collects the widgets a plug-in reports through a function published as the symbol
 * SimhostWidgetProbe, keyed by window title, and lets tests find one by label. Each report adds a
 * widget with its rectangle and the current frame; a report with no label empties that window's
 * list.
 */
#include "WidgetProbe.h"

#include <map>

#include "Display.h"
#include "Sim.h"

namespace sim {
namespace {

std::map<std::string, std::vector<ProbedWidget>>& probed() {
    static std::map<std::string, std::vector<ProbedWidget>> widgets;
    return widgets;
}

// Called by the plug-in on the simulator thread after each frame of a window.
void receive(const char* window, const char* label, int left, int top, int right, int bottom) {
    if (!window) return;
    auto& widgets = probed()[window];
    if (!label) {
        widgets.clear();
        return;
    }
    widgets.push_back({window, label, left, top, right, bottom, Sim::get().frame});
}

std::string visiblePart(const std::string& label) { return label.substr(0, label.find("##")); }

// A label beginning with "##" matches the end of a widget label; any other label matches the whole
// label or its part before "##": "Send##tx" matches both "Send" and "##tx".
bool matches(const std::string& widget, const std::string& label) {
    if (label.rfind("##", 0) == 0)
        return widget.size() >= label.size() && widget.compare(widget.size() - label.size(), label.size(), label) == 0;
    return widget == label || visiblePart(widget) == label;
}

Registrar registrar([] { registerSymbol("SimhostWidgetProbe", reinterpret_cast<void*>(&receive)); });

}  // namespace

const ProbedWidget* findProbedWidget(const std::string& window, const std::string& label) {
    const Window* shown = findWindowByTitle(window);
    if (!shown) return nullptr;
    auto found = probed().find(shown->title);
    if (found == probed().end()) return nullptr;
    for (const ProbedWidget& widget : found->second)
        if (matches(widget.label, label)) return &widget;
    return nullptr;
}

}  // namespace sim
