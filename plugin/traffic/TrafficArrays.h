// Reads another plug-in's arrays without trusting them: counts may be
// negative or huge, reads may return fewer (or claim more) elements than
// asked, and string arrays may lack their final zero.
#pragma once

#include <string>
#include <vector>

#include "host/XplmData.h"

// Byte arrays longer than this are taken as broken and read as empty.
constexpr int MAX_TRAFFIC_STRING_BYTES = 1 << 20;

// The element count an int array reports, 0 when it is negative or the dataref is missing.
int arrayCount(XPLMDataRef ref);
// `count` ints from offset 0, shrunk to the number actually returned.
void readInts(XPLMDataRef ref, int count, std::vector<int>& out);
// `count` doubles published as bytes, shrunk to the whole doubles returned.
void readDoubles(XPLMDataRef ref, int count, std::vector<double>& out);
// Zero-separated strings, one per array position; the last byte counts as a zero.
void safeReadStrings(XPLMDataRef ref, std::vector<std::string>& out);
