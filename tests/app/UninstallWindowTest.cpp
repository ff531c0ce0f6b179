// The Uninstall and Delete buttons of the main window, pressed on a program installed into the
// test prefix: the real dialogs answered, the Review page driven as a user drives it.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/AppPaths.h"
#include "app/MainWindow.h"
#include "app/ReviewPage.h"
#include "engine/BackupRestore.h"
#include "engine/UninstallSession.h"
#include "support/BulkDecoy.h"
#include "support/ProgramBackups.h"
#include "support/Shortcuts.h"
#include "support/ListViewRows.h"
#include "support/DialogDriver.h"
#include "support/MainWindowProbe.h"
#include "support/TestProgram.h"
#include "support/TestSupport.h"
#include "win/Controls.h"
#include "win/IniFile.h"
#include "win/MessagePump.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// Presses the main window's uninstall, delete and leftovers commands on programs planted in the
// test prefix, then compares the window, the disk, the registry and the backup index with what
// should have changed. A test creates the window after its programs, picks rows, and builds a
// DialogDriver before the call, because the call does not return until its dialogs are answered.
// Where the Review page takes part, a second thread plays the user while the main thread is still
// inside the command. That thread is joined before its results are read. The polling helper gives
// a file up to 15 seconds (150 waits of 100 ms).
bool WaitForFileToAppear(const std::string& path) {
    for (int waited = 0; waited < 150 && !FileExists(path); ++waited) Sleep(100);
    return FileExists(path);
}

}  // namespace

// Both handlers must refuse in the same way and leave the Scan page active, so one loop runs them
// through member function pointers.
TEST(UninstallWindow, WithoutASelectionBothButtonsSayNothingSelected) {
    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    MainWindowProbe ui(form);
    // Index -1 addresses all items of a list view, so this clears whatever selection the new
    // window may have set.
    ListView_SetItemState(ui->UninstallList, -1, 0, LVIS_SELECTED);
    for (void (MainWindow::*click)() : {&MainWindow::UninstallSelected, &MainWindow::DeleteSelectedEntry}) {
        // The driver has to exist before the click: the message box holds this thread until
        // somebody answers it.
        DialogDriver driver(ClickButton(IDOK));
        (form.*click)();
        const SeenDialog& seen = driver.Finish();
        EXPECT_TRUE(seen.answered);
        EXPECT_TRUE(seen.HasText("Please select at least one program from the list to uninstall."));
        EXPECT_EQ(form.ActivePage(), kScanPage);
    }
}

// Follows a full uninstall with one leftover unchecked, so that a single run proves both removal
// and keeping.
TEST(UninstallWindow, UninstallReviewedOnTheReviewPageEndsOnTheSuccessPage) {
    TempFolder temp("seqw");
    TestProgram program("Qmwin", temp / "done.txt");
    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    MainWindowProbe ui(form);
    // The lambda replaces the session's restore point request and returns at once, so the test
    // does not depend on that service.
    form.Session().RestorePointRequest = [](const std::string&) { return std::string(); };
    // The rest of the test needs the Review page to come up, so the run stops here if the box is
    // not checked to begin with.
    ASSERT_TRUE(IsChecked(ui->chkReview));
    const int row = RowOf(ui->UninstallList, program.DisplayName);
    ASSERT_GE(row, 0);
    SelectRow(ui->UninstallList, row);

    // The user on the Review page: unchecks the key of the user's settings, then removes the rest.
    const HWND page = ui.Review().Handle();
    // The window handles are fetched before the second thread starts, so that thread works with
    // plain handles and not with the form object.
    const HWND list = ui.Review().List();
    // The same text is searched for twice: in column 1 of the review list, and later in column 2
    // of the finish report.
    const std::string keptKey = "HKEY_CURRENT_USER\\Software\\" + program.Name;
    std::atomic<bool> reviewed{false};
    // The window itself is not shown: the page's own mark tells that it is up.
    auto pageShown = [&] { return (GetWindowLongPtrA(page, GWL_STYLE) & WS_VISIBLE) != 0; };
    // UninstallSelected occupies the main thread until the review is over, so the user's part has
    // to come from another thread.
    std::thread user([&] {
        // Waits up to 60 seconds (1200 times 50 ms) for both conditions, since a visible page may
        // not have its rows yet.
        for (int i = 0; i < 1200 && !(pageShown() && ListView_GetItemCount(list) > 0); ++i) Sleep(50);
        const int keyRow = RowOf(list, keptKey, 1);
        if (keyRow < 0) return;
        ListView_SetCheckState(list, keyRow, FALSE);
        // SendMessage returns only after the window's own thread has handled the click, so the
        // flag below is set once the click was really delivered.
        SendMessageA(FindWindowExA(page, nullptr, "BUTTON", "Remove selected"), BM_CLICK, 0, 0);
        reviewed = true;
    });
    DialogDriver driver(ClickButton(IDYES));
    form.UninstallSelected();
    // Joining first guarantees that the flag is final when it is checked below.
    user.join();
    const SeenDialog& confirm = driver.Finish();
    EXPECT_TRUE(confirm.HasText("Are you sure you want to uninstall the program \"" + program.DisplayName +
                                "\" from your computer?"));
    EXPECT_TRUE(reviewed);

    EXPECT_EQ(form.ActivePage(), kSuccessPage);
    EXPECT_FALSE(pageShown());
    EXPECT_FALSE(form.Session().Busy);
    EXPECT_TRUE(IsWindowEnabled(ui->btnPrograms));
    // RowOf gives a negative number for a missing row, so "less than 0" means absent here and "at
    // least 0" means present elsewhere.
    EXPECT_LT(RowOf(ui->UninstallList, program.DisplayName), 0) << "gone from the list";
    EXPECT_TRUE(FileExists(temp / "done.txt"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\" + program.Name)) << "unchecked, so kept";
    EXPECT_FALSE(FolderExists(program.Folder));
    EXPECT_FALSE(FolderExists(program.AppData));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\" + program.Name));
    // The backup index keeps one value per program in the Backups section, under the display name.
    // A value there shows that the removal was backed up.
    EXPECT_TRUE(IniFile(AppIniPath()).ReadString("Backups", program.DisplayName).has_value());

    // The finish page tells what was done, item by item.
    EXPECT_EQ(GetWindowTextString(ui->lblFinishTitle), "Uninstall Complete");
    EXPECT_NE(GetWindowTextString(ui->lblInfo).find(" removed"), std::string::npos) << GetWindowTextString(ui->lblInfo);
    // In the report, column 0 holds the outcome, column 2 the item and column 3 the reason it was
    // found. The kept key must be listed too, not just left out.
    const int keptRow = RowOf(ui->ReportItems, keptKey, 2);
    ASSERT_GE(keptRow, 0);
    EXPECT_EQ(CellText(ui->ReportItems, keptRow, 0), "kept");
    const int dataRow = RowOf(ui->ReportItems, program.AppData, 2);
    ASSERT_GE(dataRow, 0);
    EXPECT_EQ(CellText(ui->ReportItems, dataRow, 0), "removed");
    EXPECT_EQ(CellText(ui->ReportItems, dataRow, 3), "found by \"" + program.Name + "\"");
    // The uninstall left a backup behind on purpose; it is dropped here so that it does not
    // outlive the test.
    DropProgramBackup(program.DisplayName);
}

// Closing the window while an uninstall runs is a Cancel, asked first (Enter keeps it running):
// nothing is removed unless the review was accepted and the uninstaller completed, and the window
// closes once the uninstall has stopped.
TEST(UninstallWindow, ClosingTheWindowAtEachPhaseStopsTheUninstallThenCloses) {
    // One moment at which the close arrives, the answer to it, and what should be left afterwards.
    struct Case {
        UninstallPhase phase;
        bool stop;       // Yes to "Stop it and close Quelmar?"; Enter otherwise
        bool removed;    // the leftovers went
    };
    // Stopping in any phase up to Uninstaller keeps the leftovers. A stop during Removal still
    // expects them gone, as the removal has already been accepted. The last row declines the stop
    // during Scans, so the uninstall runs to its end and the window stays open.
    const Case cases[] = {
        {UninstallPhase::RestorePoint, true, false}, {UninstallPhase::Scans, true, false},
        {UninstallPhase::Libraries, true, false},    {UninstallPhase::Review, true, false},
        {UninstallPhase::Backup, true, false},       {UninstallPhase::Uninstaller, true, false},
        {UninstallPhase::Removal, true, true},       {UninstallPhase::Scans, false, true},
    };
    // Each case gets its own folder, program and window, because a stopped case destroys the
    // window and a completed one removes the program.
    for (const Case& c : cases) {
        // The trace names the case by the phase's number and the answer, since the assertions
        // below are shared by all cases.
        SCOPED_TRACE(std::to_string(int(c.phase)) + (c.stop ? " stop" : " go on"));
        TempFolder temp("seqw");
        const std::string done = temp / "done.txt";
        TestProgram program("Qmcls", done);
        MainWindow form;
        ASSERT_TRUE(form.Create("Quelmar.exe"));
        MainWindowProbe ui(form);
        form.Session().RestorePointRequest = [](const std::string&) { return std::string(); };
        // Leaves the standard folders out of the search, which is why only the program's folder
        // and keys are checked at the end.
        form.Session().WalkStandardFolders = false;
        // The review page is up only where the close comes during it.
        SetChecked(ui->chkReview, c.phase == UninstallPhase::Review);
        // The close is posted, not sent: it waits in the queue until the running uninstall pumps
        // messages, and is not handled inside this callback. The lambda refers to the loop's own
        // variables and is valid for this round only.
        form.Session().OnPhase = [&](UninstallPhase phase) {
            if (phase == c.phase) PostMessageA(form.Handle(), WM_CLOSE, 0, 0);
        };
        const int row = RowOf(ui->UninstallList, program.DisplayName);
        ASSERT_GE(row, 0);
        SelectRow(ui->UninstallList, row);

        // The answers are used in order: Yes to the uninstall question, then Yes or Enter to the
        // question about stopping. Enter presses the default button, which has to be the one that
        // keeps the uninstall running.
        DialogDriver driver({ClickButton(IDYES), c.stop ? ClickButton(IDYES) : PressKey(VK_RETURN)});
        form.UninstallSelected();
        const auto& seen = driver.FinishAll();
        // Exactly two dialogs may appear. The assertion also guards the access to the second one
        // below.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_TRUE(seen[1].HasText("An uninstall is running. Stop it and close Quelmar?"));
        // Handles messages still queued after the uninstall returned, so that a pending close
        // takes effect before the window is tested.
        ProcessMessages();
        // Compares two truth values: with stop true the handle must be dead, with stop false it
        // must still be a window.
        EXPECT_EQ(IsWindow(form.Handle()) == FALSE, c.stop) << "closed once the uninstall stopped";

        // The program's folder and its keys stand for its leftovers (the profile is not walked here).
        EXPECT_EQ(FolderExists(program.Folder), !c.removed);
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, "Software\\" + program.Name), !c.removed);
        EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, "Software\\" + program.Name), !c.removed);
        // Here the uninstaller is already running when the stop comes, and it is not killed.
        // Waiting for its file also keeps the folder and the program from being torn down under
        // it.
        if (c.phase == UninstallPhase::Uninstaller) {
            EXPECT_TRUE(WaitForFileToAppear(done)) << "left to finish on its own";
        }
        DropProgramBackup(program.DisplayName);
    }
}

// Deleting removes just the entry in the Uninstall key. The program's folder must survive, and the
// entry must have been saved to the backup index.
TEST(UninstallWindow, DeleteTakesTheEntryOffTheListAfterSavingIt) {
    TempFolder temp("seqw");
    TestProgram program("Qmdel", temp / "done.txt");
    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    MainWindowProbe ui(form);
    const int row = RowOf(ui->UninstallList, program.DisplayName);
    ASSERT_GE(row, 0);
    SelectRow(ui->UninstallList, row);
    // Yes answers the warning, OK closes the message that reports success.
    DialogDriver driver({ClickButton(IDYES), ClickButton(IDOK)});
    form.DeleteSelectedEntry();
    const auto& seen = driver.FinishAll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].HasText("This will remove this program from the Add/Remove Programs applet in Control Panel, "
                                "but it will NOT uninstall the program."));
    EXPECT_TRUE(seen[1].HasText("Program has been removed successfully!"));
    EXPECT_LT(RowOf(ui->UninstallList, program.DisplayName), 0);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, program.EntryPath));
    EXPECT_TRUE(FolderExists(program.Folder)) << "the program itself stays";
    EXPECT_TRUE(IniFile(AppIniPath()).ReadString("Backups", program.DisplayName).has_value());
    DropProgramBackup(program.DisplayName);
}

// In this mode the command returns with the uninstaller merely launched, so the list can change
// only later, when that process has removed its entry.
TEST(UninstallWindow, StandardModeLaunchesTheUninstallerAndTheListRefreshesWhenItIsDone) {
    TempFolder temp("seqw");
    TestProgram program("Qmstd", temp / "done.txt", 1500);
    {
        RegKey entry;
        // The command is written before the window is created, so the list is built from the
        // finished entry.
        ASSERT_EQ(entry.Open(HKEY_LOCAL_MACHINE, program.EntryPath, KEY_ALL_ACCESS), ERROR_SUCCESS);
        entry.WriteString("UninstallString", program.UninstallCommand);
    }
    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    MainWindowProbe ui(form);
    form.Session().RestorePointRequest = [](const std::string&) { return std::string(); };
    form.Session().WalkStandardFolders = false;
    // All three buttons are set explicitly, because checking a radio button by message does not
    // clear the others in its group.
    for (HWND radio : {ui->radioLight, ui->radioOptimum, ui->radioStandard}) SetChecked(radio, radio == ui->radioStandard);
    const int row = RowOf(ui->UninstallList, program.DisplayName);
    ASSERT_GE(row, 0);
    SelectRow(ui->UninstallList, row);
    DialogDriver driver({ClickButton(IDYES), ClickButton(IDOK)});
    form.UninstallSelected();
    const auto& seen = driver.FinishAll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].HasText("Uninstaller has been launched!"));
    EXPECT_EQ(form.ActivePage(), kSuccessPage);
    EXPECT_TRUE(FolderExists(program.AppData)) << "nothing is removed in Standard mode";

    // The uninstaller takes its entry away; the Uninstall-key monitor then reads the list again.
    for (int i = 0; i < 400 && RowOf(ui->UninstallList, program.DisplayName) >= 0; ++i) {
        // No message loop runs in a test, so the refresh can reach the window only through this
        // call. The loop allows about 20 seconds (400 times 50 ms).
        ProcessMessages();
        Sleep(50);
    }
    EXPECT_TRUE(FileExists(temp / "done.txt"));
    EXPECT_LT(RowOf(ui->UninstallList, program.DisplayName), 0);
    DropProgramBackup(program.DisplayName);
}

// Tries the two bulk buttons, then cancels, and expects the system to look as it did before the
// command.
TEST(UninstallWindow, ReviewButtonsCheckEveryRowOrNoneAndCancelEndsWithNothingRemoved) {
    TempFolder temp("seqw");
    TestProgram program("Qmrev", temp / "done.txt");
    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    MainWindowProbe ui(form);
    form.Session().RestorePointRequest = [](const std::string&) { return std::string(); };
    form.Session().WalkStandardFolders = false;
    const int row = RowOf(ui->UninstallList, program.DisplayName);
    ASSERT_GE(row, 0);
    SelectRow(ui->UninstallList, row);

    const HWND page = ui.Review().Handle();
    const HWND list = ui.Review().List();
    // Counts through messages to the list, so the second thread can call it while the page belongs
    // to the main thread.
    auto checkedRows = [&] {
        int checked = 0;
        for (int i = 0; i < ListView_GetItemCount(list); ++i) checked += ListView_GetCheckState(list, i) ? 1 : 0;
        return checked;
    };
    // The starting values fail the checks below if the thread never gets that far: 0 is not
    // greater than 0, and -1 is neither 0 nor the row count.
    int rows = 0, afterNone = -1, afterAll = -1;
    std::thread user([&] {
        for (int i = 0; i < 1200 && !((GetWindowLongPtrA(page, GWL_STYLE) & WS_VISIBLE) && ListView_GetItemCount(list) > 0); ++i)
            Sleep(50);
        rows = ListView_GetItemCount(list);
        // "Select none" comes first so that the second button has to check the rows itself. With 5
        // rows the counts must be 0 and then 5.
        SendMessageA(FindWindowExA(page, nullptr, "BUTTON", "Select none"), BM_CLICK, 0, 0);
        afterNone = checkedRows();
        SendMessageA(FindWindowExA(page, nullptr, "BUTTON", "Select all"), BM_CLICK, 0, 0);
        afterAll = checkedRows();
        SendMessageA(FindWindowExA(page, nullptr, "BUTTON", "Cancel"), BM_CLICK, 0, 0);
    });
    DialogDriver driver(ClickButton(IDYES));
    form.UninstallSelected();
    user.join();
    driver.Finish();
    // Without this check an empty list would satisfy the comparison of afterAll with rows.
    EXPECT_GT(rows, 0);
    EXPECT_EQ(afterNone, 0);
    EXPECT_EQ(afterAll, rows);
    EXPECT_EQ(form.ActivePage(), kScanPage);
    EXPECT_TRUE(IsWindowEnabled(ui->btnPrograms));
    std::string what;
    EXPECT_TRUE(program.AllLeftoversPresent(what)) << what;
    EXPECT_GE(RowOf(ui->UninstallList, program.DisplayName), 0);
    // A cancel at the review must come before any backup is recorded, which is also why no backup
    // is dropped at the end.
    EXPECT_FALSE(IniFile(AppIniPath()).ReadString("Backups", program.DisplayName).has_value());
    // Gives an uninstaller started by mistake half a second to write its file before the absence
    // is taken as proof.
    Sleep(500);
    EXPECT_FALSE(FileExists(temp / "done.txt")) << "the uninstaller never ran";
}

// Check boxes pick the programs (a selected row without a check stays): one question, one Review
// page with a Program column, and a finish page with a row per program.
TEST(UninstallWindow, CheckedProgramsGoTogetherThroughOneReviewAndTheFinishPageTellsEach) {
    // The decoy supplies four programs: three get a check, and the fourth is merely selected to
    // show that checks win over the selection.
    TempFolder temp("bulkw");
    BulkDecoy m(temp);
    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    MainWindowProbe ui(form);
    form.Session().RestorePointRequest = [](const std::string&) { return std::string(); };
    for (const TestProgram* p : {&m.First, &m.Second, &m.Declining}) {
        const int row = RowOf(ui->UninstallList, p->DisplayName);
        ASSERT_GE(row, 0);
        ListView_SetCheckState(ui->UninstallList, row, TRUE);
    }
    SelectRow(ui->UninstallList, RowOf(ui->UninstallList, m.Sibling.DisplayName));
    // The filter hides and shows the rows again: the checks stay.
    SetWindowTextString(ui->editFilter, "zzz");
    form.FilterChanged();
    SetWindowTextString(ui->editFilter, "");
    form.FilterChanged();
    // The row is looked up again by name, since filtering may have changed the row numbers.
    ASSERT_TRUE(ListView_GetCheckState(ui->UninstallList, RowOf(ui->UninstallList, m.Second.DisplayName)));

    const HWND page = ui.Review().Handle();
    const HWND list = ui.Review().List();
    std::string firstDataProgram;
    auto pageShown = [&] { return (GetWindowLongPtrA(page, GWL_STYLE) & WS_VISIBLE) != 0; };
    std::thread user([&] {
        for (int i = 0; i < 1200 && !(pageShown() && ListView_GetItemCount(list) > 0); ++i) Sleep(50);
        const int row = RowOf(list, m.DataOf(m.First), 1);
        // Column 5 of the review list names the program a row belongs to, which matters once
        // several programs share one review.
        if (row >= 0) firstDataProgram = CellText(list, row, 5);
        SendMessageA(FindWindowExA(page, nullptr, "BUTTON", "Remove selected"), BM_CLICK, 0, 0);
    });
    DialogDriver driver(ClickButton(IDYES));
    form.UninstallSelected();
    user.join();
    const SeenDialog& confirm = driver.Finish();
    // The count is 3, so the selected but unchecked sibling was not taken along.
    EXPECT_TRUE(confirm.HasText("Are you sure you want to uninstall these 3 programs from your computer?"));
    EXPECT_EQ(firstDataProgram, m.First.DisplayName);

    EXPECT_EQ(form.ActivePage(), kSuccessPage);
    // One program declines its uninstall, so the title says incomplete although the other two went
    // through.
    EXPECT_EQ(GetWindowTextString(ui->lblFinishTitle), "Uninstall Incomplete");
    EXPECT_NE(GetWindowTextString(ui->lblInfo).find("2 of 3 programs uninstalled"), std::string::npos)
        << GetWindowTextString(ui->lblInfo);
    for (const TestProgram* p : {&m.First, &m.Second, &m.Declining}) {
        const int row = RowOf(ui->ReportItems, p->DisplayName, 2);
        ASSERT_GE(row, 0) << p->DisplayName;
        EXPECT_EQ(CellText(ui->ReportItems, row, 0), "Program");
    }
    std::string what;
    EXPECT_TRUE(m.First.NoLeftoverPresent(what)) << what;
    EXPECT_TRUE(m.Second.NoLeftoverPresent(what)) << what;
    // A program whose uninstaller declined must keep all its leftovers, even though they were
    // accepted in the review.
    EXPECT_TRUE(m.Declining.AllLeftoversPresent(what)) << what;
    EXPECT_TRUE(m.Sibling.AllLeftoversPresent(what)) << "selected but not checked: " << what;
    DropProgramBackup(m.First.DisplayName);
    DropProgramBackup(m.Second.DisplayName);
}

// The Leftovers page's button: the scan runs, the Review page lists a removed program's dead
// shortcut ticked under the program it suggests, and Cancel leaves it where it is.
TEST(UninstallWindow, TheLeftoversPageListsWhatAGoneProgramLeftForReview) {
    // The unique name doubles as the expected suggestion: the page should derive the program's
    // name from the shortcut and its vanished target.
    const std::string gone = UniqueName("QmwGone");
    const std::string exe = ProgramFilesFolder() + "\\" + gone + "\\gone.exe";
    const std::string shortcut = SpecialFolderPath(CSIDL_PROGRAMS) + "\\" + gone + ".lnk";
    // The target exists while the shortcut is made and is deleted right afterwards, which leaves a
    // shortcut that points to nothing.
    ASSERT_TRUE(WriteFileText(exe, "x"));
    ASSERT_TRUE(MakeShortcut(shortcut, exe));
    RemoveMadeTree(ProgramFilesFolder() + "\\" + gone);

    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    MainWindowProbe ui(form);
    form.ShowLeftoversPage();
    EXPECT_EQ(form.ActivePage(), kLeftoversPage);
    const HWND page = ui.Review().Handle();
    const HWND list = ui.Review().List();
    // Both strings stay empty if the shortcut is not listed, so a missing row fails differently
    // from an unticked one.
    std::string program, checked;
    auto pageShown = [&] { return (GetWindowLongPtrA(page, GWL_STYLE) & WS_VISIBLE) != 0; };
    std::thread user([&] {
        for (int i = 0; i < 1200 && !(pageShown() && ListView_GetItemCount(list) > 0); ++i) Sleep(50);
        const int row = RowOf(list, shortcut, 1);
        if (row >= 0) {
            program = CellText(list, row, 5);
            checked = ListView_GetCheckState(list, row) ? "ticked" : "not ticked";
        }
        // Cancel is pressed whether or not the row was found, because the main thread waits for
        // the review to end.
        SendMessageA(FindWindowExA(page, nullptr, "BUTTON", "Cancel"), BM_CLICK, 0, 0);
    });
    // Sent from the window's own thread, the click runs the handler directly, and the second
    // thread answers the review meanwhile.
    SendMessageA(ui->btnFindLeftovers, BM_CLICK, 0, 0);
    user.join();
    EXPECT_EQ(program, gone);
    EXPECT_EQ(checked, "ticked");
    EXPECT_TRUE(FileExists(shortcut)) << "cancelled: nothing removed";
    EXPECT_FALSE(form.Session().Busy);
    // The cancelled review left the shortcut in the real Programs folder, so the test removes it
    // itself.
    DeleteFileA(shortcut.c_str());
}
