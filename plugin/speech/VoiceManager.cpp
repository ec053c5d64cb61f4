/*
 * Keeps one merged voice list for all enabled speech services, with the roles each voice plays.
 * The constructor creates the services, reads the configuration and then builds the list.
 * refreshVoices rebuilds m_Voices and the ttsVoiceToIndex map. initVoiceSelections then layers
 * default roles, the legacy letter string and the current voice set's stored roles onto the list,
 * and saveVoiceSelections writes them back into the set. Role queries and speech-index translation
 * read m_Voices under the recursive m_Lock, so locked members may call one another.
 */
#include "VoiceManager.h"

#include <algorithm>
#include <ctime>
#include <iterator>

#include "AmazonPollyManager.h"
#include "LemonFoxManager.h"
#include "LocalSpeech.h"
#include "OpenAIManager.h"
#include "Settings.h"
#include "VoiceRSS.h"
#include "common/Common.h"

namespace {

// removeVoiceManager destroys it, and the destructor saves the configuration.
std::unique_ptr<VoiceManager> gVoiceManager;

// The voice roles of the single letters that older versions stored in the settings file.
void applyLegacySelection(char letter, Voice& voice) {
    struct Roles {
        char letter;
        bool atc;
        CrewRole crewRole;
    };
    static const Roles table[] = {{'A', false, CREW_PILOT},   {'B', true, CREW_NONE},
                                  {'C', true, CREW_PILOT},    {'D', false, CREW_NONE},
                                  {'E', false, CREW_COPILOT}, {'F', true, CREW_COPILOT},
                                  {'G', false, CREW_FLIGHT_ATTENDENT}, {'H', true, CREW_FLIGHT_ATTENDENT},
                                  {'\0', false, CREW_NONE}};
    // A letter not in the table leaves the voice's roles as they already were.
    for (const Roles& roles : table) {
        if (roles.letter != letter) continue;
        voice.m_Atc = roles.atc;
        voice.m_crewRole = roles.crewRole;
        return;
    }
}

// The callers pass 0 as `none` for the pilot and -1 for the copilot and flight attendant.
int firstWithCrewRole(const std::vector<Voice>& voices, CrewRole role, int none) {
    for (size_t i = 0; i < voices.size(); ++i)
        if (voices[i].m_crewRole == role) return static_cast<int>(i);
    return none;
}

}  // namespace

VoiceManager::VoiceManager() {
    // The default set exists before readSettings, which replaces the sets only when the file holds
    // a list of them.
    voiceSets.push_back({"Default", {}});
    getTTSServices();
    // The services must exist before the configuration is read, so that each one can take its
    // object. The list is built afterwards, from the services that are enabled by then.
    readSettings();
    refreshVoices();
}

VoiceManager::~VoiceManager() {
    // The workers use the services; they are joined before anything goes.
    clearSpeechQueue();
    // Saving before the services are cleared lets settingsText still write each service's object.
    saveSettings();
    services.clear();
}

void VoiceManager::clearSpeechQueue() {
    while (!speechQueue.empty()) speechQueue.pop();
}

void VoiceManager::getTTSServices() {
    // refreshVoices must follow, since listed voices carry pointers to the services they came
    // from.
    services.clear();
    services.push_back(std::make_unique<AmazonPollyManager>());
    services.push_back(std::make_unique<VoiceRSSManager>());
    services.push_back(std::make_unique<LemonFoxManager>());
    services.push_back(std::make_unique<OpenAIManager>());
    // Last, so that the numbers of the cloud voices stay what they were.
    services.push_back(std::make_unique<LocalSpeech>());
}

std::string VoiceManager::selectionKey(const Voice& voice) {
    // A voice without a service gets a key that starts with "_".
    const std::string service = voice.pTTSEngine ? voice.pTTSEngine->getServiceName() : std::string();
    return service + "_" + voice.id + "_" + voice.m_Name;
}

void VoiceManager::refreshVoices() {
    // Each enabled service starts listing before m_Lock is taken; voices that a service lists
    // later are not in this list.
    for (const auto& service : services)
        if (service->isEnabled()) service->prepareVoices();
    Lock lock(m_Lock);
    m_Voices.clear();
    ttsVoiceToIndex.clear();
    for (const auto& service : services) {
        if (!service->isEnabled()) continue;
        // The service's own lock is held while its voices are copied, as TTSBase requires.
        std::lock_guard<std::mutex> serviceLock(service->m_Lock);
        for (const Voice& voice : service->m_Voices) {
            // The key joins the service name and the voice's position within that service. For
            // example, a service's voice 3 placed after 12 earlier voices maps "<service>_3" to
            // 12.
            ttsVoiceToIndex[service->getServiceName() + "_" + std::to_string(voice.ttsIndex)] =
                static_cast<int>(m_Voices.size());
            m_Voices.push_back(voice);
        }
    }
    // initVoiceSelections takes m_Lock again, which works because the mutex is recursive.
    initVoiceSelections();
}

VoiceSet& VoiceManager::currentSet() {
    // The returned reference always names a real set: an empty list gets a default set, and an
    // out-of-range currentvoiceSet falls back to 0.
    if (voiceSets.empty()) voiceSets.push_back({"Default", {}});
    if (currentvoiceSet < 0 || currentvoiceSet >= static_cast<int>(voiceSets.size())) currentvoiceSet = 0;
    return voiceSets[static_cast<size_t>(currentvoiceSet)];
}

void VoiceManager::initVoiceSelections() {
    Lock lock(m_Lock);
    // The last controller voice is forgotten, so getAtcVoiceIndex starts again from voice 0 when
    // that voice is a controller.
    lastAtcVoiceIndex = 0;
    lastAtcFreq = 0;
    const VoiceSet& set = currentSet();
    const std::string& legacy = gSettings.oldVoiceSelections;
    // A fresh install that speaks only with local voices gives them distinct
    // roles; one with a cloud service keeps that service's voice 0 in every role.
    bool onlyLocal = set.voiceSelections.empty() && legacy.empty();
    // dynamic_cast gives null for a voice of any other service, or for one without a service, so a
    // single cloud voice turns onlyLocal off.
    for (const Voice& voice : m_Voices) onlyLocal = onlyLocal && dynamic_cast<const LocalSpeech*>(voice.pTTSEngine);
    for (size_t i = 0; i < m_Voices.size(); ++i) {
        Voice& voice = m_Voices[i];
        // Roles are layered, each layer overriding the one before: the defaults, then the legacy
        // letter (for set 0 only), then the set's stored roles.
        const VoiceSelection roles = onlyLocal ? LocalSpeech::defaultRoles(voice) : VoiceSelection();
        voice.m_Atc = roles.m_Atc;
        voice.m_TrafficPilot = roles.m_TrafficPilot;
        voice.m_crewRole = roles.m_crewRole;
        if (currentvoiceSet == 0 && i < legacy.size()) applyLegacySelection(legacy[i], voice);
        auto stored = set.voiceSelections.find(selectionKey(voice));
        if (stored != set.voiceSelections.end()) {
            voice.m_Atc = stored->second.m_Atc;
            voice.m_TrafficPilot = stored->second.m_TrafficPilot;
            voice.m_crewRole = stored->second.m_crewRole;
        }
    }
    // The legacy string is applied once; after this, roles live only in the voice sets.
    gSettings.oldVoiceSelections.clear();
    // The roles may well belong to voices still being listed: no voice takes
    // them over for good meanwhile.
    bool pending = false;
    for (const auto& service : services) pending = pending || (service->isEnabled() && service->voicesPending());
    // Voice 0 takes any role that no voice has. For example, if the only role is copilot on voice
    // 2, voice 0 becomes pilot, controller and traffic pilot.
    if (!m_Voices.empty() && !pending) {
        bool pilot = false, atc = false, trafficPilot = false;
        for (const Voice& voice : m_Voices) {
            pilot = pilot || voice.m_crewRole == CREW_PILOT;
            atc = atc || voice.m_Atc;
            trafficPilot = trafficPilot || voice.m_TrafficPilot;
        }
        if (!pilot) m_Voices[0].m_crewRole = CREW_PILOT;
        if (!atc) m_Voices[0].m_Atc = true;
        if (!trafficPilot) m_Voices[0].m_TrafficPilot = true;
    }
    // Writes back the roles just derived, so the set holds an entry for every listed voice of an
    // enabled service.
    saveVoiceSelections();
}

void VoiceManager::saveVoiceSelections() {
    Lock lock(m_Lock);
    VoiceSet& set = currentSet();
    // An enabled service that lists no voice yet (or could not list them this
    // time) keeps its voices' roles.
    std::vector<std::string> unlisted;
    for (const auto& service : services) {
        if (!service->isEnabled()) continue;
        std::lock_guard<std::mutex> serviceLock(service->m_Lock);
        // The prefix "<service>_" matches the start of the selection keys of all of that service's
        // voices.
        if (service->m_Voices.empty()) unlisted.push_back(service->getServiceName() + "_");
    }
    // Entries of disabled services, and of voices that a listing service no longer offers, are
    // dropped here. Every listed voice is then rewritten below.
    for (auto entry = set.voiceSelections.begin(); entry != set.voiceSelections.end();) {
        const bool keep = std::any_of(unlisted.begin(), unlisted.end(),
                                      [&entry](const std::string& prefix) { return entry->first.rfind(prefix, 0) == 0; });
        entry = keep ? std::next(entry) : set.voiceSelections.erase(entry);
    }
    for (const Voice& voice : m_Voices) {
        if (!voice.pTTSEngine || !voice.pTTSEngine->isEnabled()) continue;
        const std::string key = selectionKey(voice);
        set.voiceSelections[key] = {key, voice.m_Atc, voice.m_TrafficPilot, voice.m_crewRole};
    }
    // Refreshes the cached controller count, which bounds speechIndextoVoiceIndex.
    countAtcVoices(true);
}

void VoiceManager::resetSelections() {
    Lock lock(m_Lock);
    for (size_t i = 0; i < m_Voices.size(); ++i) {
        m_Voices[i].m_Atc = i == 0;
        m_Voices[i].m_TrafficPilot = i == 0;
        m_Voices[i].m_crewRole = i == 0 ? CREW_PILOT : CREW_NONE;
    }
    saveVoiceSelections();
}

int VoiceManager::countAtcVoices(bool refresh) {
    Lock lock(m_Lock);
    if (refresh) {
        atcVoiceCount = 0;
        for (const Voice& voice : m_Voices) atcVoiceCount += voice.m_Atc ? 1 : 0;
    }
    return atcVoiceCount;
}

void VoiceManager::updateVoice(const Voice& voice, bool remove) {
    Lock lock(m_Lock);
    const std::string name = voice.pTTSEngine ? voice.pTTSEngine->getServiceName() : std::string();
    // Looks the voice up by the same "<service>_<ttsIndex>" key that refreshVoices builds.
    auto found = ttsVoiceToIndex.find(name + "_" + std::to_string(voice.ttsIndex));
    const bool listed = found != ttsVoiceToIndex.end() && found->second >= 0 &&
                        found->second < static_cast<int>(m_Voices.size());
    if (listed && remove) {
        // The caller rebuilds the list, and with it the map, afterwards.
        m_Voices.erase(m_Voices.begin() + found->second);
    } else if (listed) {
        m_Voices[static_cast<size_t>(found->second)].m_Name = voice.m_Name;
        m_Voices[static_cast<size_t>(found->second)].instructions = voice.instructions;
    } else if (!remove) {
        ttsVoiceToIndex[name + "_" + std::to_string(voice.ttsIndex)] = static_cast<int>(m_Voices.size());
        m_Voices.push_back(voice);
    }
}

int VoiceManager::findVoiceIndex(const TTSBase* service, int ttsIndex) const {
    Lock lock(m_Lock);
    for (size_t i = 0; i < m_Voices.size(); ++i)
        if (m_Voices[i].pTTSEngine == service && m_Voices[i].ttsIndex == ttsIndex) return static_cast<int>(i);
    return -1;
}

int VoiceManager::countEnabledServices() const {
    int count = 0;
    for (const auto& service : services) count += service->isEnabled() ? 1 : 0;
    return count;
}

int VoiceManager::getPilotVoiceIndex() const {
    Lock lock(m_Lock);
    return firstWithCrewRole(m_Voices, CREW_PILOT, 0);
}

int VoiceManager::getCoPilotVoiceIndex() const {
    Lock lock(m_Lock);
    return firstWithCrewRole(m_Voices, CREW_COPILOT, -1);
}

int VoiceManager::getFlightAttendantVoiceIndex() const {
    Lock lock(m_Lock);
    return firstWithCrewRole(m_Voices, CREW_FLIGHT_ATTENDENT, -1);
}

int VoiceManager::getAtcVoiceIndex(bool next) {
    Lock lock(m_Lock);
    const int count = static_cast<int>(m_Voices.size());
    // Without `next`, the previous controller voice is kept while it is still in range and still a
    // controller.
    if (!next && lastAtcVoiceIndex >= 0 && lastAtcVoiceIndex < count &&
        m_Voices[static_cast<size_t>(lastAtcVoiceIndex)].m_Atc)
        return lastAtcVoiceIndex;
    // With one voice or none, 0 is returned, even when voice 0 is not a controller.
    if (count <= 1) {
        lastAtcVoiceIndex = 0;
        return 0;
    }
    std::vector<int> atc;
    for (int i = 0; i < count; ++i)
        if (m_Voices[static_cast<size_t>(i)].m_Atc) atc.push_back(i);
    int choice = 0;
    // A single controller is always chosen and two controllers alternate; with more, one is drawn
    // at random and may repeat the last. With none, choice stays 0.
    if (atc.size() == 1)
        choice = atc[0];
    else if (atc.size() == 2)
        choice = atc[0] == lastAtcVoiceIndex ? atc[1] : atc[0];
    else if (atc.size() > 2)
        choice = atc[static_cast<size_t>(getUniformRandomNumber(0, static_cast<int>(atc.size()) - 1))];
    lastAtcVoiceIndex = choice;
    if (gSettings.debugOutput)
        sLogMsg("Now using ATC Voice: %s", m_Voices[static_cast<size_t>(choice)].m_Name.c_str());
    return choice;
}

int VoiceManager::speechIndextoVoiceIndex(int speechIndex) const {
    Lock lock(m_Lock);
    switch (speechIndex) {
        case SPEECH_INDEX_PILOT: return getPilotVoiceIndex();
        case SPEECH_INDEX_COPILOT: return getCoPilotVoiceIndex();
        case SPEECH_INDEX_FLIGHT_ATTENDANT: return getFlightAttendantVoiceIndex();
        default: break;
    }
    // Any other index counts controller voices from 0 in list order, bounded by the cached
    // atcVoiceCount. For example, with controllers at voices 1, 4 and 6, speech index 2 gives 6.
    // Negative indexes other than the crew ones give -1.
    if (speechIndex < 0 || speechIndex >= atcVoiceCount) return -1;
    int seen = 0;
    for (size_t i = 0; i < m_Voices.size(); ++i) {
        if (!m_Voices[i].m_Atc) continue;
        if (seen++ == speechIndex) return static_cast<int>(i);
    }
    return -1;
}

std::string VoiceManager::getTTSVoiceDescription(int speechIndex) const {
    Lock lock(m_Lock);
    // These texts are shown in place of a voice name, so they are returned rather than thrown.
    if (m_Voices.empty()) return "ERROR: There are no Text To Speech voices available";
    const int index = speechIndextoVoiceIndex(speechIndex);
    if (index < 0 || index >= static_cast<int>(m_Voices.size())) return "ERROR: Voice is not available";
    return m_Voices[static_cast<size_t>(index)].m_Name;
}

int VoiceManager::addVoiceSet(const std::string& name) {
    Lock lock(m_Lock);
    voiceSets.push_back({name, {}});
    return static_cast<int>(voiceSets.size()) - 1;
}

const char** VoiceManager::getVoiceSetNames(int& count) {
    Lock lock(m_Lock);
    // Called for its effect: it guarantees at least one set, so the array is never empty.
    currentSet();
    count = static_cast<int>(voiceSets.size());
    const char** names = new const char*[voiceSets.size()];
    // The pointers stay valid only while the sets and their names are unchanged.
    for (size_t i = 0; i < voiceSets.size(); ++i) names[i] = voiceSets[i].name.c_str();
    return names;
}

std::string VoiceManager::getVoiceSetName() {
    Lock lock(m_Lock);
    return currentSet().name;
}

bool VoiceManager::selectVoiceSet(int index) {
    Lock lock(m_Lock);
    if (index < 0 || index >= static_cast<int>(voiceSets.size())) return false;
    currentvoiceSet = index;
    // Applies the newly selected set's roles to the current list and saves them back into it.
    initVoiceSelections();
    return true;
}

void VoiceManager::resetUsageData() {
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char date[32];
    // Records the local day as year-month-day.
    strftime(date, sizeof date, "%Y-%m-%d", &local);
    {
        Lock lock(m_Lock);
        usageDate = date;
    }
    for (const auto& service : services) {
        // The counters are atomic, so they are reset without m_Lock.
        service->totalCharacters = 0;
        service->totalApiCalls = 0;
    }
}

std::string VoiceManager::getUsageData() const {
    unsigned long long characters = 0, calls = 0;
    for (const auto& service : services) {
        // Summed in 64-bit totals, so adding several 32-bit counters cannot overflow.
        characters += service->totalCharacters;
        calls += service->totalApiCalls;
    }
    return "Total Characters : " + formatWithCommasManual(characters) +
           " Total API Calls : " + formatWithCommasManual(calls);
}

VoiceManager* getVoiceManager() {
    // Created on the first call; later calls return the same object until removeVoiceManager.
    if (!gVoiceManager) gVoiceManager = std::make_unique<VoiceManager>();
    return gVoiceManager.get();
}

void removeVoiceManager() { gVoiceManager.reset(); }
