// Any flight-plan file is read without harm, and a plan once written reads
// back the same. (The first writing may differ from the input: a line cut at
// its length limit can carry its key in the middle.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "FuzzHost.h"
#include "atc/FlightPlan.h"

namespace {
bool same(const FlightPlan& a, const FlightPlan& b) {
    return a.airline_type == b.airline_type && a.flight_tailnumber == b.flight_tailnumber &&
           a.m_TaxiDestination == b.m_TaxiDestination && a.type == b.type && a.altitude == b.altitude &&
           a.m_Commercial == b.m_Commercial && a.originTransitionAltitude == b.originTransitionAltitude &&
           a.destinationTransitionAltitude == b.destinationTransitionAltitude && a.pushBack == b.pushBack &&
           a.engineStart == b.engineStart && a.lineupAndWait == b.lineupAndWait &&
           a.issueTrafficAlerts == b.issueTrafficAlerts;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzPluginFolder();
    const std::string path = FlightPlan().getFileName();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (FILE* file = fopen(path.c_str(), "wb")) {
        fwrite(data, 1, size, file);
        fclose(file);
    }
    FlightPlan plan;
    plan.read();
    plan.save();
    FlightPlan written;
    written.read();
    written.save();
    FlightPlan back;
    back.read();
    if (!same(written, back)) abort();
    return 0;
}
