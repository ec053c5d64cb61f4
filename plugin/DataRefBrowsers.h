// Pilots and script authors find our datarefs in DataRefEditor and DataRefTool:
// the names of the published datarefs are sent to them once every plug-in is
// enabled, from the first flight-loop call.
#pragma once

#include <string>
#include <vector>

constexpr int MSG_ADD_DATAREF = 0x01000000;
constexpr const char* DATAREF_EDITOR_SIGNATURE = "xplanesdk.examples.DataRefEditor";
constexpr const char* DATAREF_TOOL_SIGNATURE = "com.leecbaker.datareftool";

// Remembers a dataref just published (simulator thread, start).
void notePublishedDataRef(const char* name);
const std::vector<std::string>& publishedDataRefNames();
// Registers the one-shot flight loop that announces the names.
void scheduleDataRefAnnouncement();
// Unregisters it if it has not run, and forgets the names (stop).
void cancelDataRefAnnouncement();
