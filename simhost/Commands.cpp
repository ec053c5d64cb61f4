// Commands: plug-ins create them and attach handlers; scenarios press them
// once or hold them for a while.
#include <map>
#include <memory>
#include <stdexcept>

#include "Sim.h"
#include "host/XplmCommands.h"

namespace sim {
namespace {

// One registration. before is stored as 1 or 0, however the caller passed it.
struct Handler {
    XPLMCommandCallback_f callback;
    int before;
    void* refcon;
};

// held is true between Begin and End, and a releaseAt of 0 means there is no timed release.
struct Command {
    std::string name;
    std::string description;
    std::vector<Handler> handlers;
    bool held = false;
    double releaseAt = 0;
};

// Entries are owned on the heap, so the Command pointers handed out as command refs stay valid
// while the map grows.
std::map<std::string, std::unique_ptr<Command>>& commands() {
    static std::map<std::string, std::unique_ptr<Command>> map;
    return map;
}

// Runs the before handlers (before == 1) and then the after handlers. A before handler that
// returns 0 stops every remaining handler, while an after handler's result is ignored. Nothing
// runs while the plug-in is disabled.
void dispatch(Command* command, XPLMCommandPhase phase) {
    if (!Sim::get().pluginEnabled) return;
    auto handlers = command->handlers;  // a handler may unregister itself
    for (int before : {1, 0}) {
        for (const auto& handler : handlers) {
            if (handler.before != before) continue;
            if (handler.callback(command, phase, handler.refcon) == 0 && before) return;
        }
    }
}

Command* require(const std::string& name) {
    auto it = commands().find(name);
    if (it == commands().end()) throw std::runtime_error("no command named " + name);
    return it->second.get();
}

Registrar registrar([] {
    registerStep({"command", "command <name> [once|begin|end]: press a command (once by default)",
                  [](const Args& args) {
                      if (args.empty() || args.size() > 2) throw std::runtime_error("usage: command <name> [once|begin|end]");
                      Command* command = require(args[0]);
                      // Without a second argument the command is pressed once: Begin and then End,
                      // with no Continue.
                      std::string how = args.size() == 2 ? args[1] : "once";
                      if (how == "once") XPLMCommandOnce(command);
                      else if (how == "begin") XPLMCommandBegin(command);
                      else if (how == "end") XPLMCommandEnd(command);
                      else throw std::runtime_error("unknown command action " + how);
                  }});
    registerStep({"hold", "hold <name> <seconds>: hold a command down for that long",
                  [](const Args& args) {
                      if (args.size() != 2) throw std::runtime_error("usage: hold <name> <seconds>");
                      Command* command = require(args[0]);
                      XPLMCommandBegin(command);
                      // Set after Begin because Begin clears releaseAt. For example, 'hold X 2' at
                      // 10 s ends at the first frame at or after 12 s. On a command that is
                      // already held, Begin does nothing and only the release time changes.
                      command->releaseAt = Sim::get().simTime + toDouble(args[1], "hold");
                  }});
    // Held commands continue every frame until released.
    registerFrameHook(20, [] {
        for (auto& entry : commands()) {
            Command* command = entry.second.get();
            if (!command->held) continue;
            // The 1e-9 slack lets a release that falls on a frame time fire despite rounding. The
            // ending frame sends End instead of Continue.
            if (command->releaseAt > 0 && Sim::get().simTime + 1e-9 >= command->releaseAt) XPLMCommandEnd(command);
            else dispatch(command, xplm_CommandContinue);
        }
    });
});

}  // namespace
}  // namespace sim

extern "C" {

XPLMCommandRef XPLMCreateCommand(const char* name, const char* description) {
    SIMULATOR_THREAD_ONLY();
    if (!name || !*name) return nullptr;
    // Creating the same name again returns the existing command and keeps its first description.
    auto& slot = sim::commands()[name];
    if (!slot) {
        slot = std::make_unique<sim::Command>();
        slot->name = name;
        slot->description = description ? description : "";
    }
    return slot.get();
}

XPLMCommandRef XPLMFindCommand(const char* name) {
    SIMULATOR_THREAD_ONLY();
    auto it = sim::commands().find(name ? name : "");
    return it == sim::commands().end() ? nullptr : it->second.get();
}

void XPLMRegisterCommandHandler(XPLMCommandRef command, XPLMCommandCallback_f handler, int runBefore, void* refcon) {
    SIMULATOR_THREAD_ONLY();
    if (!command || !handler) return;
    // There is no duplicate check, so registering the same handler twice makes it run twice.
    static_cast<sim::Command*>(command)->handlers.push_back({handler, runBefore ? 1 : 0, refcon});
}

void XPLMUnregisterCommandHandler(XPLMCommandRef command, XPLMCommandCallback_f handler, int runBefore,
                                  void* refcon) {
    SIMULATOR_THREAD_ONLY();
    if (!command) return;
    auto& handlers = static_cast<sim::Command*>(command)->handlers;
    // Removes only the first entry that matches callback, phase and refcon.
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
        if (it->callback == handler && it->before == (runBefore ? 1 : 0) && it->refcon == refcon) {
            handlers.erase(it);
            return;
        }
    }
}

void XPLMCommandBegin(XPLMCommandRef command) {
    SIMULATOR_THREAD_ONLY();
    auto* entry = static_cast<sim::Command*>(command);
    // A Begin on a held command is ignored, so handlers never see two Begins in a row; an End on a
    // command that is not held is likewise ignored.
    if (!entry || entry->held) return;
    entry->held = true;
    entry->releaseAt = 0;
    sim::dispatch(entry, xplm_CommandBegin);
}

void XPLMCommandEnd(XPLMCommandRef command) {
    SIMULATOR_THREAD_ONLY();
    auto* entry = static_cast<sim::Command*>(command);
    if (!entry || !entry->held) return;
    entry->held = false;
    sim::dispatch(entry, xplm_CommandEnd);
}

void XPLMCommandOnce(XPLMCommandRef command) {
    SIMULATOR_THREAD_ONLY();
    // If the command is already held, Begin is ignored and this call ends the existing hold.
    XPLMCommandBegin(command);
    XPLMCommandEnd(command);
}

}  // extern "C"
