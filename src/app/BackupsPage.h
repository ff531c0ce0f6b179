// BackupsPage.h — the Backups page: the list of the store's backups, and putting a backup back or
// throwing it away, with the questions and notices that go with them.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "backup/BackupStore.h"

namespace quelmar {

// What the page works with.
struct BackupsPageContext {
    HWND Owner;                               // owns the messages; disabled while a restore runs
    HWND List;                                // the list of backups: name, backup date
    BackupStore Store;
    std::atomic<bool>& Busy;                  // set while a restore runs, so the program list waits
    std::function<void()> BuildProgramList;   // run after a restore: a program may be back
};

// Rebuilds the rows from the index, in its order: the backup's name and its time as the user
// reads it. A time no regional setting wrote leaves the date empty; the row stays.
void FillBackupList(HWND list, const BackupStore& store);

// The backup of the selected row, as the index lists it now.
std::optional<BackupStore::IndexEntry> SelectedBackup(HWND list, const BackupStore& store);

// After a question, restores the selected backup on a worker thread behind the Wait window.
// "Backup Restored" is shown only when everything came back; otherwise the backup is kept and
// the message lists what could not be restored.
void RestoreSelectedBackup(const BackupsPageContext& page);

// The log of the uninstall that made the selected backup, opened in the user's text viewer; a
// notice when no row is selected or the backup has no log (one made before logs were kept).
void ShowSelectedBackupLog(const BackupsPageContext& page);
// The log file of a backup folder; "" when it has none.
std::string BackupLogPath(const std::string& backupFolder);

// The selected backup's folder in Explorer; a notice when none is selected or it is gone.
void OpenSelectedBackupFolder(const BackupsPageContext& page);

// After a question, deletes the selected backup's folder and index entry.
void DeleteSelectedBackup(const BackupsPageContext& page);

}  // namespace quelmar
