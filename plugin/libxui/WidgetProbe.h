// The widget probe: after each frame, every labelled widget of a window with
// its rectangle in the simulator's global coordinates, handed to the host so
// that scripted runs can click widgets by label. It is on only when the host
// offers the receiving function "SimhostWidgetProbe" (a stand-in simulator
// does, the real one does not), so in the simulator the item hooks cost one
// flag test per widget.
#pragma once

#include <string>

struct ImGuiContext;

// Receives, for one window, first (window, nullptr, 0, 0, 0, 0) to forget its
// widgets, then one call per widget: full label (with any "##" part), left,
// top, right, bottom in global boxels.
typedef void (*WidgetProbeReceiver_f)(const char* window, const char* label, int left, int top, int right,
                                      int bottom);

bool isWidgetProbeOn();
void publishProbedItems(ImGuiContext* context, const std::string& window, int windowLeft, int windowTop);
void forgetProbedContext(ImGuiContext* context);
// Names the last item for the probe, for widgets ImGui does not name itself (combos).
void probeLastItem(const char* label);
