/*
 * Exercises the Linux clipboard helpers against a shell script installed as xclip on a PATH the
 * fixture controls. SetUp saves PATH and DISPLAY and puts the fixture's bin folder first; TearDown
 * puts both back exactly as found. The script insists on "-sel c" as its first two arguments,
 * copies its input into a clipboard file in the sim folder and leaves a background child running.
 * setClipboard must therefore return even while that child holds the output open. The tests check
 * that text arrives byte for byte, that a missing or failing xclip logs the hint, and that pasting
 * without a served display gives an empty string.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "HostFixture.h"
#include "common/Files.h"
#include "common/clipboard_linux.h"

namespace {

// A PATH holding a stand-in xclip (or none), restored afterwards.
class Clipboard : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        const char* path = getenv("PATH");
        savedPath = path ? path : "";
        const char* display = getenv("DISPLAY");
        hadDisplay = display != nullptr;
        savedDisplay = display ? display : "";
        binFolder = simFolder + "bin/";
        std::filesystem::create_directories(binFolder);
        // The bin folder goes first so the script wins, and /usr/bin and /bin follow so sh, cat
        // and sleep still resolve.
        setenv("PATH", (binFolder + ":/usr/bin:/bin").c_str(), 1);
    }

    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        // DISPLAY is restored to its earlier state, unset included, because a test changes it.
        if (hadDisplay)
            setenv("DISPLAY", savedDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

    // Like xclip: reads the text, then leaves a child behind that keeps its
    // standard output and error open; exits with `status`.
    void installXclip(int status) {
        const std::string script = binFolder + "xclip";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "[ \"$1 $2\" = \"-sel c\" ] || exit 3\n"
                                 "cat > '" << simFolder << "clipboard'\n"
                                 "sleep 5 &\n"
                                 "exit " << status << "\n";
        // owner_all sets the execute bit; without it a PATH lookup would not run the script.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    std::string copied() const {
        std::string text;
        readTextFile(simFolder + "clipboard", text);
        return text;
    }

    std::string savedPath, savedDisplay, binFolder;
    bool hadDisplay = false;
};

TEST_F(Clipboard, CopyingPutsExactlyTheTextOnTheClipboard) {
    installXclip(0);
    // Quotes, semicolons, backticks, $ and newlines must reach the clipboard verbatim and never be
    // run by a shell. The empty string must copy as empty.
    const std::string texts[] = {"plain", "it's \"quoted\"; rm -rf / && echo $HOME `id`", "two\nlines\ttab", ""};
    for (const std::string& text : texts) {
        EXPECT_TRUE(setClipboard(text)) << text;
        EXPECT_EQ(copied(), text);
    }
    EXPECT_FALSE(logged("Copy command failed. Do you have xclip on your system?"));
}

TEST_F(Clipboard, AMissingOrFailingXclipGivesTheHint) {
    struct Case {
        const char* what;
        bool install;
        int status;
    } cases[] = {{"missing", false, 0}, {"failing", true, 1}};
    for (const Case& c : cases) {
        std::filesystem::remove(binFolder + "xclip");
        // For the missing case PATH names a folder that does not exist, so no xclip is found at
        // all. For the failing case the script's shebang uses an absolute path, so it still runs
        // and exits with status 1.
        setenv("PATH", c.install ? binFolder.c_str() : (simFolder + "nowhere").c_str(), 1);
        if (c.install) installXclip(c.status);
        // The log is emptied so the hint check sees only this case's messages.
        sim::Sim::get().log.clear();
        EXPECT_FALSE(setClipboard("text")) << c.what;
        EXPECT_TRUE(logged("Copy command failed. Do you have xclip on your system?")) << c.what;
    }
}

TEST_F(Clipboard, WithoutADisplayPastingGivesNothing) {
    // ":97" is a display name that no server answers, unlike an unset DISPLAY.
    const char* displays[] = {nullptr, ":97"};  // none set, and one nobody serves
    for (const char* display : displays) {
        if (display)
            setenv("DISPLAY", display, 1);
        else
            unsetenv("DISPLAY");
        EXPECT_EQ(getClipboard(), "") << (display ? display : "unset");
    }
}

}  // namespace
