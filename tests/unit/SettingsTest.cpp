/*
 * Checks how readSettings, saveSettings and formatSettings keep the global gSettings and
 * Quillon.ini in the plug-in folder in step. readSettings starts from the defaults and applies
 * each key it recognises. Out-of-range values are clamped or replaced with a log line, and the
 * defaults are written only when the file is absent. saveSettings writes the text of
 * formatSettings through a ".tmp" file, and refuses when the file could not be read at the last
 * start. Each test writes the file, reads it, then inspects gSettings, the written text or the
 * log, so the order is always write, read, then save.
 */
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>

#include "HostFixture.h"
#include "Settings.h"
#include "common/Files.h"

namespace {

// Every key with a value other than its default, in the order they are written.
const char* kEveryKey =
    "CHATTER_VOLUME 0.250000\n"
    "VOICE_VOLUME 0.500000\n"
    "AUTO_HIDE_TRANSMISSION_WINDOW_DELAY 2.500000\n"
    "LANDING_DISTANCE_LARGE_AIRPORTS 9.000000\n"
    "LANDING_DISTANCE_SMALL_AIRPORTS 2.000000\n"
    "LANDING_CLEARANCE_MAAD 90\n"
    "BACK_TAXI_LIMIT 800\n"
    "SPEED_LIMIT 200\n"
    "SPEED_LIMIT_ALTITUDE 12000\n"
    "TRANSMISSION_TEXT_COLOR 0.100000 0.200000 0.300000 0.400000\n"
    "STATIC_VOLUME 0.125000\n"
    "COLLECT_USEAGE_DATA 0\n"
    "LINEUP_DELAY 60\n"
    "MINIMUM_DELAY 2\n"
    "MAXIMUM_DELAY 9\n"
    "PLAY_CHATTER 0\n"
    "AUTO_SELECT_REGION_AND_COUNTRY 1\n"
    "USE_XP12_AIRSPACE 0\n"
    "USE_EU_VFR_CODE 1\n"
    "REPORT_CLIMB_DESCEND 0\n"
    "LEVEL_CHANGE_DIRECT 1\n"
    "SHOW_ATC_ACTIONS 1\n"
    "HIDE_EXPAND_COLLAPSE_ARROWS 1\n"
    "REFRESH_FACILITIES_ON_START 0\n"
    "SHOW_PILOT_TRANSMISSION_WINDOW 1\n"
    "AUTO_HIDE_TRANSMISSION_WINDOW 1\n"
    "NO_BOARDER_ON_TRANSMISSION_WINDOW 1\n"
    "TRANSMISSION_WINDOW_PTT_BEHAVIOR 3\n"
    "KEEP_TRANSMISSION_WINDOW_OPEN 1\n"
    "DEBUG_OUTPUT 1\n"
    "RADIO_POWER 1\n"
    "USE_AUDIO_PANEL 1\n"
    "ADD_STATIC 1\n"
    "COPILOT_HANDLES_RADIOS 1\n"
    "USER_TALKS 1\n"
    "CONFIRM_ALTITUDE_CHANGES_BEFORE_TRANSMISSION 1\n"
    "AUTO_SELECT_RUNWAYS 1\n"
    "PRESELECT_RUNWAYS 1\n"
    "CONTROL_PANEL_POPPED_OUT 1\n"
    "RADIO_PANEL_POPPED_OUT 1\n"
    "AUTOMATIC_CONTROLLERS 1\n"
    "ACTIVE_CONTROLLER 2\n"
    "USE_COM1 0\n"
    "USE_COM2 1\n"
    "ENABLE_CENTER_OVERRIDE 1\n"
    "USE_EXTERNAL_VOICE_INTEGRATION 1\n"
    "USE_SCENERY_FREQUENCY_NAMES 1\n"
    "PAUSE_ON_ANY_ATIS 1\n"
    "ENABLE_EXTERNAL_INTEGRATIONS 1\n"
    "XLIFE_MS_PAUSE_PER_WORD 350\n"
    "AUDIO_DEVICE Built-in Audio Analog Stereo\n"
    "VOICE_FILTER en-US female\n"
    "INTERIOR_ONLY_SOUND 1\n"
    "USE_X-PLANE_ATC 0\n"
    "USE_SAY_INTENTIONS 0\n"
    "USE_TRAFFIC_GLOBAL 1\n"
    "CLIP_VERSION 7\n"
    "COPILOT_TRIGGERS 1 2 0 1 2\n"
    "CONTROL_PANEL_PROPERTIES 10 20 30 40 50 60 70 80 1 0 1 0 1\n"
    "SIMPLE_ATC_PROPERTIES 11 21 31 41 51 61 71 81 0 1 0 1 0\n"
    "PILOT_TRANSMISSION_PROPERTIES 12 22 32 42 52 62 72 82 1 1 1 1 1\n"
    "NEAREST_FACILITY_PANEL_PROPERTIES 13 23 33 43 53 63 73 83 0 0 1 1\n";

class SettingsFile : public HostTest {
protected:
    std::string iniPath() const { return pluginFolder + "Quillon.ini"; }
    // Binary mode writes the text byte for byte, so the CRLF cases reach the reader as written.
    void writeIni(const std::string& text) const { std::ofstream(iniPath(), std::ios::binary) << text; }
    std::string readIni() const {
        std::string text;
        readTextFile(iniPath(), text);
        return text;
    }
};

TEST_F(SettingsFile, EveryKeyIsReadAndWrittenBackInOrder) {
    writeIni(kEveryKey);
    readSettings();
    // Key names and field names differ (CHATTER_VOLUME fills volume), so this check and the ones
    // below pin several of the mappings.
    EXPECT_FLOAT_EQ(gSettings.volume, 0.25f);
    EXPECT_EQ(gSettings.activeController, 2);
    EXPECT_TRUE(gSettings.useCOM2);
    EXPECT_FALSE(gSettings.useCOM1);
    EXPECT_EQ(gSettings.audioDevice, "Built-in Audio Analog Stereo");
    // floatingPosition.top comes from the second number of the line, 20.
    EXPECT_EQ(gSettings.controlPanelProperties.floatingPosition.top, 20);
    EXPECT_EQ(gSettings.controlPanelProperties.collapsed, 1);
    EXPECT_EQ(gSettings.controlPanelProperties.saved, 1);
    EXPECT_EQ(gSettings.nearestFacilitiesPanelProperties.alwaysOnTop, 1);
    EXPECT_EQ(gSettings.nearestFacilitiesPanelProperties.collapsed, 0);  // its line has no such value
    // This value is read from the COPILOT_TRIGGERS line, one of whose five values is 2.
    EXPECT_EQ(gSettings.enableClearOfRunwayTrigger, 2);
    EXPECT_FLOAT_EQ(gSettings.transmissionTextColor[3], 0.4f);

    // The save writes kEveryKey back byte for byte: every key, its order, and its number format,
    // with six decimals for floats and none for integers.
    ASSERT_TRUE(saveSettings());
    EXPECT_EQ(readIni(), kEveryKey);
    // Reading the saved file again gives the same settings, compared through their formatted text.
    Settings first = gSettings;
    readSettings();
    EXPECT_EQ(formatSettings(gSettings), formatSettings(first));
}

TEST_F(SettingsFile, DefaultsAreWrittenWhenTheFileIsMissing) {
    // The fresh plug-in folder has no file, so reading writes one holding the defaults.
    readSettings();
    const std::string text = readIni();
    EXPECT_EQ(text, formatSettings(Settings()));
    EXPECT_NE(text.find("CHATTER_VOLUME 0.900000\n"), std::string::npos);
    EXPECT_NE(text.find("AUDIO_DEVICE X-Plane Audio\n"), std::string::npos);
    // The default nearest-facility line has twelve numbers, one fewer than the other window lines
    // in kEveryKey.
    EXPECT_NE(text.find("NEAREST_FACILITY_PANEL_PROPERTIES 0 0 0 0 0 0 0 0 0 0 0 0\n"), std::string::npos);
    // The legacy keys are read but never written.
    EXPECT_EQ(text.find("VOICE_RSS_API_KEY"), std::string::npos);
    EXPECT_EQ(text.find("VOICE_SELECTIONS"), std::string::npos);
}

TEST_F(SettingsFile, AnEmptyFileGivesDefaultsAndIsNotRewritten) {
    // An empty file counts as read, not as missing: no keys leaves the defaults, and the file
    // stays empty.
    writeIni("");
    readSettings();
    EXPECT_EQ(formatSettings(gSettings), formatSettings(Settings()));
    EXPECT_EQ(readIni(), "");
}

// One file text and the checks run on gSettings after reading it; a null text means the
// 500-character device line built in the loop.
struct ReadCase {
    const char* name;
    const char* text;
    std::function<void(const Settings&)> check;
};

TEST_F(SettingsFile, ReadingRules) {
    // Each case writes a new file, and readSettings starts from the defaults, so a value set by an
    // earlier case (CHATTER_VOLUME 0.5) is back at 0.9 in later ones. A minimum delay above the
    // maximum, or a zero maximum, puts both delays back to 5 and 30, while equal delays stay. An
    // ACTIVE_CONTROLLER outside its range becomes 5. Keys match without regard to case, and
    // USE_COM1 after USE_COM2 clears COM2.
    const ReadCase cases[] = {
        {"lower-case key", "use_com2 1\n", [](const Settings& s) { EXPECT_TRUE(s.useCOM2); EXPECT_FALSE(s.useCOM1); }},
        {"COM1 after COM2 wins", "USE_COM2 1\nUSE_COM1 1\n",
         [](const Settings& s) { EXPECT_TRUE(s.useCOM1); EXPECT_FALSE(s.useCOM2); }},
        {"delays repaired", "MINIMUM_DELAY 40\nMAXIMUM_DELAY 30\n",
         [](const Settings& s) { EXPECT_EQ(s.minDelay, 5); EXPECT_EQ(s.maxDelay, 30); }},
        {"zero maximum delay", "MINIMUM_DELAY 0\nMAXIMUM_DELAY 0\n",
         [](const Settings& s) { EXPECT_EQ(s.minDelay, 5); EXPECT_EQ(s.maxDelay, 30); }},
        {"equal delays kept", "MINIMUM_DELAY 7\nMAXIMUM_DELAY 7\n",
         [](const Settings& s) { EXPECT_EQ(s.minDelay, 7); EXPECT_EQ(s.maxDelay, 7); }},
        {"controller out of range", "ACTIVE_CONTROLLER 12\n", [](const Settings& s) { EXPECT_EQ(s.activeController, 5); }},
        {"negative controller", "ACTIVE_CONTROLLER -1\n", [](const Settings& s) { EXPECT_EQ(s.activeController, 5); }},
        {"device with blanks", "AUDIO_DEVICE    Built-in  Audio Stereo   \r\nCHATTER_VOLUME 0.5\n",
         [](const Settings& s) {
             // Blanks around the name and the CR ending are dropped, but the double blank inside
             // the name is kept.
             EXPECT_EQ(s.audioDevice, "Built-in  Audio Stereo");
             // The CRLF line did not swallow the key that follows it.
             EXPECT_FLOAT_EQ(s.volume, 0.5f);
         }},
        {"device cut at 199", nullptr, [](const Settings& s) { EXPECT_EQ(s.audioDevice, std::string(199, 'd')); }},
        {"say intentions clears the others", "ENABLE_EXTERNAL_INTEGRATIONS 1\nUSE_SAY_INTENTIONS 1\n",
         [](const Settings& s) { EXPECT_TRUE(s.useSayIntentions); EXPECT_FALSE(s.enableExternalIntegrations); }},
        {"a later key sets a cleared flag again", "USE_SAY_INTENTIONS 1\nENABLE_EXTERNAL_INTEGRATIONS 1\n",
         [](const Settings& s) { EXPECT_TRUE(s.useSayIntentions); EXPECT_TRUE(s.enableExternalIntegrations); }},
        {"X-Plane ATC on X-Plane 12", "USE_SAY_INTENTIONS 1\nUSE_X-PLANE_ATC 1\n",
         [](const Settings& s) { EXPECT_TRUE(s.useXPlaneATC); EXPECT_FALSE(s.useSayIntentions); }},
        {"garbage words are skipped", "hello CHATTER_VOLUME world 0.3 MINIMUM_DELAY 12abc MAXIMUM_DELAY 40\n",
         [](const Settings& s) {
             EXPECT_FLOAT_EQ(s.volume, 0.9f);  // "world" is not a number: it is taken as the next key
             // A number with trailing letters is read by its leading digits, so "12abc" gives 12.
             EXPECT_EQ(s.minDelay, 12);
             EXPECT_EQ(s.maxDelay, 40);
         }},
        {"non-finite numbers are not numbers", "CHATTER_VOLUME nan\nVOICE_VOLUME inf\n",
         [](const Settings& s) { EXPECT_FLOAT_EQ(s.volume, 0.9f); EXPECT_FLOAT_EQ(s.sapiVolume, 0.9f); }},
        {"cut window line keeps the default placement", "CONTROL_PANEL_PROPERTIES 1 2 3\n",
         [](const Settings& s) { EXPECT_EQ(s.controlPanelProperties.saved, 0); }},
        {"cut window line keeps none of its values", "NEAREST_FACILITY_PANEL_PROPERTIES 1 2 3 4 5\nCHATTER_VOLUME 0.5\n",
         [](const Settings& s) {
             // A window line short of its full count of numbers sets none of them, not just the
             // missing ones.
             EXPECT_EQ(s.nearestFacilitiesPanelProperties.floatingPosition.left, 0);
             EXPECT_EQ(s.nearestFacilitiesPanelProperties.floatingPosition.bottom, 0);
             EXPECT_EQ(s.nearestFacilitiesPanelProperties.poppedOutPosition.left, 0);
             // Reading goes on with the next line after the cut one.
             EXPECT_FLOAT_EQ(s.volume, 0.5f);
         }},
        {"cut colour line keeps the default colour", "TRANSMISSION_TEXT_COLOR 0.1 0.2\n",
         [](const Settings& s) {
             // With only two components, none of them is taken and the default 0.9 stays.
             EXPECT_FLOAT_EQ(s.transmissionTextColor[0], 0.9f);
             EXPECT_FLOAT_EQ(s.transmissionTextColor[1], 0.9f);
         }},
        {"legacy keys", "VOICE_RSS_API_KEY abc123 more\nVOICE_SELECTIONS  1,2, 3 \n",
         [](const Settings& s) {
             // VOICE_RSS_API_KEY keeps only its first word; VOICE_SELECTIONS keeps the rest of the
             // line, trimmed at both ends but with its inner blanks.
             EXPECT_EQ(s.voiceRSSAPIKey, "abc123");
             EXPECT_EQ(s.oldVoiceSelections, "1,2, 3");
         }},
        {"huge integer", "MAXIMUM_DELAY 99999999999999999999\n",
         [](const Settings& s) { EXPECT_EQ(s.maxDelay, 30000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The null text of the device case becomes a line of 500 'd', which is read back as its
        // first 199.
        writeIni(c.text ? c.text : "AUDIO_DEVICE " + std::string(500, 'd') + "\n");
        readSettings();
        c.check(gSettings);
    }
}

// A window line cut short leaves nothing of itself to be written back whole
// and read as a position at the next start.
TEST_F(SettingsFile, CutWindowLineIsWrittenBackAsTheDefaultPlacement) {
    writeIni("CONTROL_PANEL_PROPERTIES 100 200 300\n");
    readSettings();
    ASSERT_TRUE(saveSettings());
    // The whole file is compared with the defaults, so no other key may change either.
    EXPECT_EQ(readIni(), formatSettings(Settings()));
}

// Values no setting can sanely hold are clamped as they are read, logged, and
// written back clamped; sane values stay as the file says.
TEST_F(SettingsFile, InsaneNumbersAreClampedAndWrittenBackClamped) {
    // Numbers out of range are clamped to the nearer end, but choices (PTT behaviour, copilot
    // triggers, ACTIVE_CONTROLLER) fall back to their default. The log prints the value as read in
    // short form, so 2000000000 shows as 2e+09. In the colour and trigger lines each bad component
    // is replaced alone: "0.5 2 -1 1" keeps its 0.5 and 1.
    const struct {
        const char* line;     // as the file has it
        const char* written;  // as it is written back
        const char* logLine;  // null: taken silently
    } cases[] = {
        {"CHATTER_VOLUME 1e39", "CHATTER_VOLUME 1.000000", "Quillon.ini: CHATTER_VOLUME 1e+39 is outside 0 to 1, 1 is used instead"},
        {"CHATTER_VOLUME -0.5", "CHATTER_VOLUME 0.000000", "Quillon.ini: CHATTER_VOLUME -0.5 is outside 0 to 1, 0 is used instead"},
        {"CHATTER_VOLUME 0.35", "CHATTER_VOLUME 0.350000", nullptr},
        {"VOICE_VOLUME 7", "VOICE_VOLUME 1.000000", "Quillon.ini: VOICE_VOLUME 7 is outside 0 to 1, 1 is used instead"},
        {"STATIC_VOLUME -1", "STATIC_VOLUME 0.000000", "Quillon.ini: STATIC_VOLUME -1 is outside 0 to 1, 0 is used instead"},
        {"MINIMUM_DELAY -3", "MINIMUM_DELAY 0", "Quillon.ini: MINIMUM_DELAY -3 is outside 0 to 30000, 0 is used instead"},
        {"MAXIMUM_DELAY 2000000000", "MAXIMUM_DELAY 30000",
         "Quillon.ini: MAXIMUM_DELAY 2e+09 is outside 0 to 30000, 30000 is used instead"},
        {"MAXIMUM_DELAY 30000", "MAXIMUM_DELAY 30000", nullptr},
        {"LINEUP_DELAY -5", "LINEUP_DELAY 0", "Quillon.ini: LINEUP_DELAY -5 is outside 0 to 3600, 0 is used instead"},
        {"SPEED_LIMIT -250", "SPEED_LIMIT 0", "Quillon.ini: SPEED_LIMIT -250 is outside 0 to 1000, 0 is used instead"},
        {"LANDING_CLEARANCE_MAAD 720", "LANDING_CLEARANCE_MAAD 180",
         "Quillon.ini: LANDING_CLEARANCE_MAAD 720 is outside 0 to 180, 180 is used instead"},
        {"LANDING_DISTANCE_LARGE_AIRPORTS -8", "LANDING_DISTANCE_LARGE_AIRPORTS 0.000000",
         "Quillon.ini: LANDING_DISTANCE_LARGE_AIRPORTS -8 is outside 0 to 100, 0 is used instead"},
        {"XLIFE_MS_PAUSE_PER_WORD -500", "XLIFE_MS_PAUSE_PER_WORD 0",
         "Quillon.ini: XLIFE_MS_PAUSE_PER_WORD -500 is outside 0 to 10000, 0 is used instead"},
        {"AUTO_HIDE_TRANSMISSION_WINDOW_DELAY 1e30", "AUTO_HIDE_TRANSMISSION_WINDOW_DELAY 3600.000000",
         "Quillon.ini: AUTO_HIDE_TRANSMISSION_WINDOW_DELAY 1e+30 is outside 0 to 3600, 3600 is used instead"},
        {"TRANSMISSION_TEXT_COLOR 0.5 2 -1 1", "TRANSMISSION_TEXT_COLOR 0.500000 1.000000 0.000000 1.000000",
         "Quillon.ini: TRANSMISSION_TEXT_COLOR 2 is outside 0 to 1, 1 is used instead"},
        // A choice among a few that is none of them falls back to the default.
        {"TRANSMISSION_WINDOW_PTT_BEHAVIOR 9", "TRANSMISSION_WINDOW_PTT_BEHAVIOR 0",
         "Quillon.ini: TRANSMISSION_WINDOW_PTT_BEHAVIOR 9 is outside 0 to 3, 0 is used instead"},
        {"COPILOT_TRIGGERS 1 7 0 -1 2", "COPILOT_TRIGGERS 1 0 0 0 2",
         "Quillon.ini: COPILOT_TRIGGERS 7 is outside 0 to 2, 0 is used instead"},
        {"ACTIVE_CONTROLLER 12", "ACTIVE_CONTROLLER 5", "Quillon.ini: ACTIVE_CONTROLLER 12 is outside 0 to 9, 5 is used instead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The log is cleared for each case, so that a silent case can require an empty log.
        sim::Sim::get().log.clear();
        writeIni(std::string(c.line) + "\n");
        readSettings();
        // Saving shows that the clamped value is the one kept, not only the one logged.
        ASSERT_TRUE(saveSettings());
        // The leading newline lets the first line match too, and the search needs a whole line, so
        // "MAXIMUM_DELAY 3000" could not pass by matching the start of "MAXIMUM_DELAY 30000".
        EXPECT_NE(("\n" + readIni()).find(std::string("\n") + c.written + "\n"), std::string::npos) << readIni();
        if (c.logLine) EXPECT_TRUE(logged(c.logLine)) << testing::PrintToString(logMessages());
        else EXPECT_TRUE(logMessages().empty()) << testing::PrintToString(logMessages());
    }
}

// Root reads every file: while this lives, the calling thread's file access
// is checked as an ordinary user's.
class AsOrdinaryUser {
public:
    // setfsuid changes only the id used for file permission checks, and only for this thread, so
    // root's bypass of the mode bits is off while the object lives; for other users nothing
    // changes.
    AsOrdinaryUser() {
        if (geteuid() == 0) setfsuid(65534);
    }
    ~AsOrdinaryUser() {
        // Goes back to root's file id when the scope ends, so the rest of the test and its cleanup
        // can reach the files again.
        if (geteuid() == 0) setfsuid(0);
    }
};

// A file that is there but cannot be read is the user's: neither reading nor
// saving replaces it with the defaults.
TEST_F(SettingsFile, AFileThatCannotBeReadIsKeptAndNotWrittenOver) {
    writeIni(kEveryKey);
    // The folder would let anyone replace the file.
    chmod(pluginFolder.c_str(), 0777);
    // Mode 0 denies reading to all but root, hence the ordinary-user scope below.
    chmod(iniPath().c_str(), 0);
    {
        AsOrdinaryUser user;
        readSettings();
        // The file that could not be read gives the defaults in memory.
        EXPECT_EQ(formatSettings(gSettings), formatSettings(Settings()));
        EXPECT_TRUE(logged("Unable to read " + iniPath() +
                           " (Permission denied): the defaults are used and the file is left as it is"))
            << testing::PrintToString(logMessages());
        // Even after a value changes, saving is refused and returns false.
        gSettings.volume = 0.5f;
        EXPECT_FALSE(saveSettings());
    }
    EXPECT_TRUE(logged(iniPath() + " was not saved: it could not be read at start"));
    // The mode is restored so the test can read the file and compare it with what it wrote at the
    // start.
    chmod(iniPath().c_str(), 0644);
    EXPECT_EQ(readIni(), kEveryKey);

    // A read error: a folder stands where the file is expected.
    std::filesystem::remove(iniPath());
    std::filesystem::create_directory(iniPath());
    readSettings();
    EXPECT_TRUE(logged("Unable to read " + iniPath() + " (Is a directory): the defaults are used and the file is left as it is"));
    EXPECT_FALSE(saveSettings());
    // The directory is still there, so nothing was written over it.
    EXPECT_TRUE(std::filesystem::is_directory(iniPath()));

    // Once the file can be read again, it is read and saved as ever.
    std::filesystem::remove(iniPath());
    // A successful read clears the refusal left by the failed one, so saving works again.
    writeIni(kEveryKey);
    readSettings();
    EXPECT_TRUE(saveSettings());
    EXPECT_EQ(readIni(), kEveryKey);
}

TEST_F(SettingsFile, XPlaneATCIsRefusedWithoutTheSimulatorsATC) {
    // Sets the xp11 flag and rebuilds the preset datarefs under it before the file is read.
    sim::Sim::get().flags["xp11"] = "1";
    sim::clearDataRefs();
    sim::createPresetDataRefs();
    writeIni("ENABLE_EXTERNAL_INTEGRATIONS 1\nUSE_X-PLANE_ATC 1\n");
    readSettings();
    // The ATC choice is dropped with a log line, while the integration flag set on the line before
    // keeps its value.
    EXPECT_FALSE(gSettings.useXPlaneATC);
    EXPECT_TRUE(gSettings.enableExternalIntegrations);
    EXPECT_TRUE(logged("Use X-Plane ATC was enabled but this version of X-Plane does not have the new ATC voice "
                       "capabilities"));
}

TEST_F(SettingsFile, AFailedWriteKeepsTheOldFileAndTheRecord) {
    writeIni(kEveryKey);
    readSettings();
    // The temporary file cannot be created where a folder of that name stands.
    std::filesystem::create_directory(iniPath() + ".tmp");
    gSettings.volume = 0.75f;
    // The save goes through the file's path plus ".tmp"; when that cannot be created, the save
    // fails before the real file is touched.
    EXPECT_FALSE(saveSettings());
    EXPECT_TRUE(logged("Unable to create " + iniPath()));
    EXPECT_EQ(readIni(), kEveryKey);
    // A failed save leaves the in-memory value as it was set.
    EXPECT_FLOAT_EQ(gSettings.volume, 0.75f);
    std::filesystem::remove(iniPath() + ".tmp");
    // Once the folder is gone the same settings save, so nothing from the failure sticks.
    EXPECT_TRUE(saveSettings());
    EXPECT_NE(readIni().find("CHATTER_VOLUME 0.750000\n"), std::string::npos);
}

TEST_F(SettingsFile, NumbersAreCLocaleUnderACommaLocale) {
    // The current locale is kept so it can be restored before the checks on the formatted text.
    const std::string saved = setlocale(LC_ALL, nullptr);
    // This locale uses a comma as its decimal separator. The test needs the locale installed and
    // stops here if it is not.
    ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    writeIni("CHATTER_VOLUME 0.5\nTRANSMISSION_TEXT_COLOR 0.25 0.5 0.75 1\n");
    readSettings();
    EXPECT_FLOAT_EQ(gSettings.volume, 0.5f);
    EXPECT_FLOAT_EQ(gSettings.transmissionTextColor[2], 0.75f);
    // The text is formatted while the comma locale is still active, then checked after the locale
    // is restored.
    const std::string text = formatSettings(gSettings);
    setlocale(LC_ALL, saved.c_str());
    EXPECT_NE(text.find("CHATTER_VOLUME 0.500000\n"), std::string::npos);
    EXPECT_NE(text.find("TRANSMISSION_TEXT_COLOR 0.250000 0.500000 0.750000 1.000000\n"), std::string::npos);
}

}  // namespace
