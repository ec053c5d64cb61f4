// The simulator's log, folders, versions, the user aircraft, speech text,
// features and symbol lookup.
#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

#include "Sim.h"
#include "host/XplmUtilities.h"

namespace sim {
namespace {

// Function-local statics are built on first use, so registrars and calls in other files reach them
// whatever the order of static initialisation.
std::map<std::string, void*>& symbols() {
    static std::map<std::string, void*> map;
    return map;
}

std::map<std::string, int>& features() {
    static std::map<std::string, int> map;
    return map;
}

// Copies at most size-1 bytes and terminates.
void copyText(char* out, size_t size, const std::string& text) {
    // A null or zero-size buffer is left untouched. With size 4, "abcdef" becomes "abc" and its
    // terminator.
    if (!out || size == 0) return;
    size_t length = std::min(text.size(), size - 1);
    memcpy(out, text.data(), length);
    out[length] = '\0';
}

Registrar registrar([] {
    // XPLMGetVersions reads this flag to choose which versions it reports.
    registerOption({"--xp11", "", "look like X-Plane 11: version 11.55, no new weather or ATC datarefs",
                    [](const std::string&) { Sim::get().flags["xp11"] = "1"; }});
    registerStep({"file", "file \"<path>\" \"<text>\": write a file below the simulator folder (\\n for a new line)",
                  [](const Args& args) {
                      if (args.size() != 2) throw std::runtime_error("usage: file \"<path>\" \"<text>\"");
                      // The path is appended to simFolder as is; missing folders are made first,
                      // and the binary stream writes the text byte for byte.
                      const std::string path = Sim::get().simFolder + args[0];
                      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                      std::ofstream(path, std::ios::binary) << args[1];
                  }});
    registerStep({"aircraft", "aircraft \"<path>\": the user aircraft's .acf, relative to the simulator folder",
                  [](const Args& args) {
                      if (args.size() != 1) throw std::runtime_error("usage: aircraft \"<path>\"");
                      // Stored relative; XPLMGetNthAircraftModel prefixes simFolder when it
                      // reports the path.
                      Sim::get().aircraftPath = args[0];
                  }});
});

}  // namespace

void registerSymbol(const std::string& name, void* address) { symbols()[name] = address; }
void removeSymbol(const std::string& name) { symbols().erase(name); }

}  // namespace sim

extern "C" {

void XPLMDebugString(const char* text) {
    SIMULATOR_THREAD_ONLY();
    if (text) sim::Sim::get().appendLog(text);
}

void XPLMSpeakString(const char* text) {
    SIMULATOR_THREAD_ONLY();
    if (!text) return;
    sim::Sim& sim = sim::Sim::get();
    // Each spoken text is kept in memory and appended to spoken.txt with three decimals of
    // simulator time; the file is opened and closed on every call, so it holds every line so far.
    sim.spoken.push_back({sim.simTime, text});
    if (FILE* file = fopen((sim.outputFolder + "spoken.txt").c_str(), "a")) {
        fprintf(file, "%.3f %s\n", sim.simTime, text);
        fclose(file);
    }
}

void XPLMGetSystemPath(char* outSystemPath) {
    SIMULATOR_THREAD_ONLY();
    // The caller's buffer is taken to hold 512 bytes; a longer folder path is cut.
    sim::copyText(outSystemPath, 512, sim::Sim::get().simFolder);
}

void XPLMGetVersions(int* outXPlaneVersion, int* outXPLMVersion, XPLMHostApplicationID* outHostID) {
    SIMULATOR_THREAD_ONLY();
    const bool xp11 = sim::Sim::get().flag("xp11");
    // X-Plane 11 mode reports 11550 and XPLM 303; otherwise 12100 and 411.
    if (outXPlaneVersion) *outXPlaneVersion = xp11 ? 11550 : 12100;
    if (outXPLMVersion) *outXPLMVersion = xp11 ? 303 : 411;
    if (outHostID) *outHostID = xplm_Host_XPlane;
}

int XPLMGetDirectoryContents(const char* directoryPath, int firstReturn, char* outFileNames, int fileNameBufSize,
                             char** outIndices, int indexCount, int* outTotalFiles, int* outReturnedFiles) {
    SIMULATOR_THREAD_ONLY();
    // Names come in readdir order, without . and ..; a null or unreadable path gives an empty
    // list.
    std::vector<std::string> names;
    if (DIR* dir = directoryPath ? opendir(directoryPath) : nullptr) {
        while (dirent* entry = readdir(dir)) {
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
        }
        closedir(dir);
    }
    if (outTotalFiles) *outTotalFiles = static_cast<int>(names.size());
    int returned = 0;
    size_t used = 0;
    bool complete = true;
    // Copying starts at firstReturn (negative counts as 0) and stops at the first name that, with
    // its terminator, doesn't fit in fileNameBufSize bytes, or once indexCount indices are filled.
    // Example: a 10-byte buffer and names "a.txt", "b.txt" copy the first (6 bytes), then stop as
    // 12 > 10: one returned, result 0.
    for (size_t i = static_cast<size_t>(std::max(firstReturn, 0)); i < names.size(); ++i) {
        const std::string& name = names[i];
        // A null name buffer copies nothing and reports incomplete whenever a name remains.
        if (!outFileNames || used + name.size() + 1 > static_cast<size_t>(std::max(fileNameBufSize, 0)) ||
            (outIndices && returned >= indexCount)) {
            complete = false;
            break;
        }
        memcpy(outFileNames + used, name.c_str(), name.size() + 1);
        if (outIndices) outIndices[returned] = outFileNames + used;
        used += name.size() + 1;
        ++returned;
    }
    if (outReturnedFiles) *outReturnedFiles = returned;
    return complete ? 1 : 0;
}

char* XPLMExtractFileAndPath(char* fullPath) {
    SIMULATOR_THREAD_ONLY();
    if (!fullPath) return fullPath;
    // Splits in place at the last '/': the path keeps the text before it and the returned file
    // name starts after it. Without a slash the whole string is returned unchanged.
    char* slash = strrchr(fullPath, '/');
    if (!slash) return fullPath;
    *slash = '\0';
    return slash + 1;
}

void XPLMGetNthAircraftModel(int index, char* outFileName, char* outPath) {
    SIMULATOR_THREAD_ONLY();
    // Only index 0 has an aircraft; other indexes get an empty name and path. The file name is the
    // text after the last '/', or the whole path.
    std::string relative = index == 0 ? sim::Sim::get().aircraftPath : std::string();
    std::string fileName = relative.substr(relative.rfind('/') == std::string::npos ? 0 : relative.rfind('/') + 1);
    sim::copyText(outFileName, 256, fileName);
    sim::copyText(outPath, 512, relative.empty() ? std::string() : sim::Sim::get().simFolder + relative);
}

void XPLMEnableFeature(const char* feature, int enable) {
    SIMULATOR_THREAD_ONLY();
    // Stored by name; a null name is ignored.
    if (feature) sim::features()[feature] = enable;
}

void* XPLMFindSymbol(const char* symbolName) {
    SIMULATOR_THREAD_ONLY();
    // A null name is looked up as an empty string; an unknown name gives nullptr.
    auto it = sim::symbols().find(symbolName ? symbolName : "");
    return it == sim::symbols().end() ? nullptr : it->second;
}

XPLMPluginID XPLMGetMyID(void) {
    SIMULATOR_THREAD_ONLY();
    // The plug-in is always given ID 1.
    return 1;
}

void XPLMGetPluginInfo(XPLMPluginID plugin, char* outName, char* outFilePath, char* outSignature,
                       char* outDescription) {
    SIMULATOR_THREAD_ONLY();
    const sim::Sim& sim = sim::Sim::get();
    // XPLM_PLUGIN_XPLANE gets fixed texts; any other ID, whatever its value, is described from the
    // plug-in fields in Sim.
    if (plugin == XPLM_PLUGIN_XPLANE) {
        sim::copyText(outName, 256, "X-Plane");
        sim::copyText(outFilePath, 256, sim.simFolder + "X-Plane-x86_64");
        sim::copyText(outSignature, 256, "xplanesdk.xplane");
        sim::copyText(outDescription, 256, "The simulator");
        return;
    }
    sim::copyText(outName, 256, sim.pluginName);
    sim::copyText(outFilePath, 256, sim.pluginPath);
    sim::copyText(outSignature, 256, sim.pluginSignature);
    sim::copyText(outDescription, 256, sim.pluginDescription);
}

}  // extern "C"
