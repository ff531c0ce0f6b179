// RemnantRemoval.h — the end of an uninstall: the program's remaining processes are ended and what
// the backup saved of its findings is deleted for good (nothing goes to the Recycle Bin). Only what
// the backup holds is touched, and nothing at all when the backup did not run to its end: what it
// could not keep is still the only copy there is. Each deletion looks at the protected places
// again at the moment it runs, whatever the lists say, through every link on the way, deletes only
// a full local path (RemovalPath.h) or a registry finding by its parts, and deletes a link as a
// link, never what it leads to. Each item's result is reported (removed, already gone, refused by
// which rule, failed with the system's reason) and no error reaches the caller: a failing item
// never stops the phase.
#pragma once
#include <functional>
#include <string>

#include <vector>

#include "backup/BackupThread.h"
#include "discovery/RegFinding.h"
#include "engine/UninstallReport.h"

namespace quelmar {

class ProtectedPlaces;

// What one deletion did: Removed, AlreadyGone (nothing was there), Refused (Reason names the
// rule) or Failed (Reason is the system's error text).
struct Deletion {
    ItemResult Result = ItemResult::Removed;
    std::string Reason;
    // Nothing is there any more.
    bool Done() const { return Result == ItemResult::Removed || Result == ItemResult::AlreadyGone; }
};

// The deletions below, each telling what it did; the bool forms are true when Done().
Deletion DeleteFileItem(const std::string& path, const ProtectedPlaces& places);
Deletion DeleteFolderItem(const std::string& path, const ProtectedPlaces& places);
Deletion DeleteKeyItem(const RegFinding& key, const ProtectedPlaces& places);
Deletion DeleteValueItem(const RegFinding& value, const ProtectedPlaces& places);

// Deletes the file at `path`. True when no file exists there afterwards. Refused (false, nothing
// touched): a path that is not a full local path, a folder (the shell would take the whole tree),
// a protected place, and a path that leads into one through a link. A link is deleted as a link.
// Read-only files are deleted too.
bool ShellDeleteFile(const std::string& path, const ProtectedPlaces& places);
// Deletes the folder at `path` with everything in it. True when no folder exists there
// afterwards. Refused (false, nothing touched): a path that is not a full local path, a protected
// folder or one that holds one, and a path that leads into one through a link. A folder that is a
// link is deleted as a link; links inside the tree are deleted as links first, and a tree holding
// a link that cannot be deleted so is left whole (the shell would follow it). A file at `path` is
// left alone.
bool ShellDeleteFolder(const std::string& path, const ProtectedPlaces& places);
// The same with the places looked up now (ProtectedPlaces::Current()).
bool ShellDeleteFile(const std::string& path);
bool ShellDeleteFolder(const std::string& path);
// Deletes a folder of this program's own keeping (a backup in the store, the restore's work area)
// with everything in it. The program's folder and store are protected from every finding, so
// this is the one way to remove such a folder: only a folder strictly inside `container`, never
// the container itself, and never through a link. True when no folder exists there afterwards.
bool DeleteOwnFolder(const std::string& path, const std::string& container);

// Deletes a found key with its whole subtree. True when the key no longer exists (also when its
// parent is gone). Refused (false): a value finding, a protected key (ProtectsKey), and a key whose
// path or subtree holds a name with a NUL character.
bool DeleteRegKey(const RegFinding& key, const ProtectedPlaces& places);
// Deletes a found value. True when the value no longer exists (also when its key is gone).
// Refused (false): a key finding, a protected value (ProtectsValue: in the system's subtrees or
// another program's entry, or named by a protected path), and a name with a NUL character (the
// registry would delete the key's default value instead). A value is one item, so values of shared
// keys (a Run entry) are removed.
bool DeleteRegValue(const RegFinding& value, const ProtectedPlaces& places);
bool DeleteRegKey(const RegFinding& key);
bool DeleteRegValue(const RegFinding& value);

// Where the phase shows what it does: the status line and the detail line of the Scanning page.
struct RemovalProgress {
    std::function<void(const std::string&)> Status;
    std::function<void(const std::string&)> Detail;
};

// Ends the running processes whose executable lies inside a folder the backup saved, so that the
// folder can be deleted; never a protected process (IsProtectedProcess: the system's, one under
// the Windows folder, this program). Nothing when the backup did not run to its end. One report
// line per process it tried to end.
std::vector<ReportItem> TerminateRelatedProcesses(const BackupResult& backup, const ProtectedPlaces& places,
                                                  const RemovalProgress& progress);
// Deletes the files, shortcuts, folders, registry keys and registry values the backup saved, in
// this order, processing window messages after each item, and reports each. Nothing when the
// backup did not run to its end.
std::vector<ReportItem> RemoveRemnants(const BackupResult& backup, const ProtectedPlaces& places,
                                       const RemovalProgress& progress);

// After the removal: the folders and Software keys that held only what was removed and are named
// for the program or its maker (`containerNames`) go when they are left empty, up to a place where
// programs keep their data (`dataPlaces`) or Software; never one that holds anything else, never a
// protected place. Restoring the backup makes them again around what it puts back.
std::vector<ReportItem> RemoveEmptiedContainers(const std::vector<ReportItem>& removed,
                                                const std::vector<std::string>& containerNames,
                                                const std::vector<std::string>& dataPlaces,
                                                const ProtectedPlaces& places);

}  // namespace quelmar
