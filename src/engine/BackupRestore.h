// BackupRestore.h — putting a program backup of the store back where everything came from, and
// throwing a backup away. Every import and copy reports its outcome: a backup is only removed
// once all of it is back, so that a failed restore never costs the last copy of a program.
#pragma once
#include <string>
#include <vector>

#include "backup/BackupStore.h"
#include "backup/BackupThread.h"

namespace quelmar {

// The .reg files directly in a backup folder, in the order the folder listing gives them.
std::vector<std::string> BackupRegFiles(const std::string& backupFolder);

// Puts back what a backup folder holds: imports its .reg files, then copies each file of
// "Files.ini" and each folder of "Dirs.ini" to its former path (creating missing folders and
// replacing files; a read-only file in the way is not overwritten). Returns one line for each
// thing that could not be put back: "<key, file or folder>: <the reason>". A listed item that the
// backup holds no copy of (it could not be copied when the backup was made, so it was never
// removed) is passed over. A missing backup folder is one failure.
std::vector<std::string> RestoreBackupContents(const std::string& backupFolder);

struct RestoreOutcome {
    std::vector<std::string> Failures;   // empty: everything is back
    bool Complete() const { return Failures.empty(); }
};

// Restores the backup listed under `name`; when everything is back, deletes its folder and takes
// it out of the index. A backup that failed in any part stays on disk and in the index. A folder
// outside the store is never deleted (the index alone says it is a backup).
RestoreOutcome RestoreBackup(const BackupStore& store, const std::string& name, const std::string& backupFolder);

struct DeleteOutcome {
    bool Listed = true;        // the backup is still in the index
    std::string Problem;       // why not everything went; empty when it did
};

// Deletes the backup folder with everything in it and takes the backup out of the index. A
// folder that is already gone is no obstacle. A folder that cannot be deleted keeps its index
// entry; a folder outside the store is left alone and only the index entry goes.
DeleteOutcome DeleteBackup(const BackupStore& store, const std::string& name, const std::string& backupFolder);

// Throws away a backup that was made for nothing (the uninstall it was made for stopped before
// anything was taken away): its folder and its index entry, as DeleteBackup does.
void DiscardBackup(const BackupStore& store, const BackupResult& backup);

// The folder lies inside the store's root (and is not the root itself).
bool IsInBackupStore(const BackupStore& store, const std::string& folder);

}  // namespace quelmar
