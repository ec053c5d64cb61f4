// The CIFP reader and the waypoint and navaid lookups it drives must survive
// any procedure file: no crash, no sanitizer report, no hang.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzHost.h"
#include "nav/Airport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once per process: the airport keeps its runway ends across inputs, and only its
    // procedure file changes between runs.
    static cAirport* airport = [] {
        fuzzPluginFolder();
        std::filesystem::create_directories(sim::Sim::get().simFolder + "Resources/default data/CIFP");
        cAirport record;
        record.icaoCode = "KFZZ";
        for (const char* number : {"04L", "04R", "22L", "22R", "09", "27", "15C"}) {
            cRunway end;
            end.number = number;
            record.runways.push_back(end);
        }
        cAirport::addAirport(record, true);
        return cAirport::getAirport("KFZZ");
    }();
    // Each input overwrites the same procedure file, so whatever the last run wrote is gone before
    // reading.
    if (FILE* file = fopen((sim::Sim::get().simFolder + "Resources/default data/CIFP/KFZZ.dat").c_str(), "wb")) {
        fwrite(data, 1, size, file);
        fclose(file);
    }
    // Clearing the cache flag makes `populateProcedures` read the file again, not reuse the
    // previous input's procedures.
    airport->proceduresCached = false;
    airport->populateProcedures();
    airport->findNavAids();
    size_t spoken = 0;
    for (const cRunway& end : airport->runways)
        for (const auto& entry : end.procedures) spoken += entry.second.getSpeechText().size();
    // Returns 0 unless the total reaches SIZE_MAX; summing ties the result to every
    // `getSpeechText` call.
    return spoken == static_cast<size_t>(-1);
}
