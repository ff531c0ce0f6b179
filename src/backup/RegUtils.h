// RegUtils.h — registry text files (.reg): exporting a key tree or one value to a file, and
// importing a file into the registry. Results are Windows error codes (0 for success); nothing here
// throws or shows anything.
#pragma once
#include <windows.h>

#include <string>

#include "backup/RegHash.h"

namespace quelmar {

// The module's process-wide state.
struct RegUtilsState {
    RegUtilsState();
    bool BackupPrivilegeEnabled = false;   // keys are opened for export with backup semantics
    bool RestorePrivilegeEnabled = false;  // keys are created for import with backup-restore semantics
    TRegHash RootNames{23};                // the seven root names and their handles' low 32 bits
};

// Enables the backup and restore privileges of the process and fills the root-name table, once
// per process; the program calls it at start, and every export and import makes sure of it.
const RegUtilsState& StartRegUtils();

// Writes rootKey\subKey with all its values and every key below it (an empty subKey: the whole
// root) under the header "REGEDIT4" or "Windows Registry Editor Version 5.00". On any failure after
// the header the file is cut back to the header line alone. Returns 0, 6 for a root outside the
// root-key table, the registry's code (2 for a missing key), or the system's code when the file
// cannot be created or written.
DWORD ExportKeyToFile(const std::string& fileName, HKEY rootKey, const std::string& subKey,
                      bool useRegedit4Header);
// Writes the key line of rootKey\subKey and its one value `valueName` (empty: the default value,
// which may be absent). Results and failures as for ExportKeyToFile.
DWORD ExportValueToFile(const std::string& fileName, HKEY rootKey, const std::string& subKey,
                        bool useRegedit4Header, const std::string& valueName);

// Applies a .reg file (ANSI, or UTF-16LE with FF FE): creates keys, sets values and deletes what
// the file marks for deletion, stopping at the first error; what came before stays applied.
// Returns 0, 11 for a malformed file, the registry's code of a failing call, or the system's code
// when the file cannot be read.
DWORD ImportRegFile(const std::string& fileName);

}  // namespace quelmar
