// BackupListing.h — the program backups as the console's backups command prints them: a block of
// lines per backup for people, or one JSON document for scripts (field names documented in the
// README and kept stable).
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace quelmar {

struct ListedBackup {
    std::string Name;                   // the name the index lists it under
    std::optional<std::string> Date;    // local time, "yyyy-mm-ddThh:mm:ss"; absent when unreadable
    std::string Folder;                 // where its copies are
};

// The index's time text as an ISO 8601 local time, or nothing when it cannot be read.
std::optional<std::string> BackupDateIso(const std::string& indexTime);

std::string BackupsJson(const std::vector<ListedBackup>& backups);
std::string BackupsText(const std::vector<ListedBackup>& backups);

}  // namespace quelmar
