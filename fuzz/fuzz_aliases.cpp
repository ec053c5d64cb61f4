// Any Aliases.txt is read without harm, and the list written at stop is read
// back the same at the next start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzHost.h"
#include "atc/ATCManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzFile("Aliases.txt", data, size);
    const auto read = ATCManager::getInstance()->m_AliasList;
    ATCManager::removeInstance();
    if (ATCManager::getInstance()->m_AliasList != read) abort();
    ATCManager::removeInstance();
    return 0;
}
