// Plug-in messaging: XPLMFindPluginBySignature and XPLMSendMessageToPlugin
// between the loaded plug-in, the simulator and the stand-in plug-ins. The
// messages the stand-ins receive go to "plugin-messages.txt" in the output
// folder, one line each: time, receiver, message number, parameter.
#include "PluginMessages.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "PluginLoader.h"
#include "Sim.h"
#include "host/XplmUtilities.h"

namespace sim {
namespace {

// The loaded plug-in is 1 (XPLMGetMyID); stand-ins follow.
constexpr int FIRST_STAND_IN_ID = 2;
// The one message whose parameter is read as a NUL-terminated dataref name instead of being
// printed as a pointer.
constexpr int MSG_ADD_DATAREF = 0x01000000;

std::vector<std::string> gStandIns;  // by id - FIRST_STAND_IN_ID
std::vector<PluginMessage> gMessages;

void record(int id, int message, void* param) {
    PluginMessage entry{Sim::get().simTime, gStandIns[static_cast<size_t>(id - FIRST_STAND_IN_ID)], message, "",
                        Sim::get().pluginEnabled};
    // The name is read for at most 1000 bytes. Any other parameter, including a null one for this
    // message, is printed with %p.
    if (message == MSG_ADD_DATAREF && param) {
        entry.param = std::string(static_cast<const char*>(param), strnlen(static_cast<const char*>(param), 1000));
    } else {
        char text[32];
        snprintf(text, sizeof text, "%p", param);
        entry.param = text;
    }
    gMessages.push_back(entry);
}

bool isStandIn(int id) { return id >= FIRST_STAND_IN_ID && id < FIRST_STAND_IN_ID + static_cast<int>(gStandIns.size()); }

void writeMessages() {
    const Sim& sim = Sim::get();
    if (sim.outputFolder.empty() || gStandIns.empty()) return;
    FILE* file = fopen((sim.outputFolder + "plugin-messages.txt").c_str(), "w");
    if (!file) return;
    for (const PluginMessage& m : gMessages)
        fprintf(file, "%.3f %s %d %s%s\n", m.simTime, m.to.c_str(), m.message, m.param.c_str(),
                m.senderEnabled ? "" : " (sender disabled)");
    fclose(file);
}

Registrar registrar([] {
    registerStep({"plugin", "plugin <signature>: another plug-in with that signature runs and records its messages",
                  [](const Args& args) {
                      if (args.size() != 1) throw std::runtime_error("usage: plugin <signature>");
                      addStandInPlugin(args[0]);
                  }});
    registerEndHook(writeMessages);
});

}  // namespace

// A signature already added keeps its id, so repeated plugin steps do not grow the list.
int addStandInPlugin(const std::string& signature) {
    for (size_t i = 0; i < gStandIns.size(); ++i)
        if (gStandIns[i] == signature) return FIRST_STAND_IN_ID + static_cast<int>(i);
    gStandIns.push_back(signature);
    return FIRST_STAND_IN_ID + static_cast<int>(gStandIns.size()) - 1;
}

void clearStandInPlugins() {
    gStandIns.clear();
    gMessages.clear();
}

const std::vector<PluginMessage>& pluginMessages() { return gMessages; }

}  // namespace sim

extern "C" {

XPLMPluginID XPLMFindPluginBySignature(const char* signature) {
    SIMULATOR_THREAD_ONLY();
    if (!signature) return XPLM_NO_PLUGIN_ID;
    const sim::Sim& host = sim::Sim::get();
    // The loaded plug-in's signature is checked first and answers 1; an empty one never matches,
    // not even an empty query.
    if (!host.pluginSignature.empty() && host.pluginSignature == signature) return 1;
    for (size_t i = 0; i < sim::gStandIns.size(); ++i)
        if (sim::gStandIns[i] == signature) return sim::FIRST_STAND_IN_ID + static_cast<int>(i);
    return XPLM_NO_PLUGIN_ID;
}

void XPLMSendMessageToPlugin(XPLMPluginID plugin, int message, void* param) {
    SIMULATOR_THREAD_ONLY();
    if (plugin == XPLM_NO_PLUGIN_ID) {
        for (size_t i = 0; i < sim::gStandIns.size(); ++i)
            sim::record(sim::FIRST_STAND_IN_ID + static_cast<int>(i), message, param);
        sim::sendMessage(1, message, param);
        return;
    }
    if (sim::isStandIn(plugin)) sim::record(plugin, message, param);
    else if (plugin == 1) sim::sendMessage(1, message, param);
}

}  // extern "C"
