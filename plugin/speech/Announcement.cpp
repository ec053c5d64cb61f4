// Announcement sets, their file, and the voice manager's announcement members.
#include "Announcement.h"

#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "VoiceManager.h"
#include "common/Common.h"
#include "common/Files.h"
#include "panels/MsgBox.h"

using nlohmann::json;

namespace {

// readAnnouncements and saveAnnouncements both resolve this name through makePluginFileName, so
// they read and write the same file.
const char* const ANNOUNCEMENTS_FILE = "Announcements.json";
const char* const DEFAULT_TEXT = "This is the announcement";

// Joins with line breaks and never starts with one: appending b to a gives a, a line break and b;
// appending b to an empty string gives just b.
void appendError(std::string& errors, const std::string& error) {
    if (!errors.empty()) errors += "\n";
    errors += error;
}

// Fills `announcement` field by field, so that a failure keeps what came before.
void readAnnouncement(const json& j, Announcement& announcement) {
    // at and get throw on a missing key or a wrong type. readSet catches this per announcement,
    // and the fields assigned before the throw stay.
    announcement.m_Name = j.at("Name").get<std::string>();
    announcement.m_Announcement = j.at("Announcement").get<std::string>();
    const int announcer = j.at("Announcer").get<int>();
    // Only 0 to 2, the three Announcer values, are accepted. A value of 3 or -1 throws, and the
    // announcement keeps its name and text with the default pilot announcer.
    if (announcer < ANNOUNCER_PILOT || announcer > ANNOUNCER_PILOT_FLIGHT_ATTENDENT)
        throw std::out_of_range("announcer " + std::to_string(announcer) + " is not 0, 1 or 2");
    announcement.m_Announcer = static_cast<Announcer>(announcer);
}

// Reads one set into `set`; returns the texts of the announcements that could not be read.
std::string readSet(const json& j, AnnouncementSet& set, bool& failed) {
    std::string errors;
    try {
        // A set without a string Name stops that whole set. The outer catch sets failed, and the
        // set stays in the list with an empty name and no announcements.
        set.m_Name = j.at("Name").get<std::string>();
        auto announcements = j.find("Announcements");
        // A missing or non-array Announcements key is not an error; the set stays empty, matching
        // how announcementsText writes such sets.
        if (announcements == j.end() || !announcements->is_array()) return errors;
        for (const json& element : *announcements) {
            // The entry is added before it is read, so a failed announcement keeps its place with
            // whatever fields were read before the failure.
            set.m_announcements.emplace_back();
            try {
                readAnnouncement(element, set.m_announcements.back());
            } catch (const std::exception&) {
                // The same line is added for each failed announcement, so three bad entries give
                // three lines.
                appendError(errors, "[ERROR] Unexpected error while reading announcements");
            }
        }
    } catch (const std::exception& e) {
        sMsgBox("ERROR", "Unexpected error reading announcements: %s: ", e.what());
        failed = true;
    }
    // A set's errors are shown here and also returned, so readAnnouncementsText shows them again
    // in its summary for the whole file.
    if (!errors.empty()) sMsgBox("ERROR", "Unexpected error reading announcements %s: %s", set.m_Name.c_str(),
                                 errors.c_str());
    return errors;
}

}  // namespace

// Any value other than the copilot and flight attendant cases reads as Pilot, ANNOUNCER_PILOT
// included.
const char* announcerName(Announcer announcer) {
    switch (announcer) {
        case ANNOUNCER_PILOT_COPILOT: return "Copilot";
        case ANNOUNCER_PILOT_FLIGHT_ATTENDENT: return "Flight Attendant";
        default: return "Pilot";
    }
}

// The index is taken after the push: an empty set returns 0, and a set that held two announcements
// returns 2.
int AnnouncementSet::addAnnouncement(const std::string& name) {
    m_announcements.push_back({name, DEFAULT_TEXT, ANNOUNCER_PILOT});
    return static_cast<int>(m_announcements.size()) - 1;
}

std::string announcementsText(const std::vector<AnnouncementSet>& sets) {
    json array = json::array();
    for (const AnnouncementSet& set : sets) {
        // nlohmann::json's default object sorts its keys, so each announcement is written as
        // Announcement, Announcer, Name, whatever order it is built in.
        json object = {{"Name", set.m_Name}};
        if (!set.m_announcements.empty()) {
            json announcements = json::array();
            for (const Announcement& announcement : set.m_announcements)
                announcements.push_back({{"Name", announcement.m_Name},
                                         {"Announcement", announcement.m_Announcement},
                                         {"Announcer", static_cast<int>(announcement.m_Announcer)}});
            object["Announcements"] = std::move(announcements);
        }
        array.push_back(std::move(object));
    }
    json root = {{"Announcement Sets", std::move(array)}};
    // The text is indented by four spaces and keeps non-ASCII as UTF-8. Invalid UTF-8 in a name or
    // text is replaced instead of making dump throw.
    return root.dump(4, ' ', false, json::error_handler_t::replace) + "\n";
}

bool readAnnouncementsText(const std::string& text, const std::string& path, std::vector<AnnouncementSet>& sets) {
    json root;
    try {
        // A parse failure returns before sets.clear, so the caller's vector is left as it was.
        root = json::parse(text);
    } catch (const json::exception& e) {
        sMsgBox("ERROR", "Unexpected error reading %s: %s", path.c_str(), e.what());
        return false;
    }
    if (!root.is_object()) {
        sMsgBox("ERROR", "Unexpected error reading %s: %s", path.c_str(), "the file does not hold a JSON object");
        return false;
    }
    // From here sets is rebuilt. A valid object without an Announcement Sets array counts as a
    // complete file with no sets.
    sets.clear();
    auto array = root.find("Announcement Sets");
    if (array == root.end() || !array->is_array()) return true;
    std::string errors;
    bool failed = false;
    // Each set is appended before it is read, so a set that fails keeps its place and whatever was
    // read of it.
    for (const json& element : *array) {
        sets.emplace_back();
        const std::string setErrors = readSet(element, sets.back(), failed);
        if (!setErrors.empty()) appendError(errors, setErrors);
    }
    // With no per-announcement errors, the result still reports a set whose Name could not be
    // read; readSet has already shown that failure.
    if (errors.empty()) return !failed;
    sMsgBox("ERROR", "Unexpected error reading %s: %s", path.c_str(), errors.c_str());
    return false;
}

// ---- the voice manager's announcements -----------------------------------------

void VoiceManager::readAnnouncements() {
    // A missing file is not an error and leaves the sets in memory untouched.
    const std::string path = makePluginFileName(ANNOUNCEMENTS_FILE);
    if (!fileExists(path)) return;
    std::string text;
    if (!readTextFile(path, text)) {
        sMsgBox("ERROR", "Unexpected error reading %s: %s", path.c_str(), "the file cannot be opened");
        // Never written over: the next save would lose what the user has there.
        keepFileAside(path, false);
        return;
    }
    std::vector<AnnouncementSet> sets;
    // The text is parsed before the lock is taken, so other threads wait only for the swap.
    const bool complete = readAnnouncementsText(text, path, sets);
    {
        Lock lock(m_Lock);
        // A file that could not be parsed yields no sets and keeps those in memory. A file read in
        // part still replaces them with what was read, and a valid file with no sets empties them.
        if (complete || !sets.empty()) m_AnnouncementSets = std::move(sets);
        // The selection returns to the first set whether or not the sets were replaced.
        currentAnnouncementSet = 0;
    }
    // An incomplete read is passed to keepFileAside just like an unopenable file, before any later
    // save writes only what was read.
    if (!complete) keepFileAside(path, false);
}

bool VoiceManager::saveAnnouncements() {
    const std::string path = makePluginFileName(ANNOUNCEMENTS_FILE);
    std::string text;
    {
        Lock lock(m_Lock);
        // Only the text is built under the lock; the file is written or removed after the lock is
        // released.
        if (!m_AnnouncementSets.empty()) text = announcementsText(m_AnnouncementSets);
    }
    // No sets means no file: an existing file is removed, and a missing one counts as success.
    if (text.empty()) {
        if (fileExists(path) && std::remove(path.c_str()) != 0) {
            sLogMsg("ERROR: Unable to remove %s", path.c_str());
            return false;
        }
        return true;
    }
    if (writeFileAtomically(path, text)) return true;
    sLogMsg("ERROR: Unable to write %s", path.c_str());
    return false;
}

// A new set starts with one default announcement. The current set selection is not changed.
int VoiceManager::addAnnouncementSet(const std::string& name) {
    Lock lock(m_Lock);
    AnnouncementSet set;
    set.m_Name = name;
    set.addAnnouncement("New Announcement");
    m_AnnouncementSets.push_back(std::move(set));
    return static_cast<int>(m_AnnouncementSets.size()) - 1;
}

// The announcement is copied under the lock and spoken after the lock is released, so addSpeech is
// never called here with m_Lock held.
void VoiceManager::queueAnnouncement(int index) {
    Announcement announcement;
    bool found = false;
    {
        Lock lock(m_Lock);
        if (currentAnnouncementSet >= 0 && currentAnnouncementSet < static_cast<int>(m_AnnouncementSets.size())) {
            const auto& announcements = m_AnnouncementSets[static_cast<size_t>(currentAnnouncementSet)].m_announcements;
            // An index outside the current set, or no valid current set, shows a message box
            // instead of speaking.
            found = index >= 0 && index < static_cast<int>(announcements.size());
            if (found) announcement = announcements[static_cast<size_t>(index)];
        }
    }
    if (!found) {
        msgBox("Quillon ERROR", "The announcement has not been created yet.");
        return;
    }
    // The announcer becomes a negative speech index: the copilot, value 1, gives -2.
    addSpeech(announcement.m_Announcement, announcerSpeechIndex(announcement.m_Announcer), 0, true);
}

// For an empty set, getCurrentAnnouncement returns 0, which queueAnnouncement then rejects with
// its message box.
void VoiceManager::queueSelectedAnnouncement() { queueAnnouncement(getCurrentAnnouncement()); }

void VoiceManager::playCurrentAnnouncement() { queueSelectedAnnouncement(); }

int VoiceManager::countAnnouncementSets() const {
    Lock lock(m_Lock);
    return static_cast<int>(m_AnnouncementSets.size());
}

int VoiceManager::getCurrentAnnouncementSet() const {
    Lock lock(m_Lock);
    return currentAnnouncementSet;
}

bool VoiceManager::selectAnnouncementSet(int index) {
    Lock lock(m_Lock);
    if (index < 0 || index >= static_cast<int>(m_AnnouncementSets.size())) return false;
    currentAnnouncementSet = index;
    return true;
}

// Takes no lock itself. Each caller shown holds m_Lock while it uses the pointer, which is valid
// only until m_AnnouncementSets changes.
const AnnouncementSet* VoiceManager::currentAnnouncements() const {
    if (currentAnnouncementSet < 0 || currentAnnouncementSet >= static_cast<int>(m_AnnouncementSets.size()))
        return nullptr;
    return &m_AnnouncementSets[static_cast<size_t>(currentAnnouncementSet)];
}

int VoiceManager::getCurrentAnnouncement() const {
    Lock lock(m_Lock);
    const AnnouncementSet* set = currentAnnouncements();
    return set && !set->m_announcements.empty() ? set->currentAnnouncement : 0;
}

bool VoiceManager::selectAnnouncement(int index) {
    Lock lock(m_Lock);
    const AnnouncementSet* set = currentAnnouncements();
    if (!set || index < 0 || index >= static_cast<int>(set->m_announcements.size())) return false;
    // Written through the vector because currentAnnouncements returns only a const pointer.
    m_AnnouncementSets[static_cast<size_t>(currentAnnouncementSet)].currentAnnouncement = index;
    return true;
}

std::string VoiceManager::getAnnouncementSetName() const {
    Lock lock(m_Lock);
    const AnnouncementSet* set = currentAnnouncements();
    return set ? set->m_Name : std::string();
}

std::string VoiceManager::getAnnouncementName() const {
    Lock lock(m_Lock);
    const AnnouncementSet* set = currentAnnouncements();
    // currentAnnouncement is range-checked here, so an index beyond the set's announcements gives
    // an empty name and not a read outside the vector.
    if (!set || set->currentAnnouncement < 0 || set->currentAnnouncement >= static_cast<int>(set->m_announcements.size()))
        return std::string();
    return set->m_announcements[static_cast<size_t>(set->currentAnnouncement)].m_Name;
}
