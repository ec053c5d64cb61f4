// "ttsSettings.json": the usage date, the services' objects and the voice sets.
#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>

#include "VoiceManager.h"
#include "common/Common.h"
#include "common/Files.h"
#include "panels/MsgBox.h"

using nlohmann::json;

namespace {

const char* const SETTINGS_FILE = "ttsSettings.json";

void showReadError(const std::string& path, const std::string& description) {
    sMsgBox("ERROR", "Unexpected error reading %s: %s", path.c_str(), description.c_str());
}

void appendError(std::string& errors, const std::string& error) {
    // An empty error, from an object that was read whole, adds nothing; otherwise errors are
    // joined with newlines.
    if (error.empty()) return;
    if (!errors.empty()) errors += "\n";
    errors += error;
}

VoiceSelection readSelection(const json& j) {
    VoiceSelection selection;
    // at and get throw for a missing key or a wrong type; readVoiceSet catches that and drops only
    // this selection.
    selection.m_Atc = j.at("Use as ATC").get<bool>();
    // Files of older versions have no traffic pilots.
    auto trafficPilot = j.find("Use as Traffic Pilot");
    if (trafficPilot != j.end() && trafficPilot->is_boolean()) selection.m_TrafficPilot = trafficPilot->get<bool>();
    const int role = j.at("Crew Role").get<int>();
    // A role number outside CREW_NONE to CREW_FLIGHT_ATTENDENT is rejected rather than cast to an
    // unknown enum value.
    if (role < CREW_NONE || role > CREW_FLIGHT_ATTENDENT) throw std::out_of_range("crew role");
    selection.m_crewRole = static_cast<CrewRole>(role);
    selection.key = j.at("Key").get<std::string>();
    return selection;
}

// What could be read of one set; the errors are appended.
VoiceSet readVoiceSet(const json& j, std::string& errors) {
    VoiceSet set;
    try {
        set.name = j.at("Name").get<std::string>();
        auto selections = j.find("Selections");
        if (selections == j.end()) return set;  // written so when no voice has a role
        if (!selections->is_array()) throw std::invalid_argument("selections");
        for (const json& element : *selections) {
            try {
                VoiceSelection selection = readSelection(element);
                // With duplicate keys, the last selection read wins.
                set.voiceSelections[selection.key] = selection;
            } catch (const std::exception&) {
                appendError(errors, "[ERROR] Unexpected error while reading voice selection");
            }
        }
    } catch (const std::exception&) {
        // A set whose name cannot be read is still returned, empty, so later sets keep their
        // positions.
        appendError(errors, "[ERROR] Unexpected error while reading voice set");
    }
    return set;
}

json voiceSetToJson(const VoiceSet& set) {
    json j = {{"Name", set.name}};
    json selections = json::array();
    for (const auto& entry : set.voiceSelections) {
        const VoiceSelection& selection = entry.second;
        // Voices with no role are left out; a missing entry reads back as no role.
        if (!selection.m_Atc && !selection.m_TrafficPilot && selection.m_crewRole == CREW_NONE) continue;
        selections.push_back({{"Use as ATC", selection.m_Atc},
                              {"Use as Traffic Pilot", selection.m_TrafficPilot},
                              {"Crew Role", static_cast<int>(selection.m_crewRole)},
                              {"Key", selection.key}});
    }
    if (!selections.empty()) j["Selections"] = std::move(selections);
    return j;
}

}  // namespace

void VoiceManager::readSettings() {
    // The counters start afresh with today's date, and the file may then replace the date and,
    // through the services' objects, the counters.
    resetUsageData();
    readAnnouncements();
    const std::string path = makePluginFileName(SETTINGS_FILE);
    // Without a file, the defaults stay as they are.
    if (!fileExists(path)) return;
    std::string text;
    if (!readTextFile(path, text)) {
        showReadError(path, "the file cannot be opened");
        return;
    }
    // Only a file with errors is kept aside; whatever could be read has already been applied.
    if (!readSettingsText(text, path)) keepFileAside(path, true);
}

bool VoiceManager::readSettingsText(const std::string& text, const std::string& path) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        showReadError(path, e.what());
        return false;
    }
    if (!root.is_object()) {
        showReadError(path, "the file does not hold a JSON object");
        return false;
    }
    std::string errors;
    auto date = root.find("Usage Date");
    if (date != root.end() && date->is_string()) {
        Lock lock(m_Lock);
        usageDate = date->get<std::string>();
    }
    auto stored = root.find("Services");
    if (stored != root.end() && stored->is_array()) {
        for (json& element : *stored) {
            // find on a non-object would not be valid, so such elements use end() and are skipped,
            // as are objects without a string "Name".
            auto name = element.is_object() ? element.find("Name") : element.end();
            if (name == element.end() || !name->is_string()) continue;
            // Every service whose name matches reads the object; an unknown name is ignored.
            for (const auto& service : services)
                if (service->getServiceName() == name->get<std::string>()) appendError(errors, service->fromJson(element));
        }
    }
    // Files of older versions have no such key: the radio voice is on.
    auto radio = root.find("Radio Voice");
    if (radio != root.end() && radio->is_boolean())
        radioVoice = radio->get<bool>();
    else if (radio != root.end())
        sLogMsg("%s: \"Radio Voice\" is not true or false; the radio voice stays on", path.c_str());
    auto sets = root.find("Voice Sets");
    if (sets != root.end() && sets->is_array()) {
        std::vector<VoiceSet> read;
        for (const json& element : *sets) read.push_back(readVoiceSet(element, errors));
        // An empty list still yields the default set, and the selection returns to set 0.
        if (read.empty()) read.push_back({"Default", {}});
        Lock lock(m_Lock);
        voiceSets = std::move(read);
        currentvoiceSet = 0;
    }
    if (errors.empty()) return true;
    showReadError(path, errors);
    return false;
}

std::string VoiceManager::settingsText() const {
    json root;
    json stored = json::array();
    // The services' objects are built outside m_Lock, which does not guard the services.
    for (const auto& service : services) stored.push_back(service->toJson());
    json sets = json::array();
    {
        Lock lock(m_Lock);
        root["Usage Date"] = usageDate;
        for (const VoiceSet& set : voiceSets) sets.push_back(voiceSetToJson(set));
    }
    root["Services"] = std::move(stored);
    root["Radio Voice"] = radioVoice.load();
    root["Voice Sets"] = std::move(sets);
    // With the replace handler, invalid UTF-8 in names is written as replacement characters
    // instead of making dump throw.
    return root.dump(4, ' ', false, json::error_handler_t::replace) + "\n";
}

bool VoiceManager::saveSettings() {
    const std::string path = makePluginFileName(SETTINGS_FILE);
    // Announcements are saved first; their result counts only when this file is written too.
    const bool announcementsSaved = saveAnnouncements();
    // The keys are enciphered with the machine identifier, which every local
    // account can read: only the file's mode keeps them from other users.
    if (writeFileAtomically(path, settingsText(), true)) return announcementsSaved;
    sLogMsg("ERROR: Unable to write %s", path.c_str());
    return false;
}
