// InstallCheck.h — whether a program's uninstaller still exists: the entry's UninstallString,
// normalised, must name an existing file, directly, through PATH, or by its first word.
#pragma once
#include <string>

#include "inventory/FileProbe.h"
#include "win/FileAttributes.h"
#include "inventory/ProgramRecord.h"

namespace quelmar {

// True unless the entry has an UninstallString that, after normalising, is blank or names no
// existing file. Reads the entry again, so the answer reflects the registry and disk of now. A
// list rebuild passes one probe with the PATH folders read for all its entries.
bool IsCorrectlyInstalled(const ProgramRecord& record, const FileProbe& probe);
bool IsCorrectlyInstalled(const ProgramRecord& record);
// The test of an entry's UninstallString value as read (present and text).
bool UninstallCommandNamesFile(const std::string& command, const FileProbe& probe);

// The normalising of the command: %NAME% expanded, one leading backslash and surrounding quotes
// removed, trimmed, doubled backslashes made single. A network path keeps its two leading ones.
std::string NormaliseUninstallCommand(const std::string& command);

// The file tests, exposed for the tests of the rules above.
bool FileExistsUnquoted(const std::string& name, const FileProbe& probe);
bool FileOnDiskOrPath(const std::string& name, const FileProbe& probe);
bool CommandNamesFile(std::string command, const FileProbe& probe);
bool FirstWordIsFile(const std::string& command, const FileProbe& probe);

}  // namespace quelmar
