// EntryInstaller.h — what a listed program's entry and uninstaller say about how it was installed,
// and whether its entry is still there: read afresh when an uninstall needs them.
#pragma once
#include "inventory/InstallerKind.h"
#include "inventory/ProgramRecord.h"

namespace quelmar {

// The entry's values (WindowsInstaller, "Inno Setup: ..." values, the uninstall command) and, for
// NSIS, the header inside the uninstaller's file.
InstallerKind InstallerOf(const ProgramRecord& program);

// The program's Uninstall entry exists in its view. A key that cannot be opened for another reason
// than its absence (no access) still exists.
bool EntryExists(const ProgramRecord& program);

}  // namespace quelmar
