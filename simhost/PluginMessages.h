// Other plug-ins that a scenario says are running, standing in for the
// dataref browsers: they are found by their signatures and record every
// message sent to them.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct PluginMessage {
    double simTime;
    std::string to;     // the receiver's signature
    int message;
    std::string param;  // the text of a dataref name, else the pointer in hex
    bool senderEnabled;
};

// Adds a running plug-in with that signature; returns its id.
int addStandInPlugin(const std::string& signature);
void clearStandInPlugins();
const std::vector<PluginMessage>& pluginMessages();

}  // namespace sim
