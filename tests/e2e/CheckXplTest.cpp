// The check of built plug-ins (scripts/check-xpl) on small plug-ins built for
// it: it passes a clean one and fails each fault with the reason.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// Exit status and combined output of one check run; the status stays -1 when popen fails or the
// script does not exit normally, and no case expects -1.
struct CheckResult {
    int status = -1;
    std::string output;
};

// Runs the check script on <fixture>.xpl from the fixtures folder; 2>&1 folds stderr into the
// captured text, so reasons printed there are searched too.
CheckResult checkXpl(const std::string& fixture) {
    const std::string command =
        std::string(SOURCE_DIR) + "/scripts/check-xpl '" + XPL_FIXTURES_DIR + "/" + fixture + ".xpl' 2>&1";
    CheckResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// One fixture, the exit status the check must give it, and text that must appear somewhere in its
// output.
struct Case {
    const char* fixture;
    int status;
    const char* reported;
};

class CheckXpl : public ::testing::TestWithParam<Case> {};

TEST_P(CheckXpl, ReportsWhatTheLibraryNeedsAndExports) {
    const Case& c = GetParam();
    const CheckResult result = checkXpl(c.fixture);
    EXPECT_EQ(result.status, c.status) << result.output;
    // find searches the whole output, so `reported` may span several lines, as the clean case's
    // NEEDED block does.
    EXPECT_NE(result.output.find(c.reported), std::string::npos) << result.output;
    // Every fault is reported, and only faults fail.
    EXPECT_EQ(result.output.find("FAIL") != std::string::npos, c.status != 0) << result.output;
}

// The lambda names each instance after its fixture, so every fixture name must be unique and
// usable as a test name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, CheckXpl,
    ::testing::Values(
        Case{"clean", 0, "NEEDED: libc.so.6\n  newest glibc version: GLIBC_2.2.5\n"
                         "  exports: XPluginDisable XPluginEnable XPluginReceiveMessage XPluginStart XPluginStop\n  OK"},
        Case{"FORBIDDEN_LIBRARY", 1, "FAIL: needs libcpp-httplib.so.0.11, which a stock desktop Linux may not have"},
        Case{"NEWER_GLIBC", 1, "FAIL: references GLIBC_2.36, newer than glibc 2.35:\n    arc4random@GLIBC_2.36"},
        Case{"EXTRA_EXPORT", 1, "FAIL: exports must be exactly"},
        Case{"FOREIGN_SYMBOL", 1,
             "FAIL: 1 undefined symbols come from neither the simulator nor an allowed library:\n    curl_easy_init"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.fixture); });

}  // namespace
