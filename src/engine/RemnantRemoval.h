// RemnantRemoval.h — the end of an uninstall: the processes of the found executables are ended
// and every finding is deleted for good (nothing goes to the Recycle Bin). Each deletion looks at
// the protected places again at the moment it runs, whatever the lists say, and deletes only a
// full local path (RemovalPath.h) or a registry finding by its parts. Results of single
// deletions are not reported and no error reaches the caller: a failing item never stops the
// phase.
#pragma once
#include <functional>
#include <string>

#include "base/StringList.h"
#include "discovery/RegFinding.h"

namespace quelmar {

class ProtectedFolders;

// Deletes the file at `path`. True when no file exists there afterwards. Refused (false, nothing
// touched): a path that is not a full local path, a folder (the shell would take the whole tree)
// and a protected place. Read-only files are deleted too.
bool ShellDeleteFile(const std::string& path);
// Deletes the folder at `path` with everything in it. True when no folder exists there
// afterwards. Refused (false, nothing touched): a path that is not a full local path and a
// protected folder or one that holds a protected folder. A file at `path` is left alone.
bool ShellDeleteFolder(const std::string& path);
// The same with the protected folders looked up by the caller, once for a whole phase.
bool ShellDeleteFile(const std::string& path, const ProtectedFolders& protectedFolders);
bool ShellDeleteFolder(const std::string& path, const ProtectedFolders& protectedFolders);

// Deletes a found key with its whole subtree. True when the key no longer exists (also when its
// parent is gone). Refused (false): a value finding and a protected key (IsProtectedRegKey).
bool DeleteRegKey(const RegFinding& key);
// Deletes a found value. True when the value no longer exists (also when its key is gone).
// Refused (false): a key finding. A value is one item, so values of shared keys (a Run entry)
// are removed.
bool DeleteRegValue(const RegFinding& value);

// An ".exe" extension in any letter case: the text from the last dot after the last backslash
// or colon.
bool IsExecutableName(const std::string& path);

// Where the phase shows what it does: the status line and the detail line of the Scanning page.
struct RemovalProgress {
    std::function<void(const std::string&)> Status;
    std::function<void(const std::string&)> Detail;
};

// The leftover lists of one uninstall; only read.
struct RemnantLists {
    const StringList& Files;
    const StringList& Folders;
    const StringList& Shortcuts;
    const RegFindingList& RegKeys;
    const RegFindingList& RegValues;
};

// Ends every running instance of each found executable, so that its file can be deleted.
void TerminateRelatedProcesses(const StringList& files, const RemovalProgress& progress);
// Deletes files, shortcuts, folders, registry keys and registry values, in this order,
// processing window messages after each item.
void RemoveRemnants(const RemnantLists& lists, const RemovalProgress& progress);

}  // namespace quelmar
