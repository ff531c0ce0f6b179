// The Backups page of the main window, driven through its buttons and the real dialogs: the list
// of the index, restoring a backup the backup thread made, deleting one, and what happens when a
// restore cannot put everything back.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "BackupsTestSupport.h"
#include "app/AppPaths.h"
#include "app/LongOperation.h"
#include "app/MainWindow.h"
#include "app/WaitWindow.h"
#include "backup/BackupThread.h"
#include "engine/RemnantRemoval.h"
#include "support/ListViewRows.h"
#include "support/DialogDriver.h"
#include "support/MainWindowProbe.h"
#include "support/Snapshots.h"
#include "support/TestSupport.h"
#include "win/Controls.h"
#include "win/IniFile.h"
#include "win/RegKey.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {


// Checks the Backups page from end to end: findings are backed up by the real backup thread, the
// originals are removed or changed, and the page's handlers restore or delete the backup while a
// driver answers the dialogs. The fixture holds the window, the lists of findings and a private
// folder and registry key. A test fills those lists before MakeBackup, then selects the row and
// clicks. Results are read from the disk, the registry, the backup index and the page, which have
// to agree. The helper here returns the first column in display order.
std::vector<std::string> Captions(HWND list) {
    std::vector<std::string> names;
    for (int i = 0; i < ListView_GetItemCount(list); ++i) names.push_back(CellText(list, i, 0));
    return names;
}


// Stores the bytes exactly as given, so callers add the terminating zero of a string themselves.
// The key is created under HKEY_CURRENT_USER if needed. A failed assertion leaves only this
// helper, not the test that called it.
void WriteValue(const std::string& keyPath, const std::string& name, DWORD type, const std::string& bytes) {
    RegKey k;
    ASSERT_EQ(k.Create(HKEY_CURRENT_USER, keyPath), ERROR_SUCCESS) << keyPath;
    ASSERT_EQ(k.WriteRaw(name, type, bytes.data(), DWORD(bytes.size())), ERROR_SUCCESS) << name;
}

// Builds a fresh window and fresh finding lists for each test and clears away the backups it made.
// TearDown runs before the members are destroyed, so the window still exists at that time.
class BackupsPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(form_.Create("Quelmar.exe")); }

    void TearDown() override {
        // Covers backups that a test left in place; those already restored or deleted are in the
        // list as well.
        for (const std::string& folder : made_) ShellDeleteFolder(folder);
        RemoveDirectoryA(ProgramBackupStore().Root().c_str());   // only when nothing else is in it
    }

    // A backup of the given findings by the backup thread, as an uninstall makes it.
    BackupResult MakeBackup(const std::string& name) {
        // The thread receives whatever the finding lists hold at this moment, so later additions
        // are not part of the backup.
        BackupThread thread(ProgramBackupStore(), name, files_, folders_, shortcuts_, keys_, values_, CurrentDateTime());
        thread.Start();
        // The result may be read only once the worker has finished.
        WaitForWorker(thread);
        // Noted even if the backup is incomplete, so that TearDown removes the folder in any case.
        made_.push_back(thread.Result().Folder);
        return thread.Result();
    }

    // Selects the backup's row of the page; false when it is not listed.
    bool SelectBackup(const std::string& name) {
        // Showing the page reads the index again, which is how a backup made after the window was
        // created gets its row.
        form_.ShowBackupsPage();
        const int row = RowOf(MainWindowProbe(form_)->Backups, name);
        if (row >= 0) SelectRow(MainWindowProbe(form_)->Backups, row);
        return row >= 0;
    }

    // Calls a handler with its dialogs answered in the order given. The driver is built before the
    // call because the dialogs block it, and the answers come back by value so that they outlive
    // the driver.
    std::vector<SeenDialog> Click(void (MainWindow::*handler)(), std::vector<DialogDriver::Answer> answers) {
        DialogDriver driver(std::move(answers));
        (form_.*handler)();
        return driver.FinishAll();
    }

    // Members are destroyed in reverse order, so this one goes last, after the window that uses
    // the same settings file.
    AppIniKept kept_;
    TempFolder work_{"bp"};
    // Must stay above key_, whose initializer uses this path: members are initialized in the order
    // of declaration.
    std::string keyPath_ = "Software\\QuelmarTests\\" + UniqueName("bp");
    TempRegKey key_{HKEY_CURRENT_USER, keyPath_};
    MainWindow form_;
    StringList files_ = StringList::SortedUnique(), folders_ = StringList::SortedUnique(),
               shortcuts_ = StringList::SortedUnique();
    RegFindingList keys_, values_;
    std::vector<std::string> made_;
};

// Backs up one of each kind of finding, deletes them all, restores, and compares whole snapshots.
// A snapshot shows extra items as well as missing ones.
TEST_F(BackupsPageTest, RestoreBringsBackExactlyWhatTheBackupHolds) {
    std::string allBytes;
    // Every byte value occurs once, including zero and the line ends, so a copy that treats data
    // as text would be noticed.
    for (int b = 0; b < 256; ++b) allBytes += char(b);
    ASSERT_TRUE(WriteFileText(work_ / "app\\a.bin", allBytes));
    ASSERT_TRUE(WriteFileText(work_ / "app\\empty.txt", ""));
    ASSERT_TRUE(WriteFileText(work_ / "lone\\solo.dll", "a file whose folder goes with it"));
    ASSERT_TRUE(WriteFileText(work_ / "Acme.lnk", "shortcut"));
    ASSERT_TRUE(WriteFileText(work_ / "data\\top.cfg", "top"));
    // A larger file two folders down, while only the top folder is added to the findings.
    ASSERT_TRUE(WriteFileText(work_ / "data\\deep\\er\\x.dat", std::string(100000, 'x')));
    ASSERT_TRUE(WriteFileText(work_ / "data\\.hidden", "h"));
    SetFileAttributesA((work_ / "data\\.hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
    // An empty folder is lost by a copy that follows files alone, so the snapshot has to find it
    // again.
    CreateDirectoryA((work_ / "data\\empty").c_str(), nullptr);

    const std::string acme = keyPath_ + "\\Acme";
    // An empty name addresses the key's default value.
    WriteValue(acme, "", REG_SZ, std::string("default") + '\0');
    // Mixes bytes above 127 with quotes and a backslash, which a text format has to encode or
    // escape.
    WriteValue(acme, "Text", REG_SZ, "\xCE\x95\xCE\xBB \"q\" \\ end" + std::string(1, '\0'));
    WriteValue(acme, "Empty", REG_SZ, std::string(1, '\0'));
    WriteValue(acme, "Expand", REG_EXPAND_SZ, std::string("%SystemRoot%\\acme") + '\0');
    // The length is given because the data contains zeros: 3+1 bytes for "one", 4 for "two" and
    // its space, 2 for the letter and 2 closing zeros make 12.
    WriteValue(acme, "Multi", REG_MULTI_SZ, std::string("one\0two \xCE\xB1\0\0", 12));
    // Low byte first, this is 0x80000007. The high bit is set, so a detour through a signed number
    // would show.
    WriteValue(acme, "Count", REG_DWORD, std::string("\x07\x00\x00\x80", 4));
    WriteValue(acme, "Big", REG_QWORD, std::string("\x01\x02\x03\x04\x05\x06\x07\x88", 8));
    WriteValue(acme, "Blob", REG_BINARY, allBytes);
    // A value without a type still carries two bytes, and both the type and the bytes must come
    // back.
    WriteValue(acme, "None", REG_NONE, std::string("\x00\x01", 2));
    WriteValue(acme + "\\Sub\\Deeper", "Wide", REG_SZ, "x" + std::string(1, '\0'));
    // Only Size is added to the findings. Its neighbour Other stays in place throughout, which
    // shows that restoring a single value leaves the rest of the key alone.
    WriteValue(keyPath_ + "\\Settings", "Size", REG_DWORD, std::string("\x10\x00\x00\x00", 4));
    WriteValue(keyPath_ + "\\Settings", "Other", REG_SZ, "stays" + std::string(1, '\0'));
    // The program's own entry, so that the list of programs shows it again after the restore.
    const std::string program = UniqueName("QmRestored");
    SeededUninstallEntry entry(program, {{"DisplayName", program}});

    for (const char* f : {"app\\a.bin", "app\\empty.txt", "lone\\solo.dll"}) files_.Add(work_ / f);
    shortcuts_.Add(work_ / "Acme.lnk");
    folders_.Add(work_ / "data");
    keys_.AddKey(HKEY_CURRENT_USER, acme);
    keys_.AddKey(HKEY_LOCAL_MACHINE, entry.KeyPath());
    values_.AddValue(HKEY_CURRENT_USER, keyPath_ + "\\Settings", "Size");
    // Both snapshots are taken before the backup and the deletions, as the state the restore has
    // to reach.
    const FolderTree filesBefore = SnapshotFolder(work_.Path());
    const RegistryTree keysBefore = SnapshotKey(HKEY_CURRENT_USER, keyPath_);
    const BackupResult backup = MakeBackup(program);
    ASSERT_TRUE(backup.Complete()) << (backup.Failures.empty() ? "" : backup.Failures[0]);

    // The uninstall: everything found is gone.
    for (const char* f : {"app", "lone", "Acme.lnk", "data"}) {
        // Both calls are made for each name: one serves the folders, the other the shortcut file.
        DeleteTestFolder(work_ / f);
        DeleteFileA((work_ / f).c_str());
    }
    ASSERT_EQ(DeleteTree(HKEY_CURRENT_USER, acme), ERROR_SUCCESS);
    ASSERT_EQ(DeleteTree(HKEY_LOCAL_MACHINE, entry.KeyPath()), ERROR_SUCCESS);
    RegKey settings;
    ASSERT_EQ(settings.Open(HKEY_CURRENT_USER, keyPath_ + "\\Settings", KEY_ALL_ACCESS), ERROR_SUCCESS);
    settings.DeleteValue("Size");
    settings.Close();
    // The list is rebuilt to drop the program, so its presence after the restore can come only
    // from the restore itself.
    form_.BuildProgramList();
    ASSERT_EQ(RowOf(MainWindowProbe(form_)->UninstallList, program), -1);

    ASSERT_TRUE(SelectBackup(program));
    EXPECT_FALSE(CellText(MainWindowProbe(form_)->Backups, RowOf(MainWindowProbe(form_)->Backups, program), 1).empty()) << "the backup date";
    // Yes confirms the restore, OK closes the report.
    const auto seen = Click(&MainWindow::OnRestoreBackup, {ClickButton(IDYES), ClickButton(IDOK)});
    // Whether the dialog came up is asserted first, because its caption and texts mean nothing
    // otherwise.
    ASSERT_TRUE(seen[0].appeared);
    EXPECT_EQ(seen[0].caption, "Confirm Restore");
    EXPECT_TRUE(seen[0].HasText("Are you sure you want to restore the backup of the program \"" + program + "\"?"));
    EXPECT_TRUE(seen[0].HasText(
        "Please note, if you continue, the uninstall process will be reversed according to the backup performed by "
        "Quelmar. This does not guarantee that it will be restored exactly as it was before uninstalling it. Proceed?"));
    ASSERT_TRUE(seen[1].appeared);
    EXPECT_EQ(seen[1].caption, "Backup Restored");
    EXPECT_TRUE(seen[1].HasText("The backup for \"" + program + "\" has been successfully restored!"));
    EXPECT_TRUE(seen[1].HasText("The program has been restored to its original location."));

    EXPECT_EQ(SnapshotFolder(work_.Path()), filesBefore);
    EXPECT_EQ(SnapshotKey(HKEY_CURRENT_USER, keyPath_), keysBefore);
    // A complete restore uses the backup up: its folder, its index entry and its row all go.
    EXPECT_FALSE(FolderExists(backup.Folder));
    EXPECT_TRUE(ProgramBackupStore().ReadIndex().empty());
    EXPECT_EQ(RowOf(MainWindowProbe(form_)->Backups, program), -1);
    EXPECT_GE(RowOf(MainWindowProbe(form_)->UninstallList, program), 0) << "the list of programs is built again";
    EXPECT_FALSE(form_.Session().Busy);
    EXPECT_TRUE(IsWindowEnabled(form_.Handle()));
}

// One file is blocked and one is free, so the test can tell a partial restore from one that gives
// up at the first error.
TEST_F(BackupsPageTest, ARestoreThatFailsKeepsTheBackupAndSaysWhat) {
    ASSERT_TRUE(WriteFileText(work_ / "app\\locked.txt", "original"));
    ASSERT_TRUE(WriteFileText(work_ / "app\\free.txt", "free"));
    files_.Add(work_ / "app\\locked.txt");
    files_.Add(work_ / "app\\free.txt");
    const BackupResult backup = MakeBackup("QmReadOnly");
    // The backup itself has to be complete, or the failure reported later could come from missing
    // data.
    ASSERT_TRUE(backup.Complete());
    // The file came back in another form meanwhile, read-only: it must not be overwritten.
    ASSERT_TRUE(WriteFileText(work_ / "app\\locked.txt", "changed"));
    // The attribute makes Windows refuse to write to the file, which forces the failure.
    SetFileAttributesA((work_ / "app\\locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // Deleted so that its return proves the restore went on past the blocked file.
    DeleteFileA((work_ / "app\\free.txt").c_str());

    ASSERT_TRUE(SelectBackup("QmReadOnly"));
    const auto seen = Click(&MainWindow::OnRestoreBackup, {ClickButton(IDYES), ClickButton(IDOK)});
    ASSERT_TRUE(seen[1].appeared);
    EXPECT_EQ(seen[1].caption, "Restore Incomplete");
    EXPECT_TRUE(seen[1].HasText("The backup for \"QmReadOnly\" could not be restored completely."));
    const std::string content = TextWith(seen[1], "could not be restored:");
    // A failure is listed as the path, a colon and then the reason; only the blocked file may
    // appear.
    EXPECT_NE(content.find(work_ / "app\\locked.txt: "), std::string::npos) << content;
    EXPECT_EQ(content.find("free.txt"), std::string::npos) << content;

    EXPECT_EQ(ReadFileBytes(work_ / "app\\locked.txt"), "changed");
    EXPECT_EQ(ReadFileBytes(work_ / "app\\free.txt"), "free") << "the rest is still restored";
    EXPECT_EQ(SnapshotFolder(backup.Folder).count("1"), 1u) << "the backup stays whole";
    // After a partial restore the index entry and the row must stay, so that the user can try
    // again.
    ASSERT_EQ(ProgramBackupStore().ReadIndex().size(), 1u);
    EXPECT_GE(RowOf(MainWindowProbe(form_)->Backups, "QmReadOnly"), 0);

    // Once the obstacle is gone, the same backup restores and goes.
    SetFileAttributesA((work_ / "app\\locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    // The row is selected anew, since the page was updated after the first attempt.
    ASSERT_TRUE(SelectBackup("QmReadOnly"));
    const auto again = Click(&MainWindow::OnRestoreBackup, {ClickButton(IDYES), ClickButton(IDOK)});
    EXPECT_EQ(again[1].caption, "Backup Restored");
    // The restore does replace a file that differs, as long as Windows allows writing to it.
    EXPECT_EQ(ReadFileBytes(work_ / "app\\locked.txt"), "original");
    EXPECT_FALSE(FolderExists(backup.Folder));
}

// Takes the delete button through its three outcomes: no selection, a No, and a Yes.
TEST_F(BackupsPageTest, DeleteAsksThenRemovesFolderAndRow) {
    ASSERT_TRUE(WriteFileText(work_ / "a.txt", "a"));
    files_.Add(work_ / "a.txt");
    const BackupResult backup = MakeBackup("QmDelete");
    form_.ShowBackupsPage();

    // Nothing selected: a warning from either button, and nothing changes.
    for (auto handler : {&MainWindow::OnRestoreBackup, &MainWindow::OnDeleteBackup}) {
        // With a single answer planned, the warning must be the only dialog; no question may come
        // before it.
        const auto seen = Click(handler, {ClickButton(IDOK)});
        EXPECT_EQ(seen[0].caption, "Nothing Selected");
        EXPECT_TRUE(seen[0].HasText("Please select at least one program from the list to uninstall."));
    }
    // No to either question: nothing changes.
    ASSERT_TRUE(SelectBackup("QmDelete"));
    // After a No the handler ends without a report. The row selected above stays selected and
    // serves the next two clicks too.
    const auto restoreNo = Click(&MainWindow::OnRestoreBackup, {ClickButton(IDNO)});
    EXPECT_EQ(restoreNo[0].caption, "Confirm Restore");
    const auto deleteNo = Click(&MainWindow::OnDeleteBackup, {ClickButton(IDNO)});
    EXPECT_EQ(deleteNo[0].caption, "Confirm Removal");
    EXPECT_TRUE(deleteNo[0].HasText("Are you sure you want to delete the backup for the program \"QmDelete\"?"));
    EXPECT_TRUE(deleteNo[0].HasText("Please note, you will NOT be able to undo the uninstallation process if you continue."));
    EXPECT_TRUE(FolderExists(backup.Folder));
    EXPECT_EQ(ProgramBackupStore().ReadIndex().size(), 1u);
    EXPECT_GE(RowOf(MainWindowProbe(form_)->Backups, "QmDelete"), 0);

    const auto seen = Click(&MainWindow::OnDeleteBackup, {ClickButton(IDYES), ClickButton(IDOK)});
    EXPECT_EQ(seen[1].caption, "Backup Removed");
    EXPECT_TRUE(seen[1].HasText("The selected backup has been removed!"));
    EXPECT_TRUE(seen[1].HasText(
        "The backup has been removed from the disk. Your list of backups has been automatically updated."));
    // The folder, the index entry and the row must disappear together, or the page would offer a
    // backup that no longer exists.
    EXPECT_FALSE(FolderExists(backup.Folder));
    EXPECT_TRUE(ProgramBackupStore().ReadIndex().empty());
    EXPECT_EQ(RowOf(MainWindowProbe(form_)->Backups, "QmDelete"), -1);
    EXPECT_EQ(ReadFileBytes(work_ / "a.txt"), "a") << "deleting a backup restores nothing";
}

// The index is an editable file, so its path alone must not decide what gets deleted.
TEST_F(BackupsPageTest, AListedFolderOutsideTheStoreIsNeverDeleted) {
    ASSERT_TRUE(WriteFileText(work_ / "elsewhere\\keep.txt", "keep"));
    IniFile index(AppIniPath());
    // Written by hand to point at a folder that no backup created, with a file in it that would be
    // lost.
    index.WriteString("Backups", "QmElsewhere", work_ / "elsewhere");
    index.WriteString("Date", "QmElsewhere", "45274.5");
    ASSERT_TRUE(SelectBackup("QmElsewhere"));
    // The dialogs are the same as for an ordinary delete; the difference lies in the extra text
    // checked below.
    const auto seen = Click(&MainWindow::OnDeleteBackup, {ClickButton(IDYES), ClickButton(IDOK)});
    EXPECT_EQ(seen[1].caption, "Backup Removed");
    EXPECT_NE(TextWith(seen[1], "is not in the backup store"), "");
    EXPECT_EQ(ReadFileBytes(work_ / "elsewhere\\keep.txt"), "keep");
    // The row goes although the folder stays, so an entry that cannot be deleted does not remain
    // in the list forever.
    EXPECT_EQ(RowOf(MainWindowProbe(form_)->Backups, "QmElsewhere"), -1);
}

// Feeds the page dates in several forms and expects a row for each entry, with a blank date where
// none can be read.
TEST_F(BackupsPageTest, TheListReadsEveryRowWhateverWroteIt) {
    IniFile index(AppIniPath());
    // Dates are day numbers whose fraction is the time of day, so 45274.5 would be noon and 45274
    // is midnight of the same day.
    const struct { const char* name; const char* date; } rows[] = {
        {"Point", "45274.3825231481"}, {"Comma", "45274,3825231481"}, {"Garbled", "yesterday"},
        {"NoDate", nullptr},           {"Midnight", "45274"},         {"Last", "45000.5"},
    };
    for (const auto& r : rows) {
        // All rows name the same folder, since this test is about names and dates only.
        index.WriteString("Backups", r.name, ProgramBackupStore().Root() + "\\1");
        // A null date leaves the entry out of the Date section, which is a different case from
        // unreadable text.
        if (r.date) index.WriteString("Date", r.name, r.date);
    }
    form_.ShowBackupsPage();
    // The rows keep the order of the index: "Last" has the earliest date, 45000.5, and still comes
    // at the end.
    EXPECT_EQ(Captions(MainWindowProbe(form_)->Backups), (std::vector<std::string>{"Point", "Comma", "Garbled", "NoDate", "Midnight", "Last"}));
    const std::string point = CellText(MainWindowProbe(form_)->Backups, 0, 1);
    EXPECT_FALSE(point.empty());
    EXPECT_EQ(CellText(MainWindowProbe(form_)->Backups, 1, 1), point) << "a comma is read as the decimal separator";
    EXPECT_EQ(CellText(MainWindowProbe(form_)->Backups, 2, 1), "");
    EXPECT_EQ(CellText(MainWindowProbe(form_)->Backups, 3, 1), "");
    // "Point" and "Midnight" share day 45274, so the part of the first text before its space is
    // the whole text expected for the second.
    EXPECT_EQ(CellText(MainWindowProbe(form_)->Backups, 4, 1), point.substr(0, point.find(' '))) << "midnight shows the date alone";
    EXPECT_FALSE(CellText(MainWindowProbe(form_)->Backups, 5, 1).empty());

    // With both sections gone, showing the page again must clear the old rows and not add to them.
    index.EraseSection("Backups");
    index.EraseSection("Date");
    form_.ShowBackupsPage();
    EXPECT_EQ(ListView_GetItemCount(MainWindowProbe(form_)->Backups), 0);
}

// The work runs on another thread while the main thread shows the wait window, so the lambda can
// look at the main window from outside.
TEST_F(BackupsPageTest, LongWorkRunsBehindTheWaitWindow) {
    ShowWindow(form_.Handle(), SW_SHOWNOACTIVATE);
    // Each flag starts with the value that fails its check, so work that never ran cannot pass.
    bool enabled = true, waitShown = false, served = false;
    RunWithWaitWindow(form_.Handle(), [&] {
        enabled = IsWindowEnabled(form_.Handle());
        HWND wait = FindWindowA(kWaitWindowClass, nullptr);
        // The owner is compared as well, because a window of that class belonging to something
        // else would not count.
        waitShown = wait && IsWindowVisible(wait) && GetWindow(wait, GW_OWNER) == form_.Handle();
        // The main thread keeps serving its windows while the work runs.
        DWORD_PTR result = 0;
        // WM_NULL does nothing but needs the main thread to respond. If that thread were blocked,
        // the call would return 0 after 5 seconds and not hang the test.
        served = SendMessageTimeoutA(form_.Handle(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
    });
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(waitShown);
    EXPECT_TRUE(served);
    EXPECT_TRUE(IsWindowEnabled(form_.Handle()));
    EXPECT_EQ(FindWindowA(kWaitWindowClass, nullptr), nullptr);

    // An exception thrown by the work has to reach the caller with its type intact, after the
    // window is enabled again and the wait window is gone.
    EXPECT_THROW(RunWithWaitWindow(form_.Handle(), [] { throw std::runtime_error("stopped"); }), std::runtime_error);
    EXPECT_TRUE(IsWindowEnabled(form_.Handle())) << "enabled again whatever the work did";
    EXPECT_EQ(FindWindowA(kWaitWindowClass, nullptr), nullptr);
}

}  // namespace
