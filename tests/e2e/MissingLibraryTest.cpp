// The plug-in on a system without one of the libraries it may use: each is
// made unavailable in turn by binding an empty file over it in a private mount
// namespace (a search path could not hide what the system folders hold). The
// plug-in starts, says once what is missing, and the chatter still plays.
#include <unistd.h>

#include <filesystem>

#include "SimRun.h"

namespace {

struct Library {
    const char* name;
    bool soundBus;
    // How often the log names the library: once when the plug-in opens it, never when it need not.
    int logged;
};

class MissingLibrary : public ::testing::TestWithParam<Library> {};

int countLines(const std::vector<std::string>& lines, const std::string& text) {
    int count = 0;
    for (const auto& line : lines) count += line.find(text) != std::string::npos;
    return count;
}

TEST_P(MissingLibrary, PlugInStartsSaysOnceWhatIsMissingAndGoesOn) {
    const Library& library = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "a private mount namespace needs root";
    const std::string path = "/usr/lib/x86_64-linux-gnu/" + std::string(library.name);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed here";

    SimRun run;
    run.installWorld();
    const std::string empty = run.root + "empty.so";
    const std::string hide = run.root + "hide-library.sh";
    std::ofstream(empty).close();
    std::ofstream(hide) << "#!/bin/sh\nmount --bind " << SimRun::quote(empty) << " " << SimRun::quote(path)
                        << " || exit 97\nexec \"$@\"\n";
    std::filesystem::permissions(hide, std::filesystem::perms::owner_all);
    run.launcher = "unshare --mount " + SimRun::quote(hide) + " env ";

    std::vector<std::string> options = {"--speed", "2"};
    if (!library.soundBus) options.push_back("--no-sound-bus");
    const int status = run.run(
        "file \"Resources/plugins/Quillon/Quillon.ini\" \"DEBUG_OUTPUT 1\\nAUTOMATIC_CONTROLLERS 1\\n"
        "AUTO_SELECT_REGION_AND_COUNTRY 1\\nMINIMUM_DELAY 1\\nMAXIMUM_DELAY 2\\n\"\n"
        "set sim/cockpit2/radios/actuators/com1_frequency_hz_833 121900\nend 8\n",
        options);
    ASSERT_EQ(status, 0) << run.stdoutText;
    const auto lines = run.logLines();
    EXPECT_EQ(countLines(lines, library.name), library.logged) << run.log();
    if (library.logged) {
        EXPECT_EQ(countLines(lines, "Quillon: " + std::string(library.name) + " is not available ("), 1) << run.log();
        EXPECT_EQ(countLines(lines, std::string(library.name) + ": file too short): "), 1) << run.log();
    }
    // The chatter goes on; it is heard wherever there is a sound bus to hear it on.
    EXPECT_GT(countLines(lines, "Clip started"), 0) << run.log();
    EXPECT_EQ(run.sounds().empty(), !library.soundBus);
}

INSTANTIATE_TEST_SUITE_P(Libraries, MissingLibrary,
                         ::testing::Values(Library{"libcurl.so.4", true, 1}, Library{"libmpg123.so.0", true, 0},
                                           Library{"libopenal.so.1", true, 0}, Library{"libopenal.so.1", false, 1}),
                         [](const ::testing::TestParamInfo<Library>& info) {
                             std::string name = info.param.name;
                             name = name.substr(3, name.find('.') - 3) + (info.param.soundBus ? "" : "WithoutSoundBus");
                             return name;
                         });

}  // namespace
