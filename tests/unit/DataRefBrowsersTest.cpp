// The published datarefs are announced to DataRefEditor and DataRefTool:
// once each, from the first flight-loop call of the enabled plug-in.
#include <map>
#include <set>

#include "ChatterDataRefs.h"
#include "DataRefBrowsers.h"
#include "HostFixture.h"
#include "Integrations.h"
#include "PluginMessages.h"
#include "SpeechDataRefs.h"

namespace {

class DataRefBrowsers : public HostTest {
protected:
    // SetUp registers all three dataref groups, then schedules the announcement. TearDown undoes
    // each step in reverse. Both clear the registered plug-ins, so each case starts with no
    // receivers and no messages.
    void SetUp() override {
        HostTest::SetUp();
        sim::clearStandInPlugins();
        registerIntegrationDataRefs();
        registerChatterDataRefs();
        registerSpeechDataRefs();
        scheduleDataRefAnnouncement();
    }
    void TearDown() override {
        cancelDataRefAnnouncement();
        unregisterSpeechDataRefs();
        unregisterChatterDataRefs();
        unregisterIntegrationDataRefs();
        sim::clearStandInPlugins();
    }
    // The names each receiver got, with how often.
    static std::map<std::string, std::map<std::string, int>> received() {
        // Counts are keyed by receiver signature, then by dataref name. Every message must carry
        // the same message id and come from an enabled sender.
        std::map<std::string, std::map<std::string, int>> names;
        for (const sim::PluginMessage& message : sim::pluginMessages()) {
            EXPECT_EQ(message.message, 0x01000000);
            EXPECT_TRUE(message.senderEnabled);
            ++names[message.to][message.param];
        }
        return names;
    }
};

TEST_F(DataRefBrowsers, EachNameGoesOnceToEachBrowserThatRuns) {
    const struct {
        const char* name;
        std::vector<const char*> running;
    } cases[] = {
        {"both", {DATAREF_EDITOR_SIGNATURE, DATAREF_TOOL_SIGNATURE}},
        {"DataRefTool only", {DATAREF_TOOL_SIGNATURE, "some.other.plugin"}},
        {"none", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Tearing down and setting up again re-registers and reschedules, giving each case its own
        // announcement.
        TearDown();
        SetUp();
        for (const char* signature : c.running) sim::addStandInPlugin(signature);
        // Nothing is sent before frames run, because the announcement waits for the flight loop.
        EXPECT_TRUE(sim::pluginMessages().empty());
        runFrames(5);
        const auto names = received();
        std::set<std::string> browsers;
        for (const char* signature : c.running)
            if (std::string(signature) != "some.other.plugin") browsers.insert(signature);
        EXPECT_EQ(names.size(), browsers.size());
        for (const auto& [browser, counts] : names) {
            EXPECT_TRUE(browsers.count(browser)) << browser;
            EXPECT_EQ(counts.size(), 24u);  // 7 integration, 5 chatter, 12 speech
            // Every name must arrive exactly once per browser, with no repeats over the five
            // frames.
            for (const auto& [name, count] : counts) EXPECT_EQ(count, 1) << name;
            EXPECT_EQ(counts.count("Orvan/Quillon/tts_txt"), 1u);
            EXPECT_EQ(counts.count("Orvan/Quillon/Clip_Is_Playing"), 1u);
            EXPECT_EQ(counts.count("Orvan/Quillon/xlife/atc_text"), 1u);
        }
    }
}

TEST_F(DataRefBrowsers, NothingIsSentWhileThePluginIsDisabled) {
    sim::addStandInPlugin(DATAREF_EDITOR_SIGNATURE);
    sim::Sim::get().pluginEnabled = false;
    runFrames(3);
    // While disabled, the frames send nothing. Once the plug-in is enabled, the full announcement
    // still goes out, so it is postponed rather than dropped.
    EXPECT_TRUE(sim::pluginMessages().empty());
    sim::Sim::get().pluginEnabled = true;
    runFrames(3);
    EXPECT_EQ(received()[DATAREF_EDITOR_SIGNATURE].size(), 24u);
}

}  // namespace
