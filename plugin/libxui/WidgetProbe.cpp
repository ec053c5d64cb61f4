/*
 * Collects a rectangle for every visible ImGui item through ImGui's test-engine item hooks,
 * keeping one list per context for the frame being built. ItemAdd records each visible item and
 * takes any label that arrived earlier through earlyLabels. ItemInfo labels the newest item with
 * the matching id. publishProbedItems then hands the frame's labelled items to the host's receiver
 * and empties both stores for the next frame. forgetProbedContext drops a context's entries when
 * it goes away.
 */
#include "WidgetProbe.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "host/XplmUtilities.h"

namespace {

struct ProbedItem {
    ImGuiID id;
    ImRect rect;
    std::string label;
};

// Items of the frame being built, per context; simulator thread only.
std::map<ImGuiContext*, std::vector<ProbedItem>>& frames() {
    static std::map<ImGuiContext*, std::vector<ProbedItem>> items;
    return items;
}

// The symbol is looked up on every call, and the result is nullptr whenever the host does not
// export it.
WidgetProbeReceiver_f receiver() {
    return reinterpret_cast<WidgetProbeReceiver_f>(XPLMFindSymbol("SimhostWidgetProbe"));
}

// Labels given before their item is added (tab items), by id, for the frame being built.
std::map<ImGuiContext*, std::map<ImGuiID, std::string>>& earlyLabels() {
    static std::map<ImGuiContext*, std::map<ImGuiID, std::string>> labels;
    return labels;
}

}  // namespace

bool isWidgetProbeOn() { return receiver() != nullptr; }

void publishProbedItems(ImGuiContext* context, const std::string& window, int windowLeft, int windowTop) {
    auto found = frames().find(context);
    // A context that recorded nothing this frame publishes nothing, not even the reset call.
    if (found == frames().end()) return;
    std::vector<ProbedItem> items;
    // Swapping empties the context's list, so the next frame starts fresh even when nothing is
    // published.
    items.swap(found->second);
    earlyLabels().erase(context);
    WidgetProbeReceiver_f publish = receiver();
    if (!publish) return;
    publish(window.c_str(), nullptr, 0, 0, 0, 0);
    for (const ProbedItem& item : items) {
        if (item.label.empty()) continue;
        // ImGui rectangles have y growing downward from the window's top, but global coordinates
        // grow upward. With windowLeft 100, windowTop 800 and Min (10.4, 20.6), the item's left is
        // 110 and its top is 779.
        publish(window.c_str(), item.label.c_str(), windowLeft + static_cast<int>(std::lround(item.rect.Min.x)),
                windowTop - static_cast<int>(std::lround(item.rect.Min.y)),
                windowLeft + static_cast<int>(std::lround(item.rect.Max.x)),
                windowTop - static_cast<int>(std::lround(item.rect.Max.y)));
    }
}

void forgetProbedContext(ImGuiContext* context) {
    frames().erase(context);
    earlyLabels().erase(context);
}

// Uses the id of the last item submitted, so this must run right after the widget it names. It
// does nothing without a current context.
void probeLastItem(const char* label) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context) ImGuiTestEngineHook_ItemInfo(context, context->LastItemData.ID, label, 0);
}

// ImGui's item hooks.

void ImGuiTestEngineHook_ItemAdd(ImGuiContext* context, const ImRect& bb, ImGuiID id) {
    // Clipped items (a scrolled list) cannot be clicked.
    if (!context->CurrentWindow || !context->CurrentWindow->ClipRect.Overlaps(bb)) return;
    // A label that arrived before this id was added is moved out of earlyLabels here, so each
    // early label is used once.
    std::string label;
    auto early = earlyLabels().find(context);
    if (early != earlyLabels().end()) {
        auto named = early->second.find(id);
        if (named != early->second.end()) {
            label = std::move(named->second);
            early->second.erase(named);
        }
    }
    frames()[context].push_back({id, bb, std::move(label)});
}

// Searching from the newest item means a repeated id takes the most recent occurrence.
void ImGuiTestEngineHook_ItemInfo(ImGuiContext* context, ImGuiID id, const char* label, ImGuiItemStatusFlags) {
    if (!label) return;
    auto found = frames().find(context);
    if (found != frames().end()) {
        for (auto item = found->second.rbegin(); item != found->second.rend(); ++item) {
            if (item->id == id) {
                item->label = label;
                return;
            }
        }
    }
    // A tab item names itself before it is added.
    if (id != 0) earlyLabels()[context][id] = label;
}

// Log messages from the hooks are discarded, and no item has a debug label.
void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID) { return nullptr; }
