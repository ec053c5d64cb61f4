/*
 * Turns the settings record into the text of Quillon.ini and back. A table of keys pairs each
 * upper-case name with a reader that pulls its value from a word scanner and, for most keys, a
 * writer that prints it. parseSettings walks the text word by word and hands each known key to its
 * reader, clamping or replacing values outside their range. formatSettings writes the keys in
 * table order. readSettings fills the global record from the file, and saveSettings writes it back
 * unless the file existed but could not be read.
 */
#include "Settings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "Controllers.h"
#include "common/CLocale.h"
#include "common/Common.h"
#include "common/Files.h"
#include "host/XplmData.h"

// The one shared record; getSettings fills it on its first call.
Settings gSettings;

namespace {

// Set by readSettings, so getSettings reads the file only once.
bool gSettingsRead = false;
// False while Quillon.ini exists but could not be read: the file is the
// user's, and defaults must not replace it.
bool gSettingsWritable = true;

// Reads the file the way a word-by-word scanf would: a value that does not
// scan is left in place and becomes the next key candidate.
class Scanner {
public:
    // Only a reference to the text is kept, so the text must outlive the scanner. The position
    // starts at 0 and only moves forward.
    explicit Scanner(const std::string& text) : m_Text(text) {}

    // Returns false only when nothing but blanks is left, which ends the loop in parseSettings.
    bool word(std::string& out) {
        skipSpace();
        size_t start = m_Pos;
        while (m_Pos < m_Text.size() && !isWhiteSpaceChar(m_Text[m_Pos])) ++m_Pos;
        out.assign(m_Text, start, m_Pos - start);
        return !out.empty();
    }

    // Where long is wider than int, a value out of int's range is pinned to its end: 3000000000
    // becomes INT_MAX.
    bool readInt(int& out) {
        long value;
        if (!readLong(value)) return false;
        out = static_cast<int>(std::max<long>(INT_MIN, std::min<long>(INT_MAX, value)));
        return true;
    }

    // Any non-zero number is true, so "2" gives true. A word that is not a number fails and is
    // left in place.
    bool readBool(bool& out) {
        long value;
        if (!readLong(value)) return false;
        out = value != 0;
        return true;
    }

    // A whole number for `integer`, else a decimal one; never infinite nor NaN.
    bool readNumber(double& out, bool integer) {
        // Whole numbers go through strtol, so "2.5" reads as 2 and ".5" is left as the next key
        // candidate.
        if (integer) {
            long value;
            if (!readLong(value)) return false;
            out = static_cast<double>(value);
            return true;
        }
        skipSpace();
        char* end = nullptr;
        double value = parseDoubleC(m_Text.c_str() + m_Pos, &end);
        size_t used = static_cast<size_t>(end - (m_Text.c_str() + m_Pos));
        // For "inf" or "nan" the position does not move, so the word stays in place and is later
        // looked up as a key.
        if (used == 0 || !std::isfinite(value)) return false;
        m_Pos += used;
        out = value;
        return true;
    }

    // The rest of the current line, without line ends and surrounding blanks.
    std::string restOfLine(size_t maxLength) {
        // The line is cut to maxLength before it is trimmed. The position then jumps to the line
        // end, so whatever was cut off is dropped.
        size_t end = m_Text.find('\n', m_Pos);
        if (end == std::string::npos) end = m_Text.size();
        std::string rest = m_Text.substr(m_Pos, std::min(end - m_Pos, maxLength));
        m_Pos = end;
        rest.erase(std::remove(rest.begin(), rest.end(), '\r'), rest.end());
        size_t first = 0;
        while (first < rest.size() && isWhiteSpaceChar(rest[first])) ++first;
        size_t last = rest.size();
        while (last > first && isWhiteSpaceChar(rest[last - 1])) --last;
        return rest.substr(first, last - first);
    }

private:
    void skipSpace() {
        while (m_Pos < m_Text.size() && isWhiteSpaceChar(m_Text[m_Pos])) ++m_Pos;
    }

    // Base 10 only. On failure the position is unchanged, which lets a bad value be looked up as a
    // key.
    bool readLong(long& out) {
        skipSpace();
        const char* start = m_Text.c_str() + m_Pos;
        char* end = nullptr;
        errno = 0;
        long value = strtol(start, &end, 10);
        if (end == start) return false;
        m_Pos += static_cast<size_t>(end - start);
        out = value;
        return true;
    }

    const std::string& m_Text;
    size_t m_Pos = 0;
};

// Reads one value into an atomic member; false leaves the member unchanged.
template <typename T>
bool readInto(Scanner& in, AtomicValue<T>& member) {
    // T must be bool or int, because readInt takes an int reference.
    T value{};
    bool ok;
    if constexpr (std::is_same_v<T, bool>) ok = in.readBool(value);
    else ok = in.readInt(value);
    if (ok) member = value;
    return ok;
}

// Where a number is sane. Outside, a gain would be infinite or negative and a
// delay would overflow the pause: such a value is clamped as it is read, or,
// for a choice among a few (`fallback`), replaced by the default.
struct Range {
    double low;
    double high;
    bool fallback = false;
};

// CHATTER_VOLUME 1.5 with kGain is clamped to 1. TRANSMISSION_WINDOW_PTT_BEHAVIOR 7, a fallback
// range of 0 to 3, becomes the default 0. Either case is logged.
double saneValue(const char* key, double value, const Range& range, double defaultValue) {
    if (value >= range.low && value <= range.high) return value;
    const double used = range.fallback ? defaultValue : std::min(std::max(value, range.low), range.high);
    sLogMsg("Quillon.ini: %s %g is outside %g to %g, %g is used instead", key, value, range.low, range.high, used);
    return used;
}

// Reads `count` numbers, all or none: a line cut short changes nothing.
bool readSaneNumbers(Scanner& in, const char* key, double* out, size_t count, bool integer, const Range& range,
                     const double* defaults) {
    // count must not exceed 16. The values go into out only after every read has worked.
    double values[16];
    for (size_t i = 0; i < count; ++i)
        if (!in.readNumber(values[i], integer)) return false;
    for (size_t i = 0; i < count; ++i) out[i] = saneValue(key, values[i], range, defaults[i]);
    return true;
}

// The whole window line, or nothing: a line cut short keeps the default placement.
void readWindow(Scanner& in, WindowProperties& window, bool withCollapsed) {
    // File order is the floating left, top, right and bottom, then the same four for the
    // popped-out position, then translucent, poppedOut, openOnStart, alwaysOnTop and, with
    // withCollapsed, collapsed.
    int* fields[] = {&window.floatingPosition.left,  &window.floatingPosition.top,
                     &window.floatingPosition.right, &window.floatingPosition.bottom,
                     &window.poppedOutPosition.left, &window.poppedOutPosition.top,
                     &window.poppedOutPosition.right, &window.poppedOutPosition.bottom,
                     &window.translucent,            &window.poppedOut,
                     &window.openOnStart,            &window.alwaysOnTop,
                     &window.collapsed};
    const size_t count = withCollapsed ? 13 : 12;
    int values[13];
    for (size_t i = 0; i < count; ++i)
        if (!in.readInt(values[i])) return;
    for (size_t i = 0; i < count; ++i) *fields[i] = values[i];
    // Marks the placement as known only after a complete line.
    window.saved = 1;
}

// Prints the fields in the order readWindow reads them, so a written line reads back unchanged.
std::string windowText(const WindowProperties& window, bool withCollapsed) {
    std::string text = formatC("%d %d %d %d %d %d %d %d %d %d %d %d", window.floatingPosition.left,
                               window.floatingPosition.top, window.floatingPosition.right,
                               window.floatingPosition.bottom, window.poppedOutPosition.left,
                               window.poppedOutPosition.top, window.poppedOutPosition.right,
                               window.poppedOutPosition.bottom, window.translucent, window.poppedOut,
                               window.openOnStart, window.alwaysOnTop);
    if (withCollapsed) text += formatC(" %d", window.collapsed);
    return text;
}

// %f gives six decimals: 0.9 is written as "0.900000".
std::string valueText(float value) { return formatC("%f", value); }
// Matches readBool, which reads any non-zero number as true.
std::string valueText(bool value) { return value ? "1" : "0"; }
std::string valueText(int value) { return formatC("%d", value); }
std::string valueText(unsigned value) { return formatC("%u", value); }

// Asks the simulator for the ATC dataref. When it is absent, USE_X-PLANE_ATC cannot stay on.
bool hasXPlaneATC() { return XPLMFindDataRef("sim/atc/com1_active") != nullptr; }

// One key: how it is read and, unless it only carries older settings, how it is written.
struct Key {
    // Keys with a null write are read but dropped when the file is saved.
    const char* name;
    std::function<void(Scanner&, Settings&)> read;
    std::function<std::string(const Settings&)> write;
};

template <typename T>
Key plain(const char* name, AtomicValue<T> Settings::*member) {
    // No range check here: any int, or any bool from readBool, is stored as read.
    return {name, [member](Scanner& in, Settings& s) { readInto(in, s.*member); },
            [member](const Settings& s) { return valueText(static_cast<T>(s.*member)); }};
}

const Settings& defaultSettings() {
    // A default-built record, made once, that supplies the fallback values for ranged keys.
    static const Settings defaults;
    return defaults;
}

template <typename T>
Key ranged(const char* name, AtomicValue<T> Settings::*member, Range range) {
    return {name,
            [name, member, range](Scanner& in, Settings& s) {
                // For unsigned members a negative value is clamped to 0 by the range before the
                // cast, so SPEED_LIMIT -5 becomes 0 and does not wrap.
                const double defaultValue = static_cast<T>(defaultSettings().*member);
                double value;
                if (readSaneNumbers(in, name, &value, 1, std::is_integral_v<T>, range, &defaultValue))
                    s.*member = static_cast<T>(value);
            },
            [member](const Settings& s) { return valueText(static_cast<T>(s.*member)); }};
}

const Range kGain{0, 1};
// Limits both delays so that a pause counted from them cannot overflow.
const Range kDelaySeconds{0, MAX_DELAY_SECONDS};

// The keys in the order they are written.
const std::vector<Key>& keys() {
    // The writing order matters on reading back: USE_X-PLANE_ATC comes before USE_SAY_INTENTIONS,
    // so a file with both set to 1 ends with SayIntentions on and X-Plane ATC off.
    static const std::vector<Key> table = {
        ranged("CHATTER_VOLUME", &Settings::volume, kGain),
        ranged("VOICE_VOLUME", &Settings::sapiVolume, kGain),
        ranged("AUTO_HIDE_TRANSMISSION_WINDOW_DELAY", &Settings::autoHideTransmissionWindowDelay, {0, 3600}),
        ranged("LANDING_DISTANCE_LARGE_AIRPORTS", &Settings::landingClearanceLargeAirports, {0, 100}),
        ranged("LANDING_DISTANCE_SMALL_AIRPORTS", &Settings::landingClearanceSmallAirports, {0, 100}),
        ranged("LANDING_CLEARANCE_MAAD", &Settings::landingClearanceMAAD, {0, 180}),
        ranged("BACK_TAXI_LIMIT", &Settings::backTaxiLimit, {0, 20000}),
        ranged("SPEED_LIMIT", &Settings::speedLimit, {0, 1000}),
        ranged("SPEED_LIMIT_ALTITUDE", &Settings::speedLimitAltitude, {0, 60000}),
        {"TRANSMISSION_TEXT_COLOR",
         [](Scanner& in, Settings& s) {
             const float* defaults = defaultSettings().transmissionTextColor;
             // The float defaults are widened so that readSaneNumbers can use them as fallbacks.
             const double fallback[4] = {defaults[0], defaults[1], defaults[2], defaults[3]};
             double color[4];
             // All four components or none. Each one is clamped to 0 to 1.
             if (!readSaneNumbers(in, "TRANSMISSION_TEXT_COLOR", color, 4, false, kGain, fallback)) return;
             for (int i = 0; i < 4; ++i) s.transmissionTextColor[i] = static_cast<float>(color[i]);
         },
         [](const Settings& s) {
             return formatC("%f %f %f %f", s.transmissionTextColor[0], s.transmissionTextColor[1],
                            s.transmissionTextColor[2], s.transmissionTextColor[3]);
         }},
        ranged("STATIC_VOLUME", &Settings::staticVolume, kGain),
        plain("COLLECT_USEAGE_DATA", &Settings::collectUsageData),
        ranged("LINEUP_DELAY", &Settings::lineUpDelay, {0, 3600}),
        ranged("MINIMUM_DELAY", &Settings::minDelay, kDelaySeconds),
        ranged("MAXIMUM_DELAY", &Settings::maxDelay, kDelaySeconds),
        plain("PLAY_CHATTER", &Settings::playChatter),
        plain("AUTO_SELECT_REGION_AND_COUNTRY", &Settings::autoSelectRegionAndCountry),
        plain("USE_XP12_AIRSPACE", &Settings::useXP12Airspace),
        plain("USE_EU_VFR_CODE", &Settings::useEU_VFRCode),
        plain("REPORT_CLIMB_DESCEND", &Settings::reportClimbDescend),
        plain("LEVEL_CHANGE_DIRECT", &Settings::levelChangeDirect),
        plain("SHOW_ATC_ACTIONS", &Settings::showATCActions),
        plain("HIDE_EXPAND_COLLAPSE_ARROWS", &Settings::hideCollapseExpandButton),
        plain("REFRESH_FACILITIES_ON_START", &Settings::refreshFacilitesOnStart),
        plain("SHOW_PILOT_TRANSMISSION_WINDOW", &Settings::showPilotTransmissionWindow),
        plain("AUTO_HIDE_TRANSMISSION_WINDOW", &Settings::autoHideTransmissionWindow),
        plain("NO_BOARDER_ON_TRANSMISSION_WINDOW", &Settings::noBoarderOnTransmissionWindow),
        ranged("TRANSMISSION_WINDOW_PTT_BEHAVIOR", &Settings::transmitWidgetPTTBehavior, {0, 3, true}),
        plain("KEEP_TRANSMISSION_WINDOW_OPEN", &Settings::keepTransmissionWindowOpen),
        plain("DEBUG_OUTPUT", &Settings::debugOutput),
        plain("RADIO_POWER", &Settings::radioPower),
        plain("USE_AUDIO_PANEL", &Settings::useAudioPanel),
        plain("ADD_STATIC", &Settings::addStatic),
        plain("COPILOT_HANDLES_RADIOS", &Settings::copilotHandlesRadios),
        plain("USER_TALKS", &Settings::UserTalks),
        plain("CONFIRM_ALTITUDE_CHANGES_BEFORE_TRANSMISSION", &Settings::confirmAltitudeChangeBeforeTransmission),
        plain("AUTO_SELECT_RUNWAYS", &Settings::autoSelectRunways),
        plain("PRESELECT_RUNWAYS", &Settings::preselectRunways),
        plain("CONTROL_PANEL_POPPED_OUT", &Settings::controlPanelPoppedOut),
        plain("RADIO_PANEL_POPPED_OUT", &Settings::radioPanelPoppedOut),
        plain("AUTOMATIC_CONTROLLERS", &Settings::automaticControllers),
        ranged("ACTIVE_CONTROLLER", &Settings::activeController, {0, MAX_CONTROLLERS - 1, true}),
        {"USE_COM1",
         [](Scanner& in, Settings& s) {
             // Turning one COM on turns the other off. When both lines say 1, the one read later
             // wins.
             if (readInto(in, s.useCOM1) && s.useCOM1) s.useCOM2 = false;
         },
         [](const Settings& s) { return valueText(static_cast<bool>(s.useCOM1)); }},
        {"USE_COM2",
         [](Scanner& in, Settings& s) {
             if (readInto(in, s.useCOM2) && s.useCOM2) s.useCOM1 = false;
         },
         [](const Settings& s) { return valueText(static_cast<bool>(s.useCOM2)); }},
        plain("ENABLE_CENTER_OVERRIDE", &Settings::enableCenterOverride),
        plain("USE_EXTERNAL_VOICE_INTEGRATION", &Settings::useExternalVoiceIntegration),
        plain("USE_SCENERY_FREQUENCY_NAMES", &Settings::useSceneryFrequencyNames),
        plain("PAUSE_ON_ANY_ATIS", &Settings::pauseOnAnyAtis),
        plain("ENABLE_EXTERNAL_INTEGRATIONS", &Settings::enableExternalIntegrations),
        ranged("XLIFE_MS_PAUSE_PER_WORD", &Settings::xlifeMSPerWord, {0, 10000}),
        {"AUDIO_DEVICE", [](Scanner& in, Settings& s) { s.audioDevice = in.restOfLine(PATH_BUFFER_SIZE).substr(0, 199); },
         [](const Settings& s) { return s.audioDevice; }},
        {"VOICE_FILTER", [](Scanner& in, Settings& s) { s.voiceFilter = in.restOfLine(PATH_BUFFER_SIZE); },
         [](const Settings& s) { return s.voiceFilter; }},
        plain("INTERIOR_ONLY_SOUND", &Settings::interiorOnlySound),
        {"USE_X-PLANE_ATC",
         [](Scanner& in, Settings& s) {
             if (!readInto(in, s.useXPlaneATC) || !s.useXPlaneATC) return;
             // The setting is kept only if the simulator has the ATC datarefs. Otherwise it is
             // logged and turned off.
             if (!hasXPlaneATC()) {
                 logMsg("Use X-Plane ATC was enabled but this version of X-Plane does not have the new ATC voice "
                        "capabilities");
                 s.useXPlaneATC = false;
                 return;
             }
             // X-Plane ATC excludes the external integrations and SayIntentions, so both are
             // turned off.
             s.enableExternalIntegrations = false;
             s.useSayIntentions = false;
         },
         [](const Settings& s) { return valueText(static_cast<bool>(s.useXPlaneATC)); }},
        {"USE_SAY_INTENTIONS",
         [](Scanner& in, Settings& s) {
             // Turning SayIntentions on likewise turns off the external integrations and X-Plane
             // ATC.
             if (readInto(in, s.useSayIntentions) && s.useSayIntentions) {
                 s.enableExternalIntegrations = false;
                 s.useXPlaneATC = false;
             }
         },
         [](const Settings& s) { return valueText(static_cast<bool>(s.useSayIntentions)); }},
        plain("USE_TRAFFIC_GLOBAL", &Settings::useTrafficGlobal),
        plain("CLIP_VERSION", &Settings::clipVersion),
        {"COPILOT_TRIGGERS",
         [](Scanner& in, Settings& s) {
             const double fallback[5] = {0, 0, 0, 0, 0};
             double triggers[5];
             // Five whole numbers from 0 to 2. One outside that range becomes 0, and a short line
             // leaves all five unchanged.
             if (!readSaneNumbers(in, "COPILOT_TRIGGERS", triggers, 5, true, {0, 2, true}, fallback)) return;
             AtomicValue<int>* members[] = {&s.enableClearanceTrigger, &s.enablePushbackTrigger, &s.enableTaxiTrigger,
                                            &s.enableTakeoffTrigger, &s.enableClearOfRunwayTrigger};
             for (int i = 0; i < 5; ++i) *members[i] = static_cast<int>(triggers[i]);
         },
         [](const Settings& s) {
             return formatC("%d %d %d %d %d", static_cast<int>(s.enableClearanceTrigger),
                            static_cast<int>(s.enablePushbackTrigger), static_cast<int>(s.enableTaxiTrigger),
                            static_cast<int>(s.enableTakeoffTrigger), static_cast<int>(s.enableClearOfRunwayTrigger));
         }},
        {"CONTROL_PANEL_PROPERTIES", [](Scanner& in, Settings& s) { readWindow(in, s.controlPanelProperties, true); },
         [](const Settings& s) { return windowText(s.controlPanelProperties, true); }},
        {"SIMPLE_ATC_PROPERTIES", [](Scanner& in, Settings& s) { readWindow(in, s.zuruvoZEVProperties, true); },
         [](const Settings& s) { return windowText(s.zuruvoZEVProperties, true); }},
        {"PILOT_TRANSMISSION_PROPERTIES",
         [](Scanner& in, Settings& s) { readWindow(in, s.pilotTransmissionProperties, true); },
         [](const Settings& s) { return windowText(s.pilotTransmissionProperties, true); }},
        {"NEAREST_FACILITY_PANEL_PROPERTIES",
         [](Scanner& in, Settings& s) { readWindow(in, s.nearestFacilitiesPanelProperties, false); },
         [](const Settings& s) { return windowText(s.nearestFacilitiesPanelProperties, false); }},
        // Older settings, read once and handed to the speech configuration.
        {"VOICE_RSS_API_KEY", [](Scanner& in, Settings& s) { in.word(s.voiceRSSAPIKey); }, nullptr},
        {"VOICE_SELECTIONS",
         [](Scanner& in, Settings& s) { s.oldVoiceSelections = in.restOfLine(PATH_BUFFER_SIZE); }, nullptr},
    };
    return table;
}

const Key* findKey(const std::string& word) {
    // Built once from the static table, so the stored pointers stay valid for the life of the
    // program.
    static const std::map<std::string, const Key*> byName = [] {
        std::map<std::string, const Key*> map;
        for (const auto& key : keys()) map[key.name] = &key;
        return map;
    }();
    auto it = byName.find(word);
    return it == byName.end() ? nullptr : it->second;
}

// Quillon.ini sits in the plug-in folder, as makePluginFileName places it.
std::string settingsPath() { return makePluginFileName("Quillon.ini"); }

}  // namespace

void parseSettings(Settings& settings, const std::string& text) {
    Scanner in(text);
    std::string word;
    // A word that names no key is skipped, so stray text and values that could not be read are
    // passed over.
    while (in.word(word)) {
        // Key names match in any case: "play_chatter" finds PLAY_CHATTER.
        for (char& c : word) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        if (const Key* key = findKey(word)) key->read(in, settings);
    }
    // Applied after all keys, since the two delays may come in either order. Minimum 40 with
    // maximum 20, or a maximum of 0, resets them to 5 and 30.
    if (settings.maxDelay <= 0 || settings.maxDelay < settings.minDelay) {
        settings.minDelay = 5;
        settings.maxDelay = 30;
    }
}

std::string formatSettings(const Settings& settings) {
    std::string text;
    // Each line is the name, one blank and the value, ending in a newline, in table order.
    for (const auto& key : keys()) {
        if (!key.write) continue;
        text += key.name;
        text += ' ';
        text += key.write(settings);
        text += '\n';
    }
    return text;
}

void readSettings() {
    // Resets every member first, so keys missing from the file keep their defaults.
    gSettings = Settings();
    gSettingsRead = true;
    gSettingsWritable = true;
    const std::string path = settingsPath();
    std::string text;
    // Files larger than 1 MiB are not read.
    if (!readTextFile(path, text, 1u << 20)) {
        // errno is copied at once, because the save and the logging below may change it.
        const int error = errno;
        if (error == ENOENT) {
            // A missing file is created with the defaults.
            saveSettings();
            return;
        }
        // Blocks every later save, so the user's unreadable file is never overwritten.
        gSettingsWritable = false;
        sLogMsg("Unable to read %s (%s): the defaults are used and the file is left as it is", path.c_str(),
                strerror(error));
        return;
    }
    parseSettings(gSettings, text);
}

bool saveSettings() {
    const std::string path = settingsPath();
    if (!gSettingsWritable) {
        sLogMsg("%s was not saved: it could not be read at start", path.c_str());
        return false;
    }
    // Writing goes through writeFileAtomically.
    if (!writeFileAtomically(path, formatSettings(gSettings))) {
        sLogMsg("Unable to create %s", path.c_str());
        return false;
    }
    return true;
}

Settings& getSettings() {
    // The first call reads the file, and later calls return the same record.
    if (!gSettingsRead) readSettings();
    return gSettings;
}
