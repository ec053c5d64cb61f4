// The user's choice of clip collections, kept in ClipSelections.csv.
#include <strings.h>

#include "audio/Clips.h"
#include "common/Common.h"
#include "common/Csv.h"
#include "common/Files.h"

namespace {

// The exact words that loadClipSelections() accepts as selected.
const char* flagText(bool flag) { return flag ? "true" : "false"; }

}  // namespace

bool ClipManager::loadClipSelections() {
    const std::string path = makePluginFileName("ClipSelections.csv");
    // Without the file nothing changes, the working set is not rebuilt and the result is true.
    if (!fileExists(path)) return true;
    CsvTable table;
    const bool read = readCsvFile(path, ',', {"Type", "Collection", "Selected"}, table);  // a damaged file leaves no row
    auto& types = m_ClipsCollectionTypes.m_ClipCollections;
    for (const auto& row : table.rows) {
        auto type = types.find(row[0]);
        // Rows naming an unknown type, or below an unknown collection, are skipped.
        if (type == types.end()) continue;
        // Any text other than "true", in any case, clears the flag.
        const bool selected = strcasecmp(row[2].c_str(), "true") == 0;
        // An empty collection column marks the row of the type itself.
        if (row[1].empty()) {
            type->second.selected = selected;
            continue;
        }
        auto collection = type->second.m_ControllerSets.find(row[1]);
        if (collection != type->second.m_ControllerSets.end()) collection->second.selected = selected;
    }
    // The working set is rebuilt even when the read failed.
    buildWorkingSet();
    return read;
}

void ClipManager::saveClipSelections() {
    std::string text = "Type,Collection,Selected\n";
    for (const auto& type : m_ClipsCollectionTypes.m_ClipCollections) {
        // The type's own row is written first, with an empty collection, the form
        // loadClipSelections() reads back.
        text += type.first + ",," + flagText(type.second.selected) + "\n";
        for (const auto& collection : type.second.m_ControllerSets)
            text += type.first + "," + collection.first + "," + flagText(collection.second.selected) + "\n";
    }
    const std::string path = makePluginFileName("ClipSelections.csv");
    // A failed write is only logged.
    if (!writeFileAtomically(path, text)) sLogMsg("ERROR: unable to create %s", path.c_str());
}
