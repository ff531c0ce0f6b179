// Portable: no Windows headers; built natively for tests and fuzzing.
#include "app/cli/BackupListing.h"

#include <cstdio>

#include "backup/BackupIndexText.h"
#include "base/JsonWriter.h"

namespace quelmar {

std::optional<std::string> BackupDateIso(const std::string& indexTime) {
    double time = 0;
    DateTimeParts p;
    // The text is parsed to a number first and then split into parts; the || stops at the first
    // failure, so parts that were not filled in are never formatted.
    if (!ParseBackupTime(indexTime, time) || !DateTimeToParts(time, p)) return std::nullopt;
    // A four-digit year gives 19 characters and the terminator; snprintf would cut a longer text
    // at the buffer's end.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                  p.Second);
    return std::string(text);
}

std::string BackupsJson(const std::vector<ListedBackup>& backups) {
    JsonWriter json;
    // Opened before the loop, so no backups still give a whole document with an empty "backups"
    // array.
    json.BeginObject().Key("backups").BeginArray();
    for (const ListedBackup& b : backups) {
        json.BeginObject();
        json.Key("name").String(b.Name);
        json.Key("date").StringOrNull(b.Date);
        json.Key("folder").String(b.Folder);
        json.EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}

std::string BackupsText(const std::vector<ListedBackup>& backups) {
    std::string text;
    for (const ListedBackup& b : backups) {
        // Puts the blank line between blocks only: none before the first or after the last, and no
        // backups give an empty text.
        if (!text.empty()) text += "\n";
        text += b.Name + "\n";
        text += "  Date:   " + (b.Date ? *b.Date : std::string("N/A")) + "\n";
        text += "  Folder: " + b.Folder + "\n";
    }
    return text;
}

}  // namespace quelmar
