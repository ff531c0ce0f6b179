// AppPaths.h — the files the program keeps next to its executable.
#pragma once
#include <string>

#include "backup/BackupStore.h"
#include "win/ModulePath.h"

namespace quelmar {

std::string AppIniPath();                // "Quelmar.ini" next to the executable
std::string HelpFilePath();              // "Quelmar.chm" next to the executable
std::string DefaultBackupFolder();       // "Backups" next to the executable
std::string IgnoreFilePath();            // "Quelmar.ign" next to the executable: paths no uninstall takes
std::string RestoreWorkFolder();         // "Backups2" next to the executable, while a restore runs
BackupStore ProgramBackupStore();        // "Backups", indexed in "Quelmar.ini"

// The form-state file: a bare name, which the profile services keep in the Windows folder.
inline constexpr const char* kFormStateFile = "Sorvane.ini";

}  // namespace quelmar
