// Spoken replacements for procedure names and a few abbreviations, kept in Aliases.txt.
#include <cstdio>
#include <memory>

#include "ATCManager.h"
#include "common/Common.h"
#include "common/Files.h"
#include "common/LineReader.h"

namespace {
// Longest line the reader accepts from the alias file.
constexpr size_t MAX_ALIAS_LINE = 5000;
const char* const ALIAS_FILE = "Aliases.txt";
}  // namespace

void ATCManager::readAliases() {
    // Without a readable file the list keeps its entries and only the three built-in aliases below
    // are set.
    if (FILE* file = fopen(makePluginFileName(ALIAS_FILE).c_str(), "rb")) {
        m_AliasList.clear();
        LineReader reader(file, MAX_ALIAS_LINE);
        while (char* line = reader.next()) {
            std::string text = line;
            // Drops a carriage return and everything after it, so files with CRLF line endings
            // give clean aliases.
            text = text.substr(0, text.find('\r'));
            const size_t blank = text.find(' ');
            // The key runs up to the first blank and the alias is the rest; lines with no blank
            // are skipped, and emplace keeps the first entry when a key repeats.
            if (blank != std::string::npos) m_AliasList.emplace(text.substr(0, blank), text.substr(blank + 1));
        }
        fclose(file);
    }
    // Set after the file is read, so these three override whatever the file holds for the same
    // keys.
    m_AliasList["VOR_DME"] = "V O R D M E";
    m_AliasList["GPS"] = "G P S";
    m_AliasList["RNAV"] = "R NAV";
}

void ATCManager::writeAliases() const {
    std::string content;
    // Writes one "key alias" line per entry, the format readAliases splits on the first blank.
    for (const auto& [key, alias] : m_AliasList) content += key + " " + alias + "\n";
    writeFileAtomically(makePluginFileName(ALIAS_FILE), content);
}

std::string ATCManager::getAlias(const std::string& key) const {
    auto found = m_AliasList.find(key);
    return found == m_AliasList.end() ? std::string() : found->second;
}

void ATCManager::updateAlias(const std::string& key, const std::string& alias) {
    // One entry is one line: a line break would split it into a second entry.
    std::string line = alias;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    m_AliasList[key] = line;
}
