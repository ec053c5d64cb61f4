// "ttsSettings.json": what is written, what is read back, and what happens
// to a file that cannot be read.
#include <sys/stat.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "VoiceFixtures.h"
#include "speech/MachineId.h"
#include "speech/OpenAIManager.h"
#include "speech/StringCipher.h"

namespace {

using nlohmann::json;

// Fixture over VoiceTest with two helpers: the exact text of a read-error box, and a manager put
// into a known state so one test can save it and the others can corrupt or compare the saved file.
class VoiceSettingsFile : public VoiceTest {
protected:
    // Joins the fixed prefix, the settings path and the description; given only the start of a
    // description it yields a prefix, which the parser-error cases match with rfind at position 0.
    std::string readError(const std::string& description) const {
        return "Unexpected error reading " + settingsPath() + ": " + description;
    }
    // The manager as the plug-in starts it, with VoiceRSS and OpenAI keys.
    static void configure(VoiceManager& manager) {
        // As the later tests show, index 1 takes the stored VoiceRSS entry, 2 the Lemonfox.ai one
        // and 3 the OpenAI one.
        manager.services[1]->apiKey = "rss-key";
        manager.services[3]->apiKey = "sk-key";
        // Non-default counters, so the read-back proves both are stored rather than reset.
        manager.services[3]->totalCharacters = 4321;
        manager.services[3]->totalApiCalls = 7;
        manager.services[2]->enabled = false;
        local(manager).enabled = false;
        // Copies the second OpenAI voice and appends it as a clone with its own name, speed and
        // ttsIndex, so the saved OpenAI entry must carry it; after refreshVoices it is the last of
        // 76 voices, index 75.
        Voice clone = manager.services[3]->m_Voices[1];
        clone.isClone = true;
        clone.m_Name = "Approach";
        clone.speed = 1.25f;
        clone.ttsIndex = 13;
        manager.services[3]->m_Voices.push_back(clone);
        manager.usageDate = "2024-02-29";
        // m_Voices is rebuilt from the services here; the indexes used just below reach the clone
        // only after this call.
        manager.refreshVoices();
        setRoles(manager, 0, false, false, CREW_NONE);
        manager.m_Voices[1].m_Atc = true;
        manager.m_Voices[62].m_crewRole = CREW_COPILOT;
        manager.m_Voices[75].m_TrafficPilot = true;
        // Stores the roles just set into the current set before the second set is added, which is
        // why "Empty" is saved with its name alone.
        manager.saveVoiceSelections();
        manager.addVoiceSet("Empty");
    }
};

TEST_F(VoiceSettingsFile, WhatIsSavedIsReadBack) {
    {
        // Scoped so this manager is gone before the file's bytes are read and before a second
        // manager loads them.
        VoiceManager manager;
        configure(manager);
        ASSERT_TRUE(manager.saveSettings());
    }
    const std::string text = readBytes(settingsPath());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("\n    \"Services\": [\n"), std::string::npos) << text;  // indented by 4
    EXPECT_EQ(text.find("rss-key"), std::string::npos);                       // keys are stored enciphered
    const json stored = json::parse(text);
    EXPECT_EQ(stored["Usage Date"], "2024-02-29");
    ASSERT_EQ(stored["Voice Sets"].size(), 2u);
    EXPECT_EQ(stored["Voice Sets"][1], json({{"Name", "Empty"}}));  // no roles, no "Selections"
    const json& selections = stored["Voice Sets"][0]["Selections"];
    ASSERT_EQ(selections.size(), 3u);  // only voices with a role
    // Crew Role is written as a number: 2 is what CREW_COPILOT becomes. Flags that are false are
    // still written out.
    EXPECT_EQ(selections[0], json({{"Crew Role", 2},
                                   {"Key", "OpenAI_alloy_English (United States) - alloy"},
                                   {"Use as ATC", false},
                                   {"Use as Traffic Pilot", false}}));

    // Constructed with nothing configured, so every value checked below comes from the file.
    VoiceManager manager;
    // No box means the file was read without any error.
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(manager.usageDate, "2024-02-29");
    // Both keys come back in plain text.
    EXPECT_EQ(manager.services[1]->apiKey, "rss-key");
    EXPECT_EQ(manager.services[3]->apiKey, "sk-key");
    EXPECT_EQ(manager.services[3]->totalCharacters.load(), 4321u);
    EXPECT_FALSE(manager.services[2]->enabled);
    // The clone is recreated from its stored entry, so the count matches the configured manager's
    // and the clone is again last.
    ASSERT_EQ(manager.m_Voices.size(), 62u + 14u);
    EXPECT_EQ(manager.m_Voices[75].m_Name, "Approach");
    EXPECT_FLOAT_EQ(manager.m_Voices[75].speed, 1.25f);
    ASSERT_EQ(manager.voiceSets.size(), 2u);
    EXPECT_EQ(manager.voiceSets[1].name, "Empty");
    EXPECT_TRUE(manager.m_Voices[1].m_Atc);
    EXPECT_FALSE(manager.m_Voices[0].m_Atc);
    EXPECT_EQ(manager.m_Voices[62].m_crewRole, CREW_COPILOT);
    EXPECT_TRUE(manager.m_Voices[75].m_TrafficPilot);
    EXPECT_EQ(manager.getPilotVoiceIndex(), 0);  // nobody was pilot: voice 0 again
    // A file read cleanly is not set aside.
    EXPECT_FALSE(std::filesystem::exists(settingsPath() + ".damaged"));
}

// A directory with the temporary file's name makes the save fail before the real file is touched.
TEST_F(VoiceSettingsFile, AFailedWriteKeepsTheOldFile) {
    writeBytes(settingsPath(), "{\"Usage Date\": \"2020-01-01\"}\n");
    std::filesystem::create_directory(settingsPath() + ".tmp");  // the temporary file cannot be made
    {
        VoiceManager manager;
        EXPECT_EQ(manager.usageDate, "2020-01-01");
        manager.usageDate = "2021-01-01";
        // The failure shows both in the result and in the log.
        EXPECT_FALSE(manager.saveSettings());
        EXPECT_TRUE(logged("ERROR: Unable to write " + settingsPath()));
    }
    // Unchanged bytes show the failed save left the existing file alone, its old date included.
    EXPECT_EQ(readBytes(settingsPath()), "{\"Usage Date\": \"2020-01-01\"}\n");
}

TEST_F(VoiceSettingsFile, AnUnreadableFileIsReportedAndKeptAside) {
    std::string valid;
    {
        VoiceManager manager;
        configure(manager);
        // A real saved file; the first half of it becomes the truncated case.
        manager.saveSettings();
        valid = readBytes(settingsPath());
    }
    const struct {
        const char* name;
        std::string text;
        std::string error;  // empty: a parser error
    } cases[] = {
        {"empty", "", ""},
        {"truncated", valid.substr(0, valid.size() / 2), ""},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), ""},
        {"huge number", "{\"Usage Date\": 1e999}", ""},
        {"not an object", "[{\"Usage Date\": \"2020-01-01\"}]", "the file does not hold a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed each round so every case's copy lands at ".damaged" itself rather than under a
        // later name.
        std::filesystem::remove(settingsPath() + ".damaged");
        writeBytes(settingsPath(), c.text);
        {
            VoiceManager manager;
            // Exactly one box per unreadable file, whatever the damage.
            const Boxes shown = boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, "ERROR");
            // nlohmann's exception messages start with "[json.exception." and then the kind, so a
            // parse error and the out-of-range error of 1e999 both match this prefix; only the
            // non-object case has a message of its own.
            if (c.error.empty())
                EXPECT_EQ(shown[0].message.rfind(readError("[json.exception."), 0), 0u) << shown[0].message;
            else
                EXPECT_EQ(shown[0].message, readError(c.error));
            // The services keep their defaults: no key, nothing counted.
            EXPECT_EQ(cloudVoiceCount(manager), 0u);
            // Nothing from a file that fails to read is applied, so the counters stay zero.
            EXPECT_EQ(manager.services[3]->totalCharacters.load(), 0u);
            // Nor is the configured usage date taken over.
            EXPECT_NE(manager.usageDate, "2024-02-29");
            // The log names both the damaged file and the name it was kept under.
            EXPECT_TRUE(logged("The unreadable " + settingsPath() + " was kept as " + settingsPath() + ".damaged"));
        }
        // The user's file survives the save at the end, beside the new one.
        EXPECT_EQ(readBytes(settingsPath() + ".damaged"), c.text);
        // settingsPath holds parseable JSON again, while the user's bytes stay in the copy.
        EXPECT_NO_THROW(json::parse(readBytes(settingsPath())));
    }
    // A second damaged file does not replace the first one kept.
    writeBytes(settingsPath(), "{");
    VoiceManager manager;
    // The ".damaged" from the last case still exists, so this copy is kept under the next name
    // instead of overwriting it.
    EXPECT_EQ(readBytes(settingsPath() + ".damaged2"), "{");
}

TEST_F(VoiceSettingsFile, ValuesOfTheWrongTypeAreReportedAndWhatWasReadBeforeStays) {
    // Total Characters is read before the string counter fails, so this service keeps 5.
    const std::string rss = "{\"Name\": \"VoiceRSS\", \"Enabled\": true, \"Total Characters\": 5, "
                            "\"Total API Calls\": \"many\", \"ApiKey\": \"\"}";
    // Counters that do not fit, and a clone speed no float holds.
    const std::string lemonfox = "{\"Name\": \"Lemonfox.ai\", \"Enabled\": false, \"Total Characters\": -1, "
                                 "\"Total API Calls\": 0, \"ApiKey\": \"\"}";
    // Two objects share the OpenAI name: the first fails on 1e20 and is reported, then the second
    // is read into the same service, so its counter and clone are what remains.
    const std::string openai = "{\"Name\": \"OpenAI\", \"Enabled\": true, \"Total Characters\": 1e20, "
                               "\"Total API Calls\": 0, \"ApiKey\": \"\"}, {\"Name\": \"OpenAI\", \"Enabled\": "
                               "true, \"Total Characters\": 4294967295, \"Total API Calls\": 0, \"ApiKey\": \"\", "
                               "\"Clones\": [{\"Id\": \"ash\", \"Name\": \"Fast\", \"Instructions\": \"\", "
                               "\"Speed\": 1e300}]}";
    // A selection that reads fully; its key names voice v1 of a service called Fake0, which does
    // not exist yet.
    const std::string good = "{\"Use as ATC\": true, \"Crew Role\": 2, \"Key\": \"Fake0_v1_Fake0 voice 1\"}";
    // The entries 7, a numeric name and an unknown name add no message, nor does the numeric usage
    // date; each object that fails partway adds one line, in file order.
    writeBytes(settingsPath(),
               "{\"Usage Date\": 20240229, \"Services\": [7, {\"Name\": 3}, {\"Name\": \"Unknown\"}, " + rss + ", " + lemonfox +
                   ", " + openai + "], \"Voice Sets\": [{\"Name\": \"First\"}, {\"Name\": \"Second\", \"Selections\": [" + good +
                   ", {\"Use as ATC\": \"yes\", \"Crew Role\": 0, \"Key\": \"x\"}, "
                   "{\"Use as ATC\": false, \"Crew Role\": 9, \"Key\": \"y\"}]}, "
                   "{\"Name\": [\"Third\"]}, {\"Name\": \"Fourth\", \"Selections\": 5}]}");
    VoiceManager manager;
    // One box collects the lines, each on its own row: three services, two selections (ATC given
    // as a string, crew role 9), then the two sets whose name or Selections has the wrong type.
    EXPECT_EQ(boxes(), Boxes({{"ERROR", readError("[ERROR] Unexpected error while reading VoiceRSSTTS settings\n"
                                                  "[ERROR] Unexpected error while reading Lemonfox.aiTTS settings\n"
                                                  "[ERROR] Unexpected error while reading OpenAITTS settings\n"
                                                  "[ERROR] Unexpected error while reading voice selection\n"
                                                  "[ERROR] Unexpected error while reading voice selection\n"
                                                  "[ERROR] Unexpected error while reading voice set\n"
                                                  "[ERROR] Unexpected error while reading voice set")}}));
    EXPECT_EQ(manager.services[1]->totalCharacters.load(), 5u);  // read before the error
    // Enabled false is read before -1 fails, so that service is disabled with its counter left at
    // 0.
    EXPECT_FALSE(manager.services[2]->enabled);
    EXPECT_EQ(manager.services[2]->totalCharacters.load(), 0u);
    // 4294967295, the largest unsigned 32-bit value, is accepted, while 1e20 in the first OpenAI
    // object is not.
    EXPECT_EQ(manager.services[3]->totalCharacters.load(), 4294967295u);
    EXPECT_EQ(manager.services[3]->m_Voices.back().m_Name, "Fast");
    // 1e300 overflows a float, so the clone keeps the default speed 1.0, with no message of its
    // own.
    EXPECT_FLOAT_EQ(manager.services[3]->m_Voices.back().speed, 1.0f);
    // All four set entries become sets, including the two reported.
    ASSERT_EQ(manager.voiceSets.size(), 4u);
    EXPECT_EQ(manager.voiceSets[0].name, "First");
    EXPECT_EQ(manager.voiceSets[1].name, "Second");
    // Of the three selections of "Second" only the first read fully.
    ASSERT_EQ(manager.voiceSets[1].voiceSelections.size(), 1u);
    // voiceSelections is a map, so its first element is the single kept selection.
    const VoiceSelection& kept = manager.voiceSets[1].voiceSelections.begin()->second;
    EXPECT_TRUE(kept.m_Atc);
    EXPECT_FALSE(kept.m_TrafficPilot);  // older files have no traffic pilots
    EXPECT_EQ(kept.m_crewRole, CREW_COPILOT);
    EXPECT_EQ(manager.voiceSets[3].name, "Fourth");
    // Partly read, so kept for the user as it was.
    EXPECT_TRUE(std::filesystem::exists(settingsPath() + ".damaged"));

    // The stored selection applies once the voice exists.
    manager.services.clear();
    // A single fake service with two voices, so the key stored for "Second" now names a voice that
    // exists.
    manager.services.push_back(std::make_unique<FakeSpeech>("Fake0", 2));
    manager.refreshVoices();
    ASSERT_TRUE(manager.selectVoiceSet(1));
    // The stored co-pilot selection resolves to index 1, the voice its key names.
    EXPECT_EQ(manager.getCoPilotVoiceIndex(), 1);
}

// Top-level fields of the wrong type are skipped without a box, and an empty set list leaves the
// single "Default" set.
TEST_F(VoiceSettingsFile, OtherTopLevelTypesAndAnEmptySetListAreIgnored) {
    writeBytes(settingsPath(), "{\"Usage Date\": 5, \"Services\": {\"Name\": \"OpenAI\"}, \"Voice Sets\": []}");
    VoiceManager manager;
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(manager.voiceSets.size(), 1u);
    EXPECT_EQ(manager.voiceSets[0].name, "Default");
    EXPECT_EQ(manager.usageDate.size(), 10u);  // today
}

// The keys' cipher key is the machine identifier, which every local account
// can read: the file, its temporary copy and a damaged copy kept aside are the
// owner's alone, whatever was there before.
TEST_F(VoiceSettingsFile, EveryCopyOfTheFileIsReadableByItsOwnerOnly) {
    // With umask 022, plain file creation gives 0644, so the 0600 expected below must be set by
    // the code; the old mask is restored at the end.
    const mode_t oldMask = umask(022);
    // Returns the permission bits of the path, or 0 if stat fails, so a missing file fails the
    // comparison.
    auto mode = [](const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    writeBytes(settingsPath(), "{");  // damaged, and readable by all as older versions wrote it
    chmod(settingsPath().c_str(), 0644);
    // A leftover temporary file with wide permissions, whose mode the save must not keep.
    writeBytes(settingsPath() + ".tmp", "left over");
    chmod((settingsPath() + ".tmp").c_str(), 0644);
    {
        VoiceManager manager;
        // Drains the error box raised by the damaged file.
        boxes();
        manager.services[1]->apiKey = "rss-key";
        // The copy kept aside is already restricted when the constructor returns.
        EXPECT_EQ(mode(settingsPath() + ".damaged"), 0600u);
        ASSERT_TRUE(manager.saveSettings());
        EXPECT_EQ(mode(settingsPath()), 0600u);
    }
    // The mode still holds after the manager is destroyed.
    EXPECT_EQ(mode(settingsPath()), 0600u);
    umask(oldMask);
}

// Quillon.ini's VOICE_RSS_API_KEY is read once and never written back: a
// stored VoiceRSS object that holds no readable key must not drop it.
TEST_F(VoiceSettingsFile, TheCarriedOverVoiceRssKeySurvivesAStoredObjectWithoutAKey) {
    // A stored VoiceRSS entry with no ApiKey; each case below adds a key or leaves it out.
    const json base = {{"Name", "VoiceRSS"}, {"Enabled", true}, {"Total Characters", 3}, {"Total API Calls", 1}};
    // reported tells whether the stored key must raise an error box; an empty string means no key
    // stored and is not an error.
    const struct {
        const char* name;
        std::function<void(json&)> key;
        bool reported;
    } cases[] = {
        {"key missing", [](json&) {}, true},
        {"key of the wrong type", [](json& j) { j["ApiKey"] = 42; }, true},
        {"key that is not hex", [](json& j) { j["ApiKey"] = "zz"; }, true},
        {"no key stored", [](json& j) { j["ApiKey"] = ""; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json rss = base;
        c.key(rss);
        // Written indented by 4, the layout the manager itself writes.
        writeBytes(settingsPath(), json({{"Services", json::array({rss})}}).dump(4));
        // The carried-over key the constructor starts from.
        gSettings.voiceRSSAPIKey = "legacy-key";
        {
            VoiceManager manager;
            EXPECT_EQ(boxes().size(), c.reported ? 1u : 0u);
            // In every case the carried-over key stays, whatever the stored entry failed to
            // supply.
            EXPECT_EQ(manager.services[1]->apiKey, "legacy-key");
            EXPECT_TRUE(manager.services[1]->isEnabled());
        }
        // The next start has no key in Quillon.ini: the one saved at stop is all there is.
        gSettings.voiceRSSAPIKey.clear();
        // A second start without a carried-over key can only find the key in the file saved by the
        // first manager.
        VoiceManager manager;
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(manager.services[1]->apiKey, "legacy-key");
        // Removed so copies kept aside by the reported cases do not pile up from case to case.
        std::filesystem::remove(settingsPath() + ".damaged");
    }
}

TEST_F(VoiceSettingsFile, KeysFromAnotherComputerAreAskedForAgain) {
    // A 32-hex-digit identifier that must differ from this machine's for the test to mean
    // anything.
    const std::string otherId = "0123456789abcdef0123456789abcdef";
    ASSERT_NE(MachineId::get(), otherId);
    // The key is enciphered under the other identifier, with that identifier placed before it.
    const json rss = {{"Name", "VoiceRSS"},
                      {"Enabled", true},
                      {"Total Characters", 12},
                      {"Total API Calls", 1},
                      {"ApiKey", StringCipher::encrypt(otherId + "rss-key", otherId)}};
    const json file = {{"Services", json::array({rss})}};
    writeBytes(settingsPath(), file.dump(4));
    VoiceManager manager;
    // A box asking the user to enter the key again, instead of the generic read error.
    EXPECT_EQ(boxes(), Boxes({{"Quillon ERROR",
                               "Your VoiceRSS API Key was previously encrypted on a different computer.\n\nYou will "
                               "need to reenter the API key."}}));
    // The key is dropped, but the rest of the entry, such as the counter, is still read.
    EXPECT_EQ(manager.services[1]->apiKey, "");
    EXPECT_EQ(manager.services[1]->totalCharacters.load(), 12u);
    // Without the key no cloud voice is offered.
    EXPECT_EQ(cloudVoiceCount(manager), 0u);
    EXPECT_EQ(manager.getTTSVoiceDescription(-1), "Local - English (United States) - Kal");  // the local pilot
}

}  // namespace
