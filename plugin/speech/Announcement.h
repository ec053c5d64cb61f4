// Announcements: named texts the crew speaks on demand, kept in named sets
// in "Announcements.json".
#pragma once

#include <string>
#include <vector>

enum Announcer { ANNOUNCER_PILOT = 0, ANNOUNCER_PILOT_COPILOT = 1, ANNOUNCER_PILOT_FLIGHT_ATTENDENT = 2 };

// "Pilot", "Copilot", "Flight Attendant".
const char* announcerName(Announcer announcer);
// The crew member's speech index: -1 the pilot, -2 the copilot, -3 the flight attendant.
inline int announcerSpeechIndex(Announcer announcer) { return -(static_cast<int>(announcer) + 1); }

struct Announcement {
    std::string m_Name;
    std::string m_Announcement;  // the text, with placeholders
    Announcer m_Announcer = ANNOUNCER_PILOT;
};

struct AnnouncementSet {
    std::string m_Name;
    std::vector<Announcement> m_announcements;
    int currentAnnouncement = 0;  // not stored

    // Appends an announcement with a default text, spoken by the pilot; returns its index.
    int addAnnouncement(const std::string& name);
};

// The file's content for the sets: indented by 4, with a final line break; a
// set without announcements has no "Announcements" key.
std::string announcementsText(const std::vector<AnnouncementSet>& sets);

// Reads the sets from the file's text into `sets` (emptied first), keeping
// whatever could be read. Returns false when the text is not the file's JSON
// or any part of it could not be read; the problems are shown in message
// boxes naming `path`.
bool readAnnouncementsText(const std::string& text, const std::string& path, std::vector<AnnouncementSet>& sets);
