#include "engine/EntryRemoval.h"

#include "backup/BackupThread.h"
#include "base/AsciiText.h"
#include "base/PathText.h"
#include "engine/BackupRestore.h"
#include "engine/UninstallSession.h"
#include "engine/UserMessages.h"
#include "win/RegKey.h"
#include "win/RegistryView.h"

namespace quelmar {

namespace {

bool KeyIsGone(HKEY root, const std::string& path) {
    RegKey key;
    return key.Open(root, path, KEY_READ) == ERROR_FILE_NOT_FOUND;
}

BackupResult BackUpEntry(const BackupStore& store, const ProgramRecord& program) {
    const StringList none = StringList::SortedUnique();
    RegFindingList entry, noValues;
    // The backup reads and restores without a view: an entry of the 32-bit view is named by its
    // Wow6432Node path.
    entry.AddKey(program.KeyRoot, PathInOwnView(program.KeyRoot, CleanKeyPath(program.KeyPath), program.KeyView));
    BackupThread backup(store, program.DisplayName, none, none, none, entry, noValues, CurrentDateTime());
    backup.Start();
    WaitForWorker(backup);
    return backup.Result();
}

}  // namespace

EntryRemovalOutcome RemoveProgramEntry(UninstallSession& session, const ProgramRecord& program,
                                       const BackupStore& store) {
    UninstallView& view = session.View();
    if (view.Ask(ConfirmEntryRemovalQuestion(program.DisplayName)) != tmAnswerYes) return EntryRemovalOutcome::Declined;
    auto running = session.Begin();

    // Acted on in the entry's own source: the record's root, path and view.
    const std::string path = PathInOwnView(program.KeyRoot, CleanKeyPath(program.KeyPath), program.KeyView);
    const std::string parent = ExcludeTrailingBackslash(ExtractFilePath(path));
    // The entry is a key below the key that lists it, never that key or a root.
    RegKey holder;
    if (IsBlank(program.SubKeyName) || parent.empty() ||
        holder.Open(program.KeyRoot, parent, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return EntryRemovalOutcome::NotOpened;

    const BackupResult backup = BackUpEntry(store, program);
    if (!backup.Complete()) {
        DiscardBackup(store, backup);
        std::vector<std::string> failures = backup.Failures;
        if (failures.empty()) failures.push_back("The backup did not run to its end.");
        view.Ask(EntryNotBackedUpMessage(program.DisplayName, failures));
        return EntryRemovalOutcome::NotBackedUp;
    }
    // Gone before the backup ran: there is nothing to keep.
    if (backup.RegKeys.Empty()) DiscardBackup(store, backup);

    // Individual failures are not reported: what is left is.
    DeleteTree(program.KeyRoot, path);
    if (!KeyIsGone(program.KeyRoot, path)) {
        view.Ask(EntryNotRemovedMessage());
        return EntryRemovalOutcome::StillPresent;
    }
    view.Ask(EntryRemovedMessage());
    return EntryRemovalOutcome::Removed;
}

}  // namespace quelmar
