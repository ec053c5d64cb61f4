/*
 * Finds, loads and drives one plug-in binary through its five exported entry points, keeping all
 * its state in the single gPlugin record. The calls go in order: findPlugin, then loadPlugin, then
 * startPlugin, which also enables, and finally stopPlugin, which disables, stops and unloads. The
 * disable and enable scenario steps toggle the plug-in between start and stop. Every change of the
 * enabled flag is mirrored into Sim::pluginEnabled, and sendMessage passes messages on only while
 * the plug-in is enabled.
 */
#include "PluginLoader.h"

#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "Sim.h"
#include "host/XplmTypes.h"

namespace sim {
namespace {

using StartFn = int (*)(char*, char*, char*);
using StopFn = void (*)();
using EnableFn = int (*)();
using DisableFn = void (*)();
using MessageFn = void (*)(XPLMPluginID, int, void*);

// started and enabled record which entry points have run, so disable runs only after a successful
// enable and enable only after a successful start.
struct Plugin {
    void* handle = nullptr;
    StartFn start = nullptr;
    StopFn stop = nullptr;
    EnableFn enable = nullptr;
    DisableFn disable = nullptr;
    MessageFn receive = nullptr;
    bool started = false;
    bool enabled = false;
} gPlugin;

// Returns the sorted names in a folder, leaving out every name that starts with a dot, which also
// drops . and ..; a folder that cannot be opened gives an empty list.
std::vector<std::string> listFolder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(dir);
    }
    // Sorting makes the chosen plug-in independent of readdir order.
    std::sort(names.begin(), names.end());
    return names;
}

Registrar registrar([] {
    registerStep({"message", "message <id> [<parameter>]: send a message from the simulator",
                  [](const Args& args) {
                      if (args.empty() || args.size() > 2) throw std::runtime_error("usage: message <id> [<parameter>]");
                      // The integer travels as the pointer value itself, not as a pointer to it.
                      intptr_t parameter = args.size() == 2 ? toInt(args[1], "message parameter") : 0;
                      sendMessage(XPLM_PLUGIN_XPLANE, toInt(args[0], "message"), reinterpret_cast<void*>(parameter));
                  }});
    registerStep({"disable", "disable: disable the plug-in", [](const Args&) {
                      if (gPlugin.enabled && gPlugin.disable) gPlugin.disable();
                      gPlugin.enabled = Sim::get().pluginEnabled = false;
                  }});
    registerStep({"enable", "enable: enable the plug-in again", [](const Args&) {
                      if (!gPlugin.enabled && gPlugin.started && gPlugin.enable)
                          gPlugin.enabled = Sim::get().pluginEnabled = gPlugin.enable() != 0;
                  }});
});

}  // namespace

// Returns the first .xpl in name order, inside the first plug-in folder in name order whose
// lin_x64 folder holds one; returns an empty string when no folder does.
std::string findPlugin() {
    const std::string plugins = Sim::get().simFolder + "Resources/plugins/";
    for (const auto& folder : listFolder(plugins)) {
        const std::string dir = plugins + folder + "/lin_x64/";
        for (const auto& name : listFolder(dir)) {
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xpl") == 0) return dir + name;
        }
    }
    return std::string();
}

bool loadPlugin(const std::string& path) {
    // Immediate binding: a missing simulator function fails the load, as in the simulator.
    gPlugin.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!gPlugin.handle) {
        fprintf(stderr, "simhost: dlerror: %s\n", dlerror());
        return false;
    }
    gPlugin.start = reinterpret_cast<StartFn>(dlsym(gPlugin.handle, "XPluginStart"));
    gPlugin.stop = reinterpret_cast<StopFn>(dlsym(gPlugin.handle, "XPluginStop"));
    gPlugin.enable = reinterpret_cast<EnableFn>(dlsym(gPlugin.handle, "XPluginEnable"));
    gPlugin.disable = reinterpret_cast<DisableFn>(dlsym(gPlugin.handle, "XPluginDisable"));
    gPlugin.receive = reinterpret_cast<MessageFn>(dlsym(gPlugin.handle, "XPluginReceiveMessage"));
    // All five are required. On failure the library is closed and the handle cleared, so a later
    // stopPlugin does nothing.
    if (!gPlugin.start || !gPlugin.stop || !gPlugin.enable || !gPlugin.disable || !gPlugin.receive) {
        fprintf(stderr, "simhost: %s lacks one of the five entry points\n", path.c_str());
        dlclose(gPlugin.handle);
        gPlugin.handle = nullptr;
        return false;
    }
    // Recorded only after a successful load.
    Sim::get().pluginPath = path;
    return true;
}

bool startPlugin() {
    // Zeroed buffers, and strnlen bounded by the buffer size, keep each copy within 256 bytes even
    // if the plug-in leaves no terminating NUL.
    char name[256] = "", signature[256] = "", description[256] = "";
    // Adopted before the first entry point runs, since XPluginStart may already call XPLM
    // functions.
    adoptSimulatorThread();
    int started = gPlugin.start(name, signature, description);
    Sim& sim = Sim::get();
    sim.pluginName = std::string(name, strnlen(name, sizeof name));
    sim.pluginSignature = std::string(signature, strnlen(signature, sizeof signature));
    sim.pluginDescription = std::string(description, strnlen(description, sizeof description));
    // Name and signature are kept even when the plug-in refuses; XPLMFindPluginBySignature matches
    // against that signature.
    if (!started) {
        fprintf(stderr, "simhost: %s refused to start\n", sim.pluginPath.c_str());
        return false;
    }
    gPlugin.started = true;
    printf("simhost: started %s (%s)\n", sim.pluginName.c_str(), sim.pluginSignature.c_str());
    // Enabling follows starting at once. A zero return leaves the plug-in started but disabled,
    // and the enable step can try again.
    gPlugin.enabled = sim.pluginEnabled = gPlugin.enable() != 0;
    return true;
}

// Disables, stops and unloads, in that order, and times XPluginStop into stopSeconds. A second
// call finds no handle and returns.
void stopPlugin() {
    if (!gPlugin.handle) return;
    if (gPlugin.started) {
        if (gPlugin.enabled) gPlugin.disable();
        gPlugin.enabled = Sim::get().pluginEnabled = false;
        auto before = std::chrono::steady_clock::now();
        gPlugin.stop();
        Sim::get().stopSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        gPlugin.started = false;
    }
    dlclose(gPlugin.handle);
    gPlugin.handle = nullptr;
}

void sendMessage(int from, int message, void* param) {
    // Messages to a disabled plug-in are dropped, not queued.
    if (gPlugin.enabled && gPlugin.receive) gPlugin.receive(from, message, param);
}

}  // namespace sim
