// FolderUninstallRules.h — the text rules of the folder uninstall (`Quelmar.exe <folder>`): the
// names it shows and stores, which Uninstall entry belongs to the folder, and the search terms
// and roots that entry adds to the folder's own.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

#include "base/StringList.h"
#include "engine/SearchTerms.h"

namespace quelmar {

// The folder's last component: the text after its last backslash or colon, "" when the folder
// ends with a backslash.
std::string FolderNameTerm(std::string_view folder);

std::string FolderRestorePointLabel(std::string_view folderName);   // Quelpurge "N"
std::string FolderBackupName(std::string_view folderName);          // Quelpurge of "N"
std::string FolderUninstallerDetail(std::string_view folder);

// Whether an Uninstall entry belongs to the folder: its InstallLocation (without a final
// backslash) is the folder, or its uninstall command names a file inside the folder. ASCII letter
// case, one pair of quotes around the program and a final backslash on the folder do not matter.
// A path boundary is required: "C:\Apps\Acme" is not the folder of "C:\Apps\Acme Tools".
bool EntryBelongsToFolder(std::string_view folder, std::string_view installLocation, std::string_view uninstallCommand);

// Adds what the folder's own Uninstall entry says about it: for a braced product code its digits
// and the digits reversed, the install folder without its final backslash and that folder's last
// component (not checked for existence), and the display name without "Uninstall" when it holds
// the word (the display name itself is not a term). Empty terms are not added.
void AddFolderEntryTerms(const ProgramIdentity& entry, StringList& terms);

}  // namespace quelmar
