// The inspector on the demo world: what Zuruvo ZEV will use at Boston Logan,
// read through the plug-in's code, without writing into the world.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace {

const std::string WORLD = std::string(SOURCE_DIR) + "/demo/world";

// Every file of the folder with its size and time, to see that nothing was written.
std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> snapshot(const std::string& folder) {
    // Directories are recorded with size 0, since only regular files have a size; two snapshots
    // compare equal only when the same paths have the same sizes and write times.
    std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};
    return files;
}

std::string run(const std::string& arguments, int& status) {
    std::string output;
    // The inspector's path is single-quoted and its stderr dropped, so only its stdout, the
    // report, is collected; when popen fails, status is left as the caller set it.
    FILE* pipe = popen((std::string("'") + INSPECT_PATH + "' " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    // pclose gives the wait status, which is 0 only when the inspector exited with 0.
    status = pclose(pipe);
    return output;
}

const nlohmann::json* findProcedure(const nlohmann::json& airport, const std::string& runway, const std::string& key) {
    // Matches on the runway end's number, then on type and name joined by an underscore, so the
    // key "SID_HARBR4" finds a SID named HARBR4; returns the first match, or nullptr.
    for (const auto& end : airport["runways"])
        if (end["number"] == runway)
            for (const auto& procedure : end["procedures"])
                if (procedure["type"].get<std::string>() + "_" + procedure["name"].get<std::string>() == key)
                    return &procedure;
    return nullptr;
}

TEST(Inspector, BostonLoganOfTheDemoWorld) {
    // Taken before the run and compared at the end, so any file the inspector creates, resizes or
    // touches in the demo world fails the test.
    const auto before = snapshot(WORLD);
    int status = -1;
    const std::string output = run("airport KBOS --json --sim '" + WORLD + "'", status);
    ASSERT_EQ(status, 0) << output;
    const nlohmann::json airport = nlohmann::json::parse(output);
    EXPECT_EQ(airport["icao"], "KBOS");
    EXPECT_EQ(airport["name"], "Boston Logan Intl");
    EXPECT_EQ(airport["towered"], true);
    bool tower = false;
    // tower records that at least one Twr frequency was seen, so a report without one fails rather
    // than passing by skipping the check.
    for (const auto& frequency : airport["frequencies"])
        if (frequency["type"] == "Twr") {
            EXPECT_EQ(frequency["spoken"], "Boston Logan Intl Tower");
            tower = true;
        } else if (frequency["type"] == "App") {
            EXPECT_EQ(frequency["spoken"], "Approach");
        }
    EXPECT_TRUE(tower);

    for (const auto& end : airport["runways"])
        if (end["number"] == "04R") {
            ASSERT_FALSE(end["navAid"].is_null());
            EXPECT_EQ(end["navAid"]["ident"], "IBOS");
            EXPECT_EQ(end["navAid"]["frequency"], 11030);
        }

    // The SID is listed under 04L, with its departure vector fix resolved and no final waypoint.
    const nlohmann::json* sid = findProcedure(airport, "04L", "SID_HARBR4");
    ASSERT_NE(sid, nullptr);
    EXPECT_EQ((*sid)["speech"], "HARBR4 Departure");
    EXPECT_EQ((*sid)["departureVectorWaypoint"]["name"], "CIRPO");
    EXPECT_EQ((*sid)["departureVectorWaypoint"]["resolved"], true);
    EXPECT_TRUE((*sid)["finalWaypoint"].is_null());

    // The same STAR is found under each of three runway ends, each time ending at a resolved REVER
    // near latitude 42.44.
    for (const char* runway : {"04R", "27", "33L"}) {
        const nlohmann::json* star = findProcedure(airport, runway, "STAR_SOXXX3");
        ASSERT_NE(star, nullptr) << runway;
        EXPECT_EQ((*star)["finalWaypoint"]["name"], "REVER");
        EXPECT_EQ((*star)["finalWaypoint"]["resolved"], true);
        EXPECT_NEAR((*star)["finalWaypoint"]["lat"].get<double>(), 42.44, 0.01);
    }
    EXPECT_NE(findProcedure(airport, "04R", "APPROACH_ILS"), nullptr);
    EXPECT_NE(findProcedure(airport, "04R", "APPROACH_RNAV"), nullptr);
    EXPECT_NE(findProcedure(airport, "15R", "APPROACH_Localizer"), nullptr);
    EXPECT_EQ(findProcedure(airport, "04R", "APPROACH_LDA"), nullptr);  // "A" lines are transitions

    EXPECT_EQ(snapshot(WORLD), before);
}

TEST(Inspector, ReadableTextAndUnknownAirport) {
    int status = -1;
    const std::string text = run("airport KPVD --sim '" + WORLD + "'", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("Runway 05: IPVD 109.30"), std::string::npos) << text;
    EXPECT_NE(text.find("STAR     NARAG2       \"NARAG2 Arrival\"  final COTAG resolved"), std::string::npos) << text;
    // An airport not in the world and a command without an ident must both end with a nonzero
    // status.
    run("airport KXYZ --sim '" + WORLD + "'", status);
    EXPECT_NE(status, 0);
    run("airport", status);
    EXPECT_NE(status, 0);
}

}  // namespace
