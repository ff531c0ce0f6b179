// InstallCheck.h — whether a program's uninstaller still exists: the entry's UninstallString,
// normalised, must name an existing file, directly, through PATH, or by its first word.
#pragma once
#include <string>

#include "inventory/ProgramRecord.h"

namespace quelmar {

// True unless the entry has an UninstallString that, after normalising, is blank or names no
// existing file. Reads the entry again, so the answer reflects the registry and disk of now.
bool IsCorrectlyInstalled(const TUninstallItemData& record);

// The normalising of the command: %NAME% expanded, one leading backslash and surrounding quotes
// removed, trimmed, doubled backslashes made single. A network path keeps its two leading ones.
std::string NormaliseUninstallCommand(const std::string& command);

// The file tests, exposed for the tests of the rules above.
bool IsExistingFile(const std::string& path);
bool FileExistsUnquoted(const std::string& name);
bool FileOnDiskOrPath(const std::string& name);
bool CommandNamesFile(std::string command);
bool FirstWordIsFile(const std::string& command);

}  // namespace quelmar
