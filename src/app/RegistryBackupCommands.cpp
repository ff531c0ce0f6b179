/*
 * Runs the backup and the restore of the registry behind a wait window and tells the user how they
 * ended. Each has three outcomes: an exception means that the archive failed as a whole, a list of
 * failures means that it worked in part, and an empty list is success. The work is passed as a
 * lambda that fills a local variable, which is read after the wait window has returned.
 */
#include "app/RegistryBackupCommands.h"

#include <commdlg.h>

#include <optional>
#include <vector>

#include "app/LongOperation.h"
#include "app/MessageDialog.h"
#include "app/TaskMessage.h"
#include "base/ItemSummary.h"
#include "engine/RegistryBackup.h"
#include "engine/UserMessages.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

// The open-file dialog, "Restore Backup", without a filter: any file may be chosen. The W
// dialog, since it fills a buffer of UTF-16 units.
std::optional<std::string> ChooseArchive(HWND owner, const std::string& initialFolder) {
    // Zeroed, because the dialog takes the buffer's first content as the file name to start with.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring folder = ToWide(initialFolder);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = L"Restore Backup";
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // Closing the dialog without a choice and a failure of the dialog look the same to the caller:
    // no archive.
    if (!GetOpenFileNameW(&ofn)) return std::nullopt;
    return FromWide(file.data());
}

void ShowError(HWND owner, const std::string& title, const std::string& instruction, const RegistryBackupError& e) {
    ShowTaskMessage(owner, title, instruction, "File: " + e.File() + "\nReason: " + e.Reason(), tmButtonOK,
                    tmIconError);
}

void Show(HWND owner, const UserQuestion& q) {
    ShowTaskMessage(owner, q.Title, q.MainInstruction, q.Content, q.Buttons, q.Icon);
}

}  // namespace

void BackupRegistryNow(HWND owner, const std::string& folder) {
    RegistryBackupResult result;
    try {
        RunWithWaitWindow(owner, [&] { result = BackupWholeRegistry(folder); });
    } catch (const RegistryBackupError& e) {
        Show(owner, RegistryBackupFailedMessage(e));
        return;
    }
    if (result.Failures.empty()) {
        ShowMessageDialog(owner, "Backup created!", MessageKind::Custom, mbOK);
        return;
    }
    Show(owner, RegistryBackupIncompleteMessage(result));
}

void RestoreRegistryNow(const RegistryRestoreContext& context) {
    const auto archive = ChooseArchive(context.Owner, context.InitialFolder);
    if (!archive) return;
    std::vector<std::string> failures;
    try {
        // Declared inside the try block, so it has ended before an error is shown or the program
        // list is rebuilt.
        BusyScope busy(context.Busy);
        RunWithWaitWindow(context.Owner, [&] { failures = RestoreWholeRegistry(*archive, context.WorkArea); });
    } catch (const RegistryBackupError& e) {
        ShowError(context.Owner, "Restore Failed", "The registry could not be restored.", e);
        return;
    }
    // Also run after a partial restore, since some keys may have been written by then; an
    // exception returns before it. The callback may be left empty.
    if (context.BuildProgramList) context.BuildProgramList();
    if (failures.empty()) {
        ShowMessageDialog(context.Owner, "Restore complete!", MessageKind::Custom, mbOK);
        return;
    }
    ShowTaskMessage(context.Owner, "Restore Incomplete", "Some root keys could not be restored completely.",
                    "Archive: " + *archive + "\n\nThese root keys were not written back completely:\n" +
                        ItemSummary(failures),
                    tmButtonOK, tmIconWarning);
}

}  // namespace quelmar
