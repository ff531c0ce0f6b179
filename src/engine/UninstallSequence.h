// UninstallSequence.h — the uninstall a user runs on a listed program, from the confirmation to
// the Success page: restore point, search terms, both scans, pruning, library analysis, ignore
// list, review, backup, the optional whole-registry backup, the program's own uninstaller, then
// termination and removal of what the backup holds. It runs on the main thread and drives the
// session's view, so a window and a console run the same sequence.
#pragma once
#include <string>

#include "backup/BackupStore.h"
#include "engine/UninstallSession.h"
#include "inventory/ProgramRecord.h"

namespace quelmar {

// Where an uninstall keeps and reads its files.
struct UninstallSetup {
    BackupStore Store;        // the program backups
    std::string IgnoreFile;   // "Quelmar.ign" next to the executable
    // A dry run stops once the findings are final: it shows them through the view's Review (its
    // answer is not used) and asks nothing, makes no restore point or backup and changes nothing.
    bool DryRun = false;
};

enum class UninstallOutcome {
    Declined,    // the user said No to the confirmation; nothing happened
    Cancelled,   // Cancel stopped it; see UninstallSequence.cpp for what that leaves
    Failed,      // a step raised an error; the user was told what failed
    Launched,    // Standard mode: the uninstaller was started and left running
    Completed,   // the uninstaller ran and the leftovers the backup holds were removed
    Previewed,   // a dry run showed what would be backed up and removed
    Refused,     // the folder uninstall was refused (a protected or missing folder); nothing happened
    // The program's own uninstaller did not complete (declined, failed, could not start) and the
    // user kept the leftovers: nothing was removed and no process ended. The session's Report
    // says why (its Note); its backup is kept only when the uninstaller may have removed a part.
    NotUninstalled,
};

// Uninstalls `program` (its Uninstall entry is the record's KeyRoot and KeyPath) after asking
// "Confirm Uninstall". Ends with the view's FinishOperation on the Success page or, when it did
// not complete, on the program list; Busy is clear and navigation on again however it ends.
UninstallOutcome RunUninstall(UninstallSession& session, const ProgramRecord& program,
                              const UninstallSetup& setup);

// Removes whatever is installed in `folder`, listed or not: refuses a protected folder, warns when
// the folder holds a program of the system's maker, takes the folder's own Uninstall entry when one
// belongs to it, asks "Confirm Uninstall", then runs the same steps as RunUninstall with the
// folder's terms and roots. The uninstaller runs only when the folder has an entry; termination
// and removal follow in every mode.
UninstallOutcome RunFolderUninstall(UninstallSession& session, const std::string& folder, const UninstallSetup& setup);

}  // namespace quelmar
