/*
 * Shows the backup index as list rows and runs the user's commands on the selected row. Each
 * command first turns the row back into an index entry through SelectedBackup, which matches by
 * name against a freshly read index, and stops with a notice when no row is selected. Restoring
 * and deleting also ask for a Yes, then do their work, refill the list and report the outcome. A
 * restore runs behind a wait window with the Busy flag set, while the other commands work directly
 * on the calling thread.
 */
#include "app/BackupsPage.h"

#include <commctrl.h>
#include <shellapi.h>

#include "app/LongOperation.h"
#include "app/OpenLocation.h"
#include "app/TaskMessage.h"
#include "backup/BackupIndexText.h"
#include "base/ItemSummary.h"
#include "engine/BackupRestore.h"
#include "engine/UninstallReport.h"
#include "win/FileAttributes.h"
#include "win/WideText.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

// The text of a list cell through the W message, which reports how much it copied; a longer
// name than the buffer holds is asked for again with room for it.
std::string CellText(HWND list, int row, int column) {
    // A count of size - 1 may mean the text was cut, so it is read again with four times the room:
    // a name of 511 characters fills the first buffer and is fetched again with 2048. The growth
    // ends at 2,097,152, the first size past the limit, where the text is taken as it comes.
    for (int size = 512;; size *= 4) {
        std::wstring text(size_t(size), L'\0');
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text.data();
        item.cchTextMax = size;
        const int n = int(SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&item)));
        if (n < size - 1 || size >= (1 << 20)) return FromWide(std::wstring_view(text.data(), size_t(n)));
    }
}

void AddRow(HWND list, const std::string& name, const std::string& date) {
    std::wstring caption = ToWide(name), dateText = ToWide(date);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // Using the row count as the index appends the row, which keeps the rows in the order of the
    // calls.
    item.iItem = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = caption.data();
    // The list reports where the row really went, and the date has to be set on that row. A
    // negative result means no row was added, so there is nothing to date.
    const int row = int(SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item)));
    if (row < 0) return;
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = dateText.data();
    SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(row), LPARAM(&sub));
}

std::string ReadableTime(const std::string& stored) {
    double time = 0;
    return ParseBackupTime(stored, time) ? DateTimeDisplayText(time) : std::string();
}


}  // namespace

void FillBackupList(HWND list, const BackupStore& store) {
    const auto entries = store.ReadIndex();
    // Painting is held back while the rows are replaced, to avoid flicker. What changed meanwhile
    // was not drawn, so the whole list is invalidated once painting is on again.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (const auto& e : entries) AddRow(list, e.Name, ReadableTime(e.Time));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

std::optional<BackupStore::IndexEntry> SelectedBackup(HWND list, const BackupStore& store) {
    // Starting at -1 includes row 0 in the search; the result is the first selected row, or -1
    // when there is none.
    const int row = int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    if (row < 0) return std::nullopt;
    const std::string name = CellText(list, row, 0);
    // The name is the only link between a row and the index, so if two entries shared a name, the
    // first would be taken.
    for (auto& e : store.ReadIndex())
        if (e.Name == name) return std::move(e);
    // Gone from the index since the list was filled: nothing on disk is known to belong to it.
    return BackupStore::IndexEntry{name, {}, {}};
}

namespace {

// The selected backup, once the user has answered Yes to the question about it (the question's
// start, the backup's name, then "?); nothing when no row is selected (after a warning) or the
// answer is No.
std::optional<BackupStore::IndexEntry> ConfirmedBackup(const BackupsPageContext& page, const char* title,
                                                       const char* question, const char* content) {
    auto backup = SelectedBackup(page.List, page.Store);
    if (!backup) {
        ShowTaskMessage(page.Owner, "Nothing Selected", "Nothing Selected",
                        "Please select at least one program from the list to uninstall.", tmButtonOK, tmIconWarning);
        return std::nullopt;
    }
    // The question passed in ends with an opening quote, which is closed here: the name Foo gives:
    // program "Foo"?
    const int answer = ShowTaskMessage(page.Owner, title, question + backup->Name + "\"?", content, tmButtonsYesNo,
                                       tmIconQuestion);
    // 6 is the Yes answer; any other value counts as a refusal.
    if (answer != 6) return std::nullopt;
    return backup;
}

}  // namespace

void RestoreSelectedBackup(const BackupsPageContext& page) {
    const auto backup = ConfirmedBackup(
        page, "Confirm Restore", "Are you sure you want to restore the backup of the program \"",
        "Please note, if you continue, the uninstall process will be reversed according to the backup performed by "
        "Quelmar. This does not guarantee that it will be restored exactly as it was before uninstalling it. Proceed?");
    if (!backup) return;

    // Declared outside the block because the work fills it by reference and the messages below
    // read it after the wait window has gone.
    RestoreOutcome outcome;
    {
        // The inner block ends the busy state before the lists are rebuilt, since the program list
        // waits while Busy is set.
        BusyScope busy(page.Busy);
        RunWithWaitWindow(page.Owner, [&] {
            try {
                outcome = RestoreBackup(page.Store, backup->Name, backup->Folder);
            } catch (const std::exception& e) {
                // Whatever was not reached is still in the backup, which stays.
                outcome.Failures.push_back(std::string("The restore stopped: ") + e.what());
            }
        });
    }
    FillBackupList(page.List, page.Store);
    // The callback is optional, and calling an empty std::function would throw.
    if (page.BuildProgramList) page.BuildProgramList();

    if (outcome.Complete()) {
        ShowTaskMessage(page.Owner, "Backup Restored",
                        "The backup for \"" + backup->Name + "\" has been successfully restored!",
                        "The program has been restored to its original location.", tmButtonOK, tmIconInformation);
        return;
    }
    ShowTaskMessage(page.Owner, "Restore Incomplete",
                    "The backup for \"" + backup->Name + "\" could not be restored completely.",
                    "These items could not be restored:\n" + ItemSummary(outcome.Failures) +
                        "\n\nThe backup has been kept, so you can restore it again once the problem is solved.",
                    tmButtonOK, tmIconError);
}

std::string BackupLogPath(const std::string& backupFolder) {
    // Without this check an empty folder would give a path starting with a backslash, which means
    // the root of the current drive.
    if (backupFolder.empty()) return "";
    const std::string path = backupFolder + "\\" + kUninstallLogFileName;
    return IsExistingFile(path) ? path : "";
}

namespace {

// The selected backup; a notice when no row is selected.
std::optional<BackupStore::IndexEntry> SelectedOrNotice(const BackupsPageContext& page) {
    auto backup = SelectedBackup(page.List, page.Store);
    if (!backup)
        ShowTaskMessage(page.Owner, "Nothing Selected", "Nothing Selected", "Please select a backup from the list.",
                        tmButtonOK, tmIconWarning);
    return backup;
}

}  // namespace

void OpenSelectedBackupFolder(const BackupsPageContext& page) {
    const auto backup = SelectedOrNotice(page);
    if (!backup) return;
    if (OpenFolder(backup->Folder)) return;
    // Read at once, before building the message or showing it can replace the error left by
    // OpenFolder.
    const DWORD error = GetLastError();
    ShowTaskMessage(page.Owner, "Could Not Open", "The folder of the backup \"" + backup->Name + "\" could not be opened.",
                    (backup->Folder.empty() ? std::string() : backup->Folder + ": ") + SystemErrorText(error), tmButtonOK,
                    tmIconWarning);
}

void ShowSelectedBackupLog(const BackupsPageContext& page) {
    const auto backup = SelectedOrNotice(page);
    if (!backup) return;
    // A backup that has left the index comes with an empty folder, which gives an empty path here
    // and so ends in the "No Log" notice.
    const std::string log = BackupLogPath(backup->Folder);
    if (log.empty()) {
        ShowTaskMessage(page.Owner, "No Log", "The backup \"" + backup->Name + "\" has no uninstall log.",
                        "Backups made before Quelmar kept logs, and backups of the registry, have none.", tmButtonOK,
                        tmIconInformation);
        return;
    }
    // The user's viewer for text; Notepad where no program is associated with .txt files.
    const std::wstring path = ToWide(log), quoted = L"\"" + path + L"\"";
    // ShellExecuteW reports success with a value above 32, so Notepad is tried only when the first
    // call fails. The path is quoted for Notepad because it is passed as a command line, where it
    // may contain spaces.
    if (reinterpret_cast<INT_PTR>(ShellExecuteW(page.Owner, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32 ||
        reinterpret_cast<INT_PTR>(ShellExecuteW(page.Owner, L"open", L"notepad.exe", quoted.c_str(), nullptr, SW_SHOWNORMAL)) > 32)
        return;
    ShowTaskMessage(page.Owner, "Log Not Opened", "The uninstall log could not be opened.", "It is the file " + log + ".",
                    tmButtonOK, tmIconError);
}

void DeleteSelectedBackup(const BackupsPageContext& page) {
    const auto backup =
        ConfirmedBackup(page, "Confirm Removal", "Are you sure you want to delete the backup for the program \"",
                        "Please note, you will NOT be able to undo the uninstallation process if you continue.");
    if (!backup) return;

    const DeleteOutcome outcome = DeleteBackup(page.Store, backup->Name, backup->Folder);
    // Refilled before any message appears and whatever the outcome, so the list behind the message
    // matches the index.
    FillBackupList(page.List, page.Store);
    // There are three outcomes: no problem means the backup is gone; a problem with Listed set
    // means it is still in the index; a problem without Listed means the entry has gone but
    // something has to be reported.
    if (outcome.Problem.empty()) {
        ShowTaskMessage(page.Owner, "Backup Removed", "The selected backup has been removed!",
                        "The backup has been removed from the disk. Your list of backups has been automatically updated.",
                        tmButtonOK, tmIconInformation);
    } else if (outcome.Listed) {
        ShowTaskMessage(page.Owner, "Backup Not Removed", "The selected backup could not be removed.", outcome.Problem,
                        tmButtonOK, tmIconError);
    } else {
        ShowTaskMessage(page.Owner, "Backup Removed", "The selected backup has been removed from the list.",
                        outcome.Problem, tmButtonOK, tmIconWarning);
    }
}

}  // namespace quelmar
