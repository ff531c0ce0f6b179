// OtherListedPrograms.h — gathering, at the start of an uninstall, what belongs to every other
// program of the list (OtherPrograms), so that the scans and the removal leave it alone.
#pragma once
#include <vector>

#include "inventory/ProgramRecord.h"
#include "system/OtherPrograms.h"

namespace quelmar {

// The same Uninstall entry: the same source, view and key path.
bool SameEntry(const ProgramRecord& a, const ProgramRecord& b);

// Every program of `listed` except `removed` (told apart by its entry: source and key path, so a
// namesake in another source is another program): its Uninstall entry, its
// install folder (InstallLocation, %NAME% expanded), the folder of its uninstaller (the file its
// UninstallString names) and its display name.
OtherPrograms CollectOtherPrograms(const std::vector<ProgramRecord>& listed, const ProgramRecord& removed);
// The same when several programs are removed together: none of them is "other" for the rest.
OtherPrograms CollectOtherPrograms(const std::vector<ProgramRecord>& listed, const std::vector<ProgramRecord>& removed);

// The same for the programs the three Uninstall sources list now, hidden entries included.
OtherPrograms CollectOtherPrograms(const ProgramRecord& removed);

}  // namespace quelmar
