// Announcement sets and their file, and the placeholders every queued text may hold.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "SimState.h"
#include "VoiceFixtures.h"
#include "atc/FlightPlan.h"
#include "speech/Announcement.h"

namespace {

// Each row pins both spoken forms of one clock time. In the rows, the 12-hour form names midnight
// and noon and uses quarter and half past. The 24-hour form reads the time as two pairs, e.g.
// 07:05 as "zero seven zero five" and 12:00 as "twelve hundred".
TEST(SpokenTime, TwelveAndTwentyFourHourForms) {
    const struct {
        int hour, minute;
        const char *twelve, *twentyFour;
    } cases[] = {
        {0, 0, "midnight", "zero zero hundred"},
        {12, 0, "noon", "twelve hundred"},
        {9, 0, "nine o'clock AM", "zero nine hundred"},
        {14, 5, "two oh five PM", "fourteen zero five"},
        {0, 30, "half past twelve AM", "zero zero thirty"},
        {7, 5, "seven oh five AM", "zero seven zero five"},
        {15, 15, "quarter past three PM", "fifteen fifteen"},
        {12, 45, "twelve forty five PM", "twelve forty five"},
        {23, 59, "eleven fifty nine PM", "twenty three fifty nine"},
        {13, 20, "one twenty PM", "thirteen twenty"},
    };
    for (const auto& c : cases) {
        // The trace labels a failure with its time, e.g. "14:5", so a failing row can be told
        // apart in the loop.
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        EXPECT_EQ(TextToSpeech::timeToSpeech(c.hour, c.minute, false), c.twelve);
        EXPECT_EQ(TextToSpeech::timeToSpeech(c.hour, c.minute, true), c.twentyFour);
    }
    // Each pair lies one step outside the hour range 0 to 23 or the minute range 0 to 59, and each
    // must throw invalid_argument instead of yielding text.
    for (auto [hour, minute] : {std::pair{24, 0}, std::pair{-1, 0}, std::pair{10, 60}, std::pair{10, -1}})
        EXPECT_THROW(TextToSpeech::timeToSpeech(hour, minute, false), std::invalid_argument);
}

// The table checks the comma every three digits for both signs, and also the smallest long long.
// That value is written as -9223372036854775807LL - 1 because its magnitude is too large for a
// long long literal.
TEST(SpokenTime, NumbersAreGroupedByThousands) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0"}, {100, "100"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-100, "-100"}, {-1234, "-1,234"},
        {-123456, "-123,456"}, {999999, "999,999"}, {-9223372036854775807LL - 1, "-9,223,372,036,854,775,808"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(TextToSpeech::manualFormat(n), text);
}

// SetUp readies the simulated aircraft state. fly writes the elevation and the local clock
// datarefs, then samples the position. filled runs one replacement pass over a text, with or
// without a plan.
class Placeholders : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        initSimState();
    }
    static void fly(double elevationFeet, int hour, int minute) {
        // The caller gives feet, and dividing by 3.28083992 feet per metre stores metres, so 149.7
        // feet becomes about 45.6.
        sim::setDataRef("sim/flightmodel/position/elevation", -1, {std::to_string(elevationFeet / 3.28083992)});
        sim::setDataRef("sim/cockpit2/clock_timer/local_time_hours", -1, {std::to_string(hour)});
        sim::setDataRef("sim/cockpit2/clock_timer/local_time_minutes", -1, {std::to_string(minute)});
        // Sampling comes after all three writes, so the sampled position includes them.
        sampleAircraftPosition();
    }
    static std::string filled(const std::string& text, const FlightPlan* plan) {
        TextToSpeech request(text, -3, 0, true);
        // The replacement works on the request's text in place, and only that text is returned.
        request.doFlightPlanReplacements(plan);
        return request.text;
    }
};

TEST_F(Placeholders, AreFilledFromTheFlightTheClockAndTheAltitude) {
    FlightPlan plan;
    // The airline's text holds a later placeholder: the order of replacement shows.
    plan.airline_type = "{Origin} Air";
    plan.flight_tailnumber = "QX417";
    plan.m_OriginName = "Boston";
    plan.m_DestinationName = "Portland";
    fly(149.7, 15, 15);
    // {Flight} appears twice and both are filled. The tail number is spoken digit by digit, so
    // QX417 becomes "QX four one seven".
    EXPECT_EQ(filled("Welcome aboard {Airline} flight {Flight}, {Flight} from {Origin} to {Destination}. "
                     "It is {Local12Hour}, {Local24Hour}; we are at {AltitudeFeet} feet, {AltitudeMeters} metres.",
                     &plan),
              "Welcome aboard Boston Air flight QX four one seven, QX four one seven from Boston to Portland. "
              "It is quarter past three PM, fifteen fifteen; we are at 100 feet, 60 metres.");
    // The destination's name holds an earlier placeholder: it stays as it is.
    plan.m_DestinationName = "{Airline}";
    EXPECT_EQ(filled("{Destination}", &plan), "{Airline}");

    // At 35,049 feet and 0:00 the feet read 35,000 and the metres 10,680, both grouped as
    // manualFormat groups them, and both time forms use the midnight wording.
    fly(35049.0, 0, 0);
    EXPECT_EQ(filled("{AltitudeFeet} {AltitudeMeters} {Local12Hour} {Local24Hour}", nullptr),
              "35,000 10,680 midnight zero zero hundred");
    // Without a plan the plan's texts are empty.
    EXPECT_EQ(filled("[{Airline}][{Flight}][{Origin}][{Destination}]", nullptr), "[][][][]");
}

TEST_F(Placeholders, AClockOutOfRangeLeavesTheTimeUnsaid) {
    // timeToSpeech throws for 25:70, as the first test shows. The replacement therefore has to
    // absorb that and leave nothing in the placeholder's place, not pass the throw on.
    fly(1000, 25, 70);
    EXPECT_EQ(filled("It is {Local12Hour}.", nullptr), "It is .");
}

// write uses a temporary stream that closes at the end of its statement, so the text is on disk
// before a manager reads it.
class AnnouncementFile : public VoiceTest {
protected:
    std::string path() const { return pluginFolder + "Announcements.json"; }
    void write(const std::string& text) const { std::ofstream(path()) << text; }
};

TEST_F(AnnouncementFile, SetsRoundTripAndAnEmptySetHasNoAnnouncementsKey) {
    std::vector<AnnouncementSet> sets(2);
    sets[0].m_Name = "Cabin";
    sets[0].m_announcements = {{"Boarding", "Welcome aboard {Airline}", ANNOUNCER_PILOT_FLIGHT_ATTENDENT},
                               {"Descent", "We have begun our descent", ANNOUNCER_PILOT}};
    sets[1].m_Name = "Empty";
    const std::string text = announcementsText(sets);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("\n    \"Announcement Sets\""), std::string::npos);  // indented by 4
    EXPECT_EQ(text.find("Announcements\""), text.rfind("Announcements\""));  // one key, the first set's
    std::vector<AnnouncementSet> read;
    ASSERT_TRUE(readAnnouncementsText(text, path(), read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].m_Name, "Cabin");
    ASSERT_EQ(read[0].m_announcements.size(), 2u);
    EXPECT_EQ(read[0].m_announcements[0].m_Announcement, "Welcome aboard {Airline}");
    EXPECT_EQ(read[0].m_announcements[0].m_Announcer, ANNOUNCER_PILOT_FLIGHT_ATTENDENT);
    EXPECT_EQ(read[0].m_announcements[1].m_Name, "Descent");
    EXPECT_EQ(read[1].m_Name, "Empty");
    EXPECT_TRUE(read[1].m_announcements.empty());
    // Writing what was read reproduces the text byte for byte, so a load followed by a save keeps
    // such a file unchanged.
    EXPECT_EQ(announcementsText(read), text);
    // A round trip without errors opens no message box.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(AnnouncementFile, SavingWritesTheSetsAndRemovesTheFileWithoutThem) {
    {
        // This manager lives in its own block, so it is destroyed before the second one is built.
        // The second manager loads the saved file when it is constructed.
        VoiceManager manager;
        manager.addAnnouncementSet("Cabin");
        ASSERT_TRUE(manager.saveSettings());
    }
    VoiceManager manager;
    ASSERT_EQ(manager.countAnnouncementSets(), 1);
    EXPECT_EQ(manager.getAnnouncementSetName(), "Cabin");
    // A set added by name gets one default announcement, named "New Announcement".
    EXPECT_EQ(manager.getAnnouncementName(), "New Announcement");
    EXPECT_EQ(manager.m_AnnouncementSets[0].m_announcements[0].m_Announcement, "This is the announcement");
    // With no sets left, saving removes the file instead of writing an empty list.
    manager.m_AnnouncementSets.clear();
    ASSERT_TRUE(manager.saveSettings());
    EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(AnnouncementFile, ADamagedFileIsKeptAsideReportedAndWhatWasReadIsUsed) {
    const struct {
        const char* name;
        const char* text;
        int sets, announcements;  // of the first set
        std::vector<std::string> boxStarts;
    } cases[] = {
        {"not JSON", "{\"Announcement Sets\": [", 0, 0, {"Unexpected error reading " + path() + ": "}},
        {"a bad announcer",
         R"({"Announcement Sets": [{"Name": "Cabin", "Announcements": [
              {"Name": "One", "Announcement": "First", "Announcer": 2},
              {"Name": "Two", "Announcement": "Second", "Announcer": 7},
              {"Name": "Three", "Announcement": "Third", "Announcer": 1}]}]})",
         1, 3,
         {"Unexpected error reading announcements Cabin: [ERROR] Unexpected error while reading announcements",
          "Unexpected error reading " + path() + ": [ERROR] Unexpected error while reading announcements"}},
        {"a set name that is no text",
         R"({"Announcement Sets": [{"Name": "Cabin"}, {"Name": 5, "Announcements": []}]})", 2, 0,
         {"Unexpected error reading announcements: "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The aside copy from the previous case is removed first, so the check at the end reads
        // only this case's copy.
        std::filesystem::remove(path() + ".damaged");
        write(c.text);
        {
            VoiceManager manager;
            ASSERT_EQ(manager.countAnnouncementSets(), c.sets);
            if (c.sets > 0) {
                EXPECT_EQ(manager.m_AnnouncementSets[0].m_Name, "Cabin");
                // In the bad-announcer case all three announcements are kept, the one with
                // announcer 7 included, and two boxes are shown. In the last case a set whose name
                // is not text still counts, which gives two sets.
                EXPECT_EQ(manager.m_AnnouncementSets[0].m_announcements.size(), static_cast<size_t>(c.announcements));
            }
            const Boxes shown = boxes();
            ASSERT_EQ(shown.size(), c.boxStarts.size());
            for (size_t i = 0; i < shown.size(); ++i) {
                EXPECT_EQ(shown[i].title, "ERROR");
                // Only each message's start is compared, because the text after it is not fixed by
                // this test.
                EXPECT_EQ(shown[i].message.substr(0, c.boxStarts[i].size()), c.boxStarts[i]);
            }
        }
        std::stringstream kept;
        // The damaged file is kept under the same path with ".damaged" appended, holding exactly
        // the text that was written.
        kept << std::ifstream(path() + ".damaged").rdbuf();
        EXPECT_EQ(kept.str(), c.text);
    }
}

}  // namespace
