// The published chatter, speech and announcement datarefs as other plug-ins
// write them: out-of-range values are refused and the old value stays.
#include <cmath>
#include <string>
#include <vector>

#include "ChatterDataRefs.h"
#include "SimState.h"
#include "SpeechDataRefs.h"
#include "VoiceFixtures.h"
#include "host/XplmData.h"

namespace {

class PublishedDataRefs : public VoiceTest {
protected:
    // Both dataref groups are registered only after initSimState and a cleared altitude request,
    // so their first reads see a fresh state. The announcement sets are then replaced by exactly
    // two sets of three announcements. The range cases below rely on this: announcement-set index
    // 1 and announcement index 2 are the last valid values, and 2 and 3 are one past them.
    void SetUp() override {
        VoiceTest::SetUp();
        gSettings.voiceRSSAPIKey = "rss-key";
        initSimState();
        setAltitudeChangeRequest(false, 0);
        registerChatterDataRefs();
        registerSpeechDataRefs();
        VoiceManager* manager = getVoiceManager();
        manager->addVoiceSet("Second");
        manager->m_AnnouncementSets.clear();
        for (int set = 0; set < 2; ++set) {
            AnnouncementSet announcements;
            announcements.m_Name = "Set " + std::to_string(set);
            for (int i = 0; i < 3; ++i) announcements.addAnnouncement("Announcement " + std::to_string(i));
            manager->m_AnnouncementSets.push_back(announcements);
        }
    }
    // Teardown runs in reverse order: the datarefs are unregistered before the voice manager is
    // removed. The altitude request is cleared again so that a test which left one active cannot
    // carry it into the next test.
    void TearDown() override {
        unregisterSpeechDataRefs();
        unregisterChatterDataRefs();
        removeVoiceManager();
        setAltitudeChangeRequest(false, 0);
        VoiceTest::TearDown();
    }
    // Both helpers pass index -1 and move values as text, so numeric checks convert them back with
    // std::stod.
    static std::string value(const std::string& name) { return sim::getDataRefText(name, -1); }
    static void write(const std::string& name, const std::string& text) { sim::setDataRef(name, -1, {text}); }
};

// One writable dataref, one value inside its range, and the values that must leave that value
// unchanged.
struct WriteCase {
    const char* dataRef;
    const char* accepted;  // written first, and read back
    std::vector<const char*> refused;
};

TEST_F(PublishedDataRefs, EveryWritableOneKeepsItsValueAgainstOutOfRangeWrites) {
    const WriteCase cases[] = {
        {"Orvan/Quillon/chatter_volume", "0.25", {"1.5", "-0.1", "nan", "inf"}},
        {"Orvan/Quillon/use_com", "1", {"2", "-1", "7"}},
        {"Orvan/Quillon/tts_play_delay_seconds", "60", {"61", "-1", "nan"}},
        {"Orvan/Quillon/voice_set_index", "1", {"2", "-1"}},
        {"Orvan/Quillon/voice_announcement_set_index", "1", {"2", "-1"}},
        {"Orvan/Quillon/voice_announcement_index", "2", {"3", "-1"}},
    };
    // The reference is the text read back after the accepted write, not the literal, because the
    // dataref may format a number differently (for example "0.25" is compared numerically). Each
    // refused write must then leave that exact text. For use_com, "2" is refused while "1" stays.
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.dataRef);
        write(c.dataRef, c.accepted);
        const std::string accepted = value(c.dataRef);
        EXPECT_EQ(std::stod(accepted), std::stod(c.accepted));
        for (const char* refused : c.refused) {
            write(c.dataRef, refused);
            EXPECT_EQ(value(c.dataRef), accepted) << refused;
        }
    }
    // The accepted writes must also reach the settings and the name datarefs. Voice-set index 1
    // names the "Second" set added in SetUp.
    EXPECT_FLOAT_EQ(gSettings.volume, 0.25f);
    EXPECT_EQ(value("Orvan/Quillon/voice_set_name"), "Second");
    EXPECT_EQ(value("Orvan/Quillon/voice_announcement_set_name"), "Set 1");
    EXPECT_EQ(value("Orvan/Quillon/voice_announcement_name"), "Announcement 2");
}

// use_com maps 0 to COM1 and 1 to COM2, each clearing the other flag. The refused 2 leaves COM2
// selected, and writing 0 restores COM1.
TEST_F(PublishedDataRefs, UseComSwitchesTheChatterRadio) {
    EXPECT_EQ(value("Orvan/Quillon/use_com"), "0");
    write("Orvan/Quillon/use_com", "1");
    EXPECT_FALSE(gSettings.useCOM1);
    EXPECT_TRUE(gSettings.useCOM2);
    write("Orvan/Quillon/use_com", "2");
    EXPECT_TRUE(gSettings.useCOM2);
    write("Orvan/Quillon/use_com", "0");
    EXPECT_TRUE(gSettings.useCOM1);
    EXPECT_FALSE(gSettings.useCOM2);
    EXPECT_EQ(value("Orvan/Quillon/use_com"), "0");
}

// The requested altitude is stored but takes effect only while the use flag is set. A negative
// request is refused and reads back 0. A nonzero flag such as 5 reads back as 1. Clearing the flag
// puts back the 8000 the autopilot had before.
TEST_F(PublishedDataRefs, AnAltitudeChangeRequestReplacesTheAutopilotAltitude) {
    sim::setDataRef("sim/cockpit/autopilot/altitude", -1, {"8000"});
    EXPECT_EQ(getAutoPilotAltitude(), 8000.0f);
    write("Orvan/Quillon/simple_atc_altitude_change", "-500");
    EXPECT_EQ(value("Orvan/Quillon/simple_atc_altitude_change"), "0");
    write("Orvan/Quillon/simple_atc_altitude_change", "12000");
    EXPECT_EQ(getAutoPilotAltitude(), 8000.0f);  // not requested yet
    write("Orvan/Quillon/use_simple_atc_altitude_change", "5");
    EXPECT_EQ(value("Orvan/Quillon/use_simple_atc_altitude_change"), "1");
    EXPECT_EQ(getAutoPilotAltitude(), 12000.0f);
    write("Orvan/Quillon/use_simple_atc_altitude_change", "0");
    EXPECT_EQ(value("Orvan/Quillon/use_simple_atc_altitude_change"), "0");
    EXPECT_EQ(getAutoPilotAltitude(), 8000.0f);
}

// With no sets, index 0 is still accepted and both names read empty. A 400-character set name is
// cut to 299 characters. The byte size reported for a null buffer is 300, which leaves room for a
// terminator. A newly added set holds "New Announcement".
TEST_F(PublishedDataRefs, AnnouncementSelectionsWithoutSets) {
    getVoiceManager()->m_AnnouncementSets.clear();
    write("Orvan/Quillon/voice_announcement_index", "0");
    write("Orvan/Quillon/voice_announcement_set_index", "0");
    EXPECT_EQ(value("Orvan/Quillon/voice_announcement_index"), "0");
    EXPECT_EQ(value("Orvan/Quillon/voice_announcement_set_index"), "0");
    EXPECT_EQ(value("Orvan/Quillon/voice_announcement_set_name"), "");
    EXPECT_EQ(value("Orvan/Quillon/voice_announcement_name"), "");
    getVoiceManager()->addAnnouncementSet(std::string(400, 'S'));
    EXPECT_EQ(value("Orvan/Quillon/voice_announcement_set_name"), std::string(299, 'S'));
    EXPECT_EQ(value("Orvan/Quillon/voice_announcement_name"), "New Announcement");
    EXPECT_EQ(XPLMGetDatab(XPLMFindDataRef("Orvan/Quillon/voice_announcement_name"), nullptr, 0, 0), 300);
}

// SetUp leaves the volume alone, so 0.9 is the default value.
TEST_F(PublishedDataRefs, ClipIsPlayingIsZeroBeforeTheFirstFrame) {
    EXPECT_EQ(value("Orvan/Quillon/Clip_Is_Playing"), "0");
    EXPECT_FLOAT_EQ(std::stof(value("Orvan/Quillon/chatter_volume")), 0.9f);
}

}  // namespace
