// EntryRemoval.h — the Delete button of the program list: a program's Uninstall entry taken off
// the list of installed programs, without running anything and without touching its files (the
// remedy for an entry whose uninstaller is gone). The entry is first saved as a backup of its
// own, so that a mistaken click can be undone from the Backups page.
#pragma once
#include "backup/BackupStore.h"
#include "inventory/ProgramRecord.h"

namespace quelmar {

class UninstallSession;

enum class EntryRemovalOutcome {
    Declined,       // the user said No; nothing changed
    NotBackedUp,    // the entry could not be saved, so it stays
    NotOpened,      // the key that holds the entry could not be opened (no rights); nothing said
    StillPresent,   // "Cannot Remove": the entry is (at least partly) still there; its backup stays
    Removed,        // "Success": the entry is gone (also when another program took it first)
};

// After "Confirm Removal", saves the entry (`program`'s KeyRoot and KeyPath) as a backup of
// `store` named after the display name, holding only the entry's registry file, and deletes the
// entry with everything below it; then tells the user how it went. A backup that holds nothing
// (the entry was gone already) or that was made for an entry left untouched is deleted again.
// Runs as the session's uninstalls do (Busy set meanwhile); asks through the session's view.
EntryRemovalOutcome RemoveProgramEntry(UninstallSession& session, const ProgramRecord& program,
                                       const BackupStore& store);

}  // namespace quelmar
