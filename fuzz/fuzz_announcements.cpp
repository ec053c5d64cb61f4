// "Announcements.json" is the user's file and may hold anything: reading it
// never crashes, and whatever was read is written in a form that reads again
// without an error and stays the same from then on.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "panels/MsgBox.h"
#include "speech/Announcement.h"

namespace {

std::string reread(const std::string& text) {
    std::vector<AnnouncementSet> sets;
    if (!readAnnouncementsText(text, "Announcements.json", sets)) abort();
    return announcementsText(sets);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzzPluginFolder();
        return true;
    }();
    (void)ready;
    std::vector<AnnouncementSet> sets;
    readAnnouncementsText(std::string(reinterpret_cast<const char*>(data), size), "Announcements.json", sets);
    for (const AnnouncementSet& set : sets)
        for (const Announcement& announcement : set.m_announcements)
            if (announcement.m_Announcer < ANNOUNCER_PILOT || announcement.m_Announcer > ANNOUNCER_PILOT_FLIGHT_ATTENDENT)
                abort();
    const std::string written = announcementsText(sets);
    const std::string again = reread(written);
    if (reread(again) != again) abort();
    getMsgBoxManager()->m_MsgBoxRequests.clear();
    return 0;
}
