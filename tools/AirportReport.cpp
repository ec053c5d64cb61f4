// quillon_inspect airport <ICAO> [--sim <folder>] [--json]
//
// Shows what Zuruvo ZEV will use of one airport of a simulator folder: its
// frequencies and their spoken names, and per runway end the ILS or
// localizer and the procedures with their resolved waypoints. Reads the
// folder through the plug-in's own code; the plug-in's files (airport cache,
// aliases, flight plan) go to a scratch folder removed at exit.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "Settings.h"
#include "Sim.h"
#include "SimState.h"
#include "atc/ATCManager.h"
#include "common/Common.h"
#include "nav/AirportDatabase.h"

namespace {

using Json = nlohmann::ordered_json;

// Prints the synopsis and returns 2, which main passes on as the exit code for bad arguments; a
// missing folder or airport returns 1 instead.
int usage() {
    fprintf(stderr, "usage: quillon_inspect airport <ICAO> [--sim <folder>] [--json]\n");
    return 2;
}

// A waypoint without a name becomes JSON null, which waypointText turns into an empty string.
Json waypointJson(const Waypoint& waypoint) {
    if (waypoint.name.empty()) return nullptr;
    return Json{{"name", waypoint.name}, {"resolved", waypoint.resolved}, {"lat", waypoint.lat}, {"lon", waypoint.lon}};
}

// Builds the report as ordered JSON, so keys keep this order in the --json output; the text output
// is printed from the same object.
Json airportJson(const cAirport& airport, const ATCManager& manager) {
    Json frequencies = Json::array();
    for (const cFrequency& frequency : airport.frequencies)
        frequencies.push_back({{"type", frequency.type},
                               {"frequency", frequency.freq},
                               {"name", frequency.name},
                               {"spoken", manager.getFrequencyName(frequency, true)}});
    Json runways = Json::array();
    for (const cRunway& end : airport.runways) {
        Json navAid = nullptr;
        // A runway end with an empty localizer ident keeps a null navAid and prints without one.
        if (!end.navAid.localizerID.empty())
            navAid = {{"ident", end.navAid.localizerID},
                      {"frequency", end.navAid.localizerFreq},
                      {"heading", end.navAid.heading},
                      {"name", end.navAid.localizerName}};
        Json procedures = Json::array();
        // procedures is a keyed container; only the value of each entry is reported.
        for (const auto& entry : end.procedures) {
            const cProcedure& procedure = entry.second;
            procedures.push_back({{"type", cProcedure::typeName(procedure.m_type)},
                                  {"name", procedure.m_Name},
                                  {"alias", procedure.alias},
                                  {"speech", procedure.getSpeechText()},
                                  {"finalWaypoint", waypointJson(procedure.finalWaypoint)},
                                  {"departureVectorWaypoint", waypointJson(procedure.departureVectorWaypoint)}});
        }
        runways.push_back({{"number", end.number}, {"navAid", navAid}, {"procedures", procedures}});
    }
    return Json{{"icao", airport.icaoCode},
                {"name", airport.name},
                {"towered", airport.isTowered()},
                {"radar", airport.hasRadarServices},
                {"frequencies", frequencies},
                {"runways", runways}};
}

std::string waypointText(const char* label, const Json& waypoint) {
    if (waypoint.is_null()) return std::string();
    // A fixed 200-byte buffer: snprintf cuts a longer line short rather than overrunning it.
    char text[200];
    snprintf(text, sizeof text, "  %s %s %s (%.4f, %.4f)", label, waypoint["name"].get<std::string>().c_str(),
             waypoint["resolved"].get<bool>() ? "resolved" : "not resolved", waypoint["lat"].get<double>(),
             waypoint["lon"].get<double>());
    return text;
}

// Reads only the JSON built by airportJson, so both output forms show the same data.
void printText(const Json& airport) {
    printf("%s %s%s%s\n", airport["icao"].get<std::string>().c_str(), airport["name"].get<std::string>().c_str(),
           airport["towered"].get<bool>() ? ", towered" : "", airport["radar"].get<bool>() ? ", radar services" : "");
    printf("Frequencies:\n");
    // Frequencies are stored as integers and divided by 1000, so 118100 prints as 118.100.
    for (const Json& frequency : airport["frequencies"])
        printf("  %-6s %7.3f %-24s spoken \"%s\"\n", frequency["type"].get<std::string>().c_str(),
               frequency["frequency"].get<int>() / 1000.0, frequency["name"].get<std::string>().c_str(),
               frequency["spoken"].get<std::string>().c_str());
    for (const Json& runway : airport["runways"]) {
        printf("Runway %s", runway["number"].get<std::string>().c_str());
        const Json& navAid = runway["navAid"];
        // The localizer frequency is divided by 100 instead: 11090 prints as 110.90.
        if (!navAid.is_null())
            printf(": %s %.2f course %.0f (%s)", navAid["ident"].get<std::string>().c_str(),
                   navAid["frequency"].get<int>() / 100.0, navAid["heading"].get<double>(),
                   navAid["name"].get<std::string>().c_str());
        printf("\n");
        for (const Json& procedure : runway["procedures"])
            printf("  %-8s %-12s \"%s\"%s%s\n", procedure["type"].get<std::string>().c_str(),
                   procedure["name"].get<std::string>().c_str(), procedure["speech"].get<std::string>().c_str(),
                   waypointText("final", procedure["finalWaypoint"]).c_str(),
                   waypointText("after vectors", procedure["departureVectorWaypoint"]).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The subcommand and the ICAO must come first; anything after them is an option.
    if (argc < 3 || std::string(argv[1]) != "airport") return usage();
    const std::string icao = argv[2];
    std::string folder = QUILLON_DEMO_WORLD;
    bool json = false;
    // --sim takes the next argument as the folder; an unknown option, or --sim with nothing after
    // it, prints the usage.
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--json")
            json = true;
        else if (option == "--sim" && i + 1 < argc)
            folder = argv[++i];
        else
            return usage();
    }
    std::error_code error;
    // The error_code overload does not throw; on failure its empty result fails the directory
    // check below.
    folder = std::filesystem::absolute(folder, error).string();
    if (!std::filesystem::is_directory(folder)) {
        fprintf(stderr, "quillon_inspect: no simulator folder %s\n", folder.c_str());
        return 1;
    }
    // Paths are built by appending names to simFolder, so it must end in a slash.
    if (folder.back() != '/') folder += '/';

    const std::string plugin = sim::useScratchHost("quillon-inspect");
    // The scratch root is derived from simFolder as the scratch host set it, before simFolder is
    // pointed at the user's folder; after that line only the user's folder is known.
    const std::filesystem::path scratch = std::filesystem::path(sim::Sim::get().simFolder).parent_path().parent_path();
    sim::Sim::get().simFolder = folder;
    // Initialised after the folder switch, so the plug-in's code reads the given simulator folder.
    initCommon("Quillon");
    initSimState();
    gSettings.useSceneryFrequencyNames = false;
    loadAirports();
    int result = 0;
    // An unknown ICAO ends with exit code 1, with no report built.
    if (!cAirport::getAirport(icao)) {
        fprintf(stderr, "quillon_inspect: no airport %s in %s\n", icao.c_str(), folder.c_str());
        result = 1;
    } else {
        ATCManager* manager = ATCManager::getInstance();
        // The report is built from the origin airport the manager loads for this ICAO.
        manager->chooseOrigin(icao);
        const Json airport = airportJson(*manager->m_pOrigin, *manager);
        if (json)
            std::cout << airport.dump(2) << std::endl;
        else
            printText(airport);
        ATCManager::removeInstance();
    }
    // Log lines go to stderr in both outcomes, so stdout holds only the report.
    for (const auto& line : sim::Sim::get().log) fprintf(stderr, "%s", line.text.c_str());
    // Removes the plug-in's scratch files; with error_code a failure is ignored rather than
    // thrown.
    std::filesystem::remove_all(scratch, error);
    return result;
}
