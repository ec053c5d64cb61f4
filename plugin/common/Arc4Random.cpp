// The static C++ runtime refers to arc4random (for std::random_device, pulled
// in by its string code whatever the plug-in uses), which glibc has only from
// 2.36 on: bound to glibc's, the plug-in would not load on the pilots' older
// systems. Linked in, this definition takes that reference instead.
#include <cstdint>
#include <cstdlib>

#include "Common.h"

extern "C" uint32_t arc4random() noexcept { return randomSeed(); }
