// An allocation that fails as on an exhausted heap, for the tests of what the
// plug-in does when an exception strikes: the next allocation made on the
// named thread throws std::bad_alloc.
#pragma once

#include <string>

// `threadName` as the thread set it (15 characters at most).
void failNextAllocationOn(const std::string& threadName);
std::string currentThreadName();
// Whether the armed failure has struck since it was armed.
bool allocationFailed();
void disarmAllocationFailure();
