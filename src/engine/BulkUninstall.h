// BulkUninstall.h — several listed programs uninstalled in one go: one confirmation, one restore
// point, one walk of the disk and the registry judged for every program, one review, a backup per
// program, then each program's own uninstaller in turn and the removal of what is settled.
#pragma once
#include <string>
#include <vector>

#include "engine/UninstallSequence.h"

namespace quelmar {

struct BulkProgramResult {
    std::string Name;
    // Completed (its uninstaller completed, or its missing uninstaller was agreed to, and what it
    // alone held went), NotUninstalled (its uninstaller did not complete: nothing of it was
    // removed), Cancelled (Cancel came before its turn, or stopped the wait for its uninstaller).
    UninstallOutcome Outcome = UninstallOutcome::Cancelled;
};

struct BulkUninstallResult {
    // Declined, Cancelled or Failed before any uninstaller ran; Previewed for a dry run; otherwise
    // Completed: the programs' turns ran (Cancel may have stopped them early); each one's own
    // outcome is in Programs, its report in the session's Reports.
    UninstallOutcome Outcome = UninstallOutcome::Failed;
    std::vector<BulkProgramResult> Programs;
    bool CancelledPart = false;   // Cancel stopped the turns before the last program
};

// Uninstalls `programs` (two or more; one goes to RunUninstall) as one operation. The other
// selected programs are not "other programs" for one another; every other listed program is.
// A finding belongs to the programs with the strongest evidence for it and goes only when all of
// them were uninstalled. Cancel during a program's uninstaller lets it end, finishes that
// program and stops. Ends with the view's ShowReports and FinishOperation.
BulkUninstallResult RunBulkUninstall(UninstallSession& session, const std::vector<ProgramRecord>& programs,
                                     const UninstallSetup& setup);

// "Program 2 of 5: Acme Notes — " before a step of one program.
std::string BulkProgressPrefix(size_t index, size_t count, const std::string& name);

}  // namespace quelmar
