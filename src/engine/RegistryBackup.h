// RegistryBackup.h — the whole registry in one ZIP archive: the seven root keys exported to .reg
// files in a folder and archived with every other .reg file below it, and the restore that
// extracts such an archive into a work area and imports the seven root-key files alone.
#pragma once
#include <string>
#include <vector>

#include "win/WinError.h"

namespace quelmar {

// A registry backup or restore that could not run: the file or folder concerned and why.
class RegistryBackupError : public QuelmarError {
public:
    RegistryBackupError(std::string file, std::string reason);
    const std::string& File() const { return file_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string file_;
    std::string reason_;
};

struct RegistryBackupResult {
    std::string Archive;                 // the archive written
    std::vector<std::string> Failures;   // root keys that could not be exported: "<root>: <reason>"
};

// Creates `folder` (with its parents) when missing, exports the root keys into it, writes the
// archive "Registry Backup created on <date and time>.zip" (made safe) of every .reg file below
// it, and deletes the root-key files again, whatever happened. A root key that cannot be exported
// is archived as its header line and listed; HKEY_PERFORMANCE_DATA and HKEY_DYN_DATA are not
// stored keys on the NT family and are never listed. Throws RegistryBackupError when the folder
// cannot be made or the archive cannot be written (no archive is left then; an earlier one of the
// same name stays).
RegistryBackupResult BackupWholeRegistry(const std::string& folder);

// Empties the work area, extracts the archive into its "Temp" folder, imports the root-key files
// found there in the order of the backup and deletes the work area again, whatever happened.
// Other files of the archive are extracted but never imported. Returns the root-key files whose
// import failed: "<root>: <reason>". Throws RegistryBackupError when the work area cannot be
// made, the archive cannot be read or extracted (no key is changed then), or it holds none of
// the root-key files.
std::vector<std::string> RestoreWholeRegistry(const std::string& archive, const std::string& workArea);

}  // namespace quelmar
