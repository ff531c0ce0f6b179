// The main window, created in this process and driven through its handlers: settings, first run,
// lists, the start timer, navigation, layout, the program list and its details and sorting.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/AppPaths.h"
#include "app/MainWindow.h"
#include "app/ProgramColumns.h"
#include "inventory/ProgramEntries.h"
#include "support/ListViewRows.h"
#include "support/MainWindowProbe.h"
#include "support/TestSupport.h"
#include "win/Controls.h"
#include "win/IniFile.h"
#include "win/MessagePump.h"
#include "win/RegKey.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// GetWindowsDirectoryA gives the folder without a closing backslash unless it is a drive's root,
// so one is appended and a file name can follow directly. The profile functions look in this
// folder for an ini file named without a path, which is how the tests pass kFormStateFile to them.
std::string WindowsFolder() {
    char buf[MAX_PATH] = {};
    GetWindowsDirectoryA(buf, MAX_PATH);
    return std::string(buf) + "\\";
}

// Reads the bytes straight from disk, past the profile functions and their cache, so a caller that
// wants recent ini writes has to flush them first. A file that is missing or cannot be opened
// gives the same empty string as an empty file; Restore relies on that.
std::string ReadWholeFile(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string text(GetFileSize(h, nullptr), '\0');
    DWORD n = 0;
    ReadFile(h, text.data(), DWORD(text.size()), &n, nullptr);
    CloseHandle(h);
    return text;
}

// Keeps the form-state and application ini files as they were before a test.
class IniFilesKept {
public:
    // Takes both texts into memory and then deletes the files, so the test starts as on a machine
    // where the program has saved nothing. A test declares this object before its window: locals
    // die in reverse order, so the files are put back after the window is gone and anything it
    // wrote on its way out is undone too.
    IniFilesKept() : formState_(WindowsFolder() + kFormStateFile), app_(AppIniPath()) {
        formStateText_ = ReadWholeFile(formState_);
        appText_ = ReadWholeFile(app_);
        DeleteFileA(formState_.c_str());
        DeleteFileA(app_.c_str());
    }
    // The flush has to precede Restore: a profile write still held in the cache could otherwise
    // reach the disk later, on top of the text just put back.
    ~IniFilesKept() {
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, kFormStateFile);  // flush the profile cache
        Restore(formState_, formStateText_);
        Restore(app_, appText_);
    }
    const std::string& FormStatePath() const { return formState_; }

private:
    static void Restore(const std::string& path, const std::string& text) {
        // Deletes first, so that a file the test created does not stay behind when there was none
        // before. Empty text means there was nothing to keep, and the file then remains absent.
        DeleteFileA(path.c_str());
        if (!text.empty()) WriteFileText(path, text);
    }
    std::string formState_, app_, formStateText_, appText_;
};


// The sort arrow a column's header shows: HDF_SORTUP, HDF_SORTDOWN or 0.
int SortArrow(HWND list, int column) {
    HDITEMA item{};
    // Only the format is requested, and the mask in the return drops the other format bits such as
    // the text alignment. A column without an arrow therefore gives exactly 0, which the sorting
    // tests compare with.
    item.mask = HDI_FORMAT;
    Header_GetItem(ListView_GetHeader(list), column, &item);
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
}

}  // namespace

// With both ini files removed by IniFilesKept, what the controls show after the first Show can
// come only from the program's own defaults. SW_SHOWNOACTIVATE makes the window visible without
// taking the focus from whatever is active on the machine.
TEST(MainWindow, DefaultSettingsWithoutFormStateFile) {
    IniFilesKept kept;
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    form.Show(SW_SHOWNOACTIVATE);
    EXPECT_TRUE(IsChecked(ui->radioLight));
    EXPECT_FALSE(IsChecked(ui->radioOptimum));
    EXPECT_FALSE(IsChecked(ui->radioStandard));
    EXPECT_TRUE(IsChecked(ui->chkAutoUpdate));
    EXPECT_FALSE(IsChecked(ui->chkRegBackup));
    EXPECT_TRUE(IsChecked(ui->chkReview));
    EXPECT_FALSE(IsChecked(ui->chkShowSystem));
    EXPECT_EQ(GetWindowTextString(ui->editDir), ExecutableFolder() + "Backups");
    EXPECT_EQ(form.ActivePage(), kScanPage);
    EXPECT_TRUE(IsChecked(ui->btnPrograms));
    RECT client;
    // The client area is measured, not the window, so the expected 810 by 553 does not depend on
    // how thick the system draws frame and caption.
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, 810);
    EXPECT_EQ(client.bottom, 553);
    EXPECT_EQ(GetWindowTextString(form.Handle()), "Quelmar");
}

// One window changes the settings and closes, the file is checked as text, and a second window
// then reads it back. Checking both sides matters: a wrong key name used alike for saving and
// loading would pass a test that only compared the two windows.
TEST(MainWindow, SettingsSurviveARestart) {
    IniFilesKept kept;
    {
        MainWindow form;
        MainWindowProbe ui(form);
        ASSERT_TRUE(form.Create("Quelmar.exe"));
        form.Show(SW_SHOWNOACTIVATE);
        // Most values set here are the opposite of the defaults that
        // DefaultSettingsWithoutFormStateFile expects, so a setting that was not saved shows up as
        // its default in the second window. The standard radio button is left alone and must be
        // written as False.
        SetChecked(ui->radioLight, false);
        SetChecked(ui->radioOptimum, true);
        SetChecked(ui->chkAutoUpdate, false);
        SetChecked(ui->chkRegBackup, true);
        SetChecked(ui->chkReview, false);
        SetChecked(ui->chkQuietUninstall, true);
        SetWindowTextString(ui->editDir, "C:\\No Such Folder\\Reg");
        SetChecked(ui->chkShowSystem, true);
        form.Close();
    }
    // The file is read directly from disk below, so the profile cache has to be written out first.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, kFormStateFile);
    const std::string text = ReadWholeFile(kept.FormStatePath());
    // Each entry is searched for anywhere in the text, so the order of the lines in the file is
    // free. The message prints the whole file, because a missing line alone would not tell what
    // was written instead.
    for (const char* line : {"[TQuelmarMainForm]", "radioLight_Checked=False", "radioOptimum_Checked=True",
                             "chkAutoUpdate_Checked=False", "chkRegBackup_Checked=True", "chkReview_Checked=False",
                             "editDir_Text=C:\\No Such Folder\\Reg", "radioStandard_Checked=False",
                             "chkShowSystem_Checked=True", "chkQuietUninstall_Checked=True"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    MainWindow again;
    MainWindowProbe uiAgain(again);
    ASSERT_TRUE(again.Create("Quelmar.exe"));
    again.Show(SW_SHOWNOACTIVATE);
    EXPECT_FALSE(IsChecked(uiAgain->radioLight));
    EXPECT_TRUE(IsChecked(uiAgain->radioOptimum));
    EXPECT_FALSE(IsChecked(uiAgain->chkAutoUpdate));
    EXPECT_TRUE(IsChecked(uiAgain->chkRegBackup));
    EXPECT_FALSE(IsChecked(uiAgain->chkReview));
    EXPECT_TRUE(IsChecked(uiAgain->chkQuietUninstall));
    // Options is asked as well as the check box: the restored setting has to reach the uninstall
    // and not just the page.
    EXPECT_TRUE(again.Options().QuietUninstall);
    EXPECT_EQ(GetWindowTextString(uiAgain->editDir), "C:\\No Such Folder\\Reg") << "kept although it does not exist";
    EXPECT_TRUE(IsChecked(uiAgain->chkShowSystem));
}

TEST(MainWindow, FirstRunIsRecordedOnce) {
    IniFilesKept kept;
    IniFile ini(AppIniPath());
    // Whatever the file held before, absent, a number or a word, the value after the first show is
    // "0". The null row stands for a missing entry and writes nothing.
    const struct { const char* stored; const char* after; } cases[] = {
        {nullptr, "0"}, {"1", "0"}, {"0", "0"}, {"yes", "0"}, {"7", "0"},
    };
    for (const auto& c : cases) {
        // The turn before left "0" in the section. Without erasing it, the row for an absent entry
        // would find a stored value if it ever stood later in the table.
        ini.EraseSection("Settings");
        if (c.stored) ini.WriteString("Settings", "FirstRun", c.stored);
        MainWindow form;
        MainWindowProbe ui(form);
        ASSERT_TRUE(form.Create("Quelmar.exe"));
        // Create alone leaves the first show pending; it is Show that completes it. The ini file
        // is therefore read after Show.
        EXPECT_TRUE(ui.FirstShowPending());
        form.Show(SW_SHOWNOACTIVATE);
        EXPECT_FALSE(ui.FirstShowPending());
        // The default "<absent>" differs from the expected "0", so an entry that was never written
        // fails the comparison. The message picks a text for the null row, since a null char
        // pointer must not be streamed.
        EXPECT_EQ(ini.ReadString("Settings", "FirstRun", "<absent>"), c.after) << (c.stored ? c.stored : "absent");
    }
}

TEST(MainWindow, SessionListsAfterCreation) {
    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    UninstallSession& session = form.Session();
    // These lists hold paths without regard to letter case, once each and in sorted order: of the
    // three added, the second merges with the first, which leaves 2, and "C:\Alpha" moves to the
    // front although it was added last.
    for (StringList* list : {&session.SearchRoots, &session.SearchTerms, &session.LibraryFindings,
                             &session.FoundFiles, &session.FoundFolders, &session.FoundShortcuts}) {
        list->Add("C:\\Program Files\\Acme");
        list->Add("c:\\PROGRAM FILES\\acme");
        list->Add("C:\\Alpha");
        // The count also proves that the list was empty after Create, as one entry left in it
        // would make 3. It is an ASSERT because the next line reads element 0.
        ASSERT_EQ(list->Count(), 2u);
        EXPECT_EQ((*list)[0], "C:\\Alpha");
    }
    // The registry findings follow the same rule for key paths under one root: "SOFTWARE\acme" is
    // the same key as "Software\Acme", and "Software\Able" sorts before both.
    for (RegFindingList* list : {&session.FoundRegKeys, &session.FoundRegValues}) {
        list->AddKey(HKEY_CURRENT_USER, "Software\\Acme");
        list->AddKey(HKEY_CURRENT_USER, "SOFTWARE\\acme");
        list->AddKey(HKEY_CURRENT_USER, "Software\\Able");
        ASSERT_EQ(list->Count(), 2u);
        EXPECT_EQ((*list)[0].KeyPath, "Software\\Able");
    }
    // WalkResults is the exception: it keeps duplicates and the order of adding, so b, a, b stays
    // three entries with "b" in front. Sorting it would put "a" there.
    session.WalkResults.Add("b");
    session.WalkResults.Add("a");
    session.WalkResults.Add("b");
    EXPECT_EQ(session.WalkResults.Count(), 3u);
    EXPECT_EQ(session.WalkResults[0], "b");
}

TEST(MainWindow, StartTimerHandsAnExistingFolderToTheFolderUninstall) {
    TempFolder dir("timer");
    ASSERT_TRUE(WriteFileText(dir / "file.txt", "x"));
    // The slash binds tighter than the plus, so in the rows with a quoted file or missing name the
    // closing quote is joined to the path as part of its last component. The last row has no
    // quotes and ends in a dot: the folder has to arrive as it was typed, not in a normalised
    // form.
    const struct { std::string commandLine; bool runs; std::string folder; } cases[] = {
        {"Quelmar.exe", false, ""},
        {"Quelmar.exe \"   \"", false, ""},
        {"Quelmar.exe \"" + dir / "file.txt\"", false, ""},
        {"Quelmar.exe \"" + dir / "missing\"", false, ""},
        {"Quelmar.exe \"" + dir.Path() + "\"", true, dir.Path()},
        {"Quelmar.exe " + dir / "." , true, dir / "."},
    };
    for (const auto& c : cases) {
        MainWindow form;
        std::vector<std::string> calls;
        // The handler is set before Create, so a tick of the start timer cannot arrive while there
        // is nobody to record it.
        form.OnFolderUninstall = [&](const std::string& f) { calls.push_back(f); };
        ASSERT_TRUE(form.Create(c.commandLine));
        // Several timer periods after the first tick (however late a loaded machine delivers it):
        // the timer fires once and never again.
        HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        // A row that must run gets up to ten seconds, but the loop ends with the first call, so
        // the long limit costs time only on failure. A row that must not run has nothing to wait
        // for and is watched for 450 ms.
        const ULONGLONG giveUp = GetTickCount64() + (c.runs ? 10000 : 450);
        while (calls.empty() && GetTickCount64() < giveUp) WaitWithMessages(never, 50);
        // Messages have to be processed during the wait, because WM_TIMER is delivered through the
        // queue; a plain Sleep would hide a second tick. The event is never signalled, so it
        // cannot cut the wait short.
        WaitWithMessages(never, 450);
        CloseHandle(never);
        // An ASSERT, since calls[0] is read next and would be out of bounds when the handler did
        // not run.
        ASSERT_EQ(calls.size(), c.runs ? 1u : 0u) << c.commandLine;
        if (c.runs) {
            EXPECT_EQ(calls[0], c.folder);
        }
    }
}

TEST(MainWindow, NavigationPagesAndPressedStates) {
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    // Each step goes to a page other than the current one, so a handler that does nothing fails at
    // its own step. The button is held as a pointer to member because the handles exist in the
    // window's controls, not in the table.
    const struct { void (MainWindow::*click)(); int page; HWND MainWindowControls::*down; } steps[] = {
        {&MainWindow::ShowBackupsPage, kBackupsPage, &MainWindowControls::btnBackups},
        {&MainWindow::ShowSettingsPage, kSettingsPage, &MainWindowControls::btnSettings},
        {&MainWindow::ShowProgramsPage, kScanPage, &MainWindowControls::btnPrograms},
        {&MainWindow::ShowSettingsPage, kSettingsPage, &MainWindowControls::btnSettings},
        {&MainWindow::ShowProgramsPage, kScanPage, &MainWindowControls::btnPrograms},
    };
    for (const auto& s : steps) {
        (form.*s.click)();
        EXPECT_EQ(form.ActivePage(), s.page);
        // Comparing every page with the active one proves both halves: the wanted page is visible
        // and the others are hidden. The next line does the same for the pressed state of the
        // three buttons.
        for (int i = 0; i < kPageCount; ++i) EXPECT_EQ(IsVisible(ui->Pages[i]), i == s.page);
        for (HWND b : {ui->btnPrograms, ui->btnBackups, ui->btnSettings}) EXPECT_EQ(IsChecked(b), b == ui.Controls().*s.down);
    }
    // Real clicks go through the window's procedure to the handler bound to each control.
    const struct { HWND MainWindowControls::*button; int page; } clicks[] = {
        {&MainWindowControls::btnBackups, kBackupsPage},    {&MainWindowControls::btnFixNow, kScanPage},
        {&MainWindowControls::btnSettings, kSettingsPage}, {&MainWindowControls::btnViewProgramList, kScanPage},
        {&MainWindowControls::btnSettings, kSettingsPage}, {&MainWindowControls::btnPrograms, kScanPage},
    };
    for (const auto& c : clicks) {
        // BM_CLICK makes the button notify its parent as a mouse click would, and SendMessage
        // returns after the handler has run, so the page can be checked at once. btnFixNow and
        // btnViewProgramList also lead to the program list, and the rows before them leave that
        // page first.
        SendMessageA(ui.Controls().*c.button, BM_CLICK, 0, 0);
        EXPECT_EQ(form.ActivePage(), c.page);
    }

    form.SetNavigationEnabled(false);
    for (HWND b : {ui->btnPrograms, ui->btnBackups, ui->btnSettings}) EXPECT_FALSE(IsWindowEnabled(b));
    form.SetNavigationEnabled(true);
    for (HWND b : {ui->btnPrograms, ui->btnBackups, ui->btnSettings}) EXPECT_TRUE(IsWindowEnabled(b));
}

TEST(MainWindow, ResizeKeepsButtonsAtTheLowerRight) {
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    // One size is larger than the window's default and one smaller, so the buttons have to follow
    // the edge outwards and back inwards.
    for (SIZE size : {SIZE{1000, 700}, SIZE{700, 500}}) {
        SetWindowPos(form.Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        RECT page;
        GetClientRect(ui->Pages[0], &page);
        const int W = page.right, H = page.bottom;
        // Positions count from the right and lower edge of the page's client area. On a page 800
        // wide and 500 high, btnFixNow would stand at left 586 and top 428. A top of -1 marks a
        // button whose height is not checked.
        const struct { HWND control; int left; int top; } expected[] = {
            {ui->btnFixNow, W - 214, H - 72},         {ui->btnUninstallProgram, W - 132, H - 86},
            {ui->btnDeleteProgram, W - 132, H - 50},  {ui->btnRestoreBackup, W - 134, H - 40},
            {ui->btnDeleteBackup, W - 268, H - 40},   {ui->btnViewProgramList, W - 98, -1},
            {ui->btnBackupNow, W - 267, -1},           {ui->btnRestoreNow, W - 136, -1},
        };
        for (const auto& e : expected) {
            const RECT r = ControlRect(e.control);
            EXPECT_EQ(r.left, e.left);
            if (e.top >= 0) {
                EXPECT_EQ(r.top, e.top);
            }
        }
    }
    // The structure starts zeroed and the message is sent by hand, so the limits found in it were
    // filled in while the window handled the message.
    MINMAXINFO info{};
    SendMessageA(form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 217);
    EXPECT_EQ(info.ptMinTrackSize.y, 42);
    EXPECT_EQ(info.ptMaxTrackSize.x, 1680);
    EXPECT_EQ(info.ptMaxTrackSize.y, 1050);
}

TEST(MainWindow, ProgramListCountersAndRebuildMessage) {
    TempFolder dir("list");
    ASSERT_TRUE(WriteFileText(dir / "u.exe", "MZ"));
    // Two entries that differ in what counts: the uninstaller of the first exists, that of the
    // second does not, which makes its record Broken. The file needs no real program inside; the
    // two letters "MZ" are enough for the entry to pass as correct.
    SeededUninstallEntry good(UniqueName("QmGood"), {{"DisplayName", "QmGood Program"}, {"UninstallString", dir / "u.exe"},
                                                     {"InstallDate", "20091201"}});
    SeededUninstallEntry bad(UniqueName("QmBad"), {{"DisplayName", "QmBad Program"}, {"UninstallString", dir / "gone.exe"}});
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    const int goodRow = RowOf(ui->UninstallList, "QmGood Program");
    // RowOf gives -1 for a name that is not in the list, so the row is asserted before it is used
    // as an index.
    ASSERT_GE(goodRow, 0);
    EXPECT_EQ(CellText(ui->UninstallList, goodRow, kInstalledColumn), InstallDateText("20091201"));
    ASSERT_GE(RowOf(ui->UninstallList, "QmBad Program"), 0);
    EXPECT_TRUE(form.ProgramAt(RowOf(ui->UninstallList, "QmBad Program"))->Record.Broken);
    // Icons are drawn as rows are first shown; asking for a row's image draws it once.
    LVITEMA image{};
    image.mask = LVIF_IMAGE;
    image.iItem = goodRow;
    ASSERT_TRUE(ListView_GetItem(ui->UninstallList, &image));
    // The count is taken after the first request, which may have added the icon, and compared
    // after the second. An equal count shows that the row kept its image instead of drawing
    // another one.
    const int drawn = ImageList_GetImageCount(ui.ProgramImages());
    EXPECT_GE(image.iImage, 0);
    EXPECT_LT(image.iImage, drawn);
    ListView_GetItem(ui->UninstallList, &image);
    EXPECT_EQ(ImageList_GetImageCount(ui.ProgramImages()), drawn);

    const std::string warning = GetWindowTextString(ui->lblWarning);
    EXPECT_NE(warning.find(" programs cannot be uninstalled correctly!"), std::string::npos) << warning;
    for (HWND c : {ui->lblWarning, ui->shapeWarn, ui->panelWarn, ui->btnFixNow}) EXPECT_TRUE(IsVisible(c));

    // The monitor's message rebuilds, unless an operation of the window is running.
    const int rows = ListView_GetItemCount(ui->UninstallList);
    // Seeded after the list was built, so its row can appear only through a rebuild.
    SeededUninstallEntry later(UniqueName("QmLater"), {{"DisplayName", "QmLater Program"}});
    // While Busy is set the monitor's message must leave the list alone, because a rebuild would
    // replace the rows under the running operation. The same message is sent again once Busy is
    // cleared, and exactly one row more is expected.
    form.Session().Busy = true;
    SendMessageA(form.Handle(), WM_REGMONITOR_CHANGE, 0, 0);
    EXPECT_EQ(RowOf(ui->UninstallList, "QmLater Program"), -1);
    form.Session().Busy = false;
    SendMessageA(form.Handle(), WM_REGMONITOR_CHANGE, 0, 0);
    EXPECT_GE(RowOf(ui->UninstallList, "QmLater Program"), 0);
    EXPECT_EQ(ListView_GetItemCount(ui->UninstallList), rows + 1);
}

TEST(MainWindow, WarningHiddenWithoutBrokenEntries) {
    // The test prefix holds only what tests seed; a correct entry alone gives no warning.
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    bool anyBroken = false;
    // The seeded entries live in the registry, where another test's broken entry may be present at
    // the same time. The warning would then be right, so the test is skipped and not failed.
    for (int i = 0; i < ListView_GetItemCount(ui->UninstallList); ++i) anyBroken |= form.ProgramAt(i)->Record.Broken;
    if (anyBroken) GTEST_SKIP() << "the prefix holds a broken entry of another test";
    for (HWND c : {ui->lblWarning, ui->shapeWarn, ui->panelWarn, ui->btnFixNow}) EXPECT_FALSE(IsVisible(c));
    EXPECT_EQ(GetWindowTextString(ui->lblInvalid), "0 INCORRECTLY Installed Programs Found");
}

TEST(MainWindow, DetailsFollowTheSelection) {
    TempFolder dir("details");
    ASSERT_TRUE(WriteFileText(dir / "u.exe", "MZ"));
    SeededUninstallEntry web(UniqueName("QmWeb"), {{"DisplayName", "QmWeb"}, {"UninstallString", dir / "u.exe"},
                                                   {"Publisher", "Acme"}, {"DisplayVersion", "2.0"},
                                                   {"InstallDate", "20100305"}, {"URLInfoAbout", "https://acme.example"},
                                                   {"InstallLocation", dir.Path()}});
    // QmBare shares its uninstaller with QmWeb and has no further values, so it serves both for
    // the "N/A" texts and for the deleted file below. QmEmptyUrl has the URL value but with
    // nothing in it, which is a different case from having no value.
    SeededUninstallEntry bare(UniqueName("QmBare"), {{"DisplayName", "QmBare"}, {"UninstallString", dir / "u.exe"}});
    SeededUninstallEntry emptyUrl(UniqueName("QmEmptyUrl"), {{"DisplayName", "QmEmptyUrl"}, {"URLInfoAbout", ""}});
    SeededUninstallEntry pathUrl(UniqueName("QmPathUrl"), {{"DisplayName", "QmPathUrl"}, {"URLInfoAbout", "C:\\x.exe"}});
    // Inno Setup ends the names of its uninstall keys in "_is1"; the entry carries no uninstall
    // command that could tell the installer.
    SeededUninstallEntry inno(UniqueName("QmInno") + "_is1", {{"DisplayName", "QmInno version 1.0"}});
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    // Nothing selected: a hint, no row of "N/A".
    EXPECT_EQ(GetWindowTextString(ui->lblProgName), "Select a program to see its details.");
    EXPECT_EQ(GetWindowTextString(ui->lblPublisher), "");
    EXPECT_FALSE(IsVisible(ui->imgOK));
    EXPECT_FALSE(IsVisible(ui->imgNotOK));

    // Selecting the row is enough to fill the details, with no further call between the selection
    // and the checks.
    SelectRow(ui->UninstallList, RowOf(ui->UninstallList, "QmWeb"));
    EXPECT_EQ(GetWindowTextString(ui->lblProgName), "QmWeb");
    EXPECT_EQ(GetWindowTextString(ui->lblPublisher), "Acme");
    EXPECT_EQ(GetWindowTextString(ui->lblVersion), "2.0");
    EXPECT_EQ(GetWindowTextString(ui->lblInstallDate), InstallDateText("20100305")) << "the user's short date";
    EXPECT_EQ(GetWindowTextString(ui->lblCommand), dir / "u.exe");
    EXPECT_EQ(GetWindowTextString(ui->lblSource), "All users, 64-bit");
    EXPECT_EQ(GetWindowTextString(ui->lblURL), "https://acme.example");
    EXPECT_EQ(GetWindowTextString(ui->lblLocation), dir.Path());
    EXPECT_EQ(GetWindowTextString(ui->lblInstaller), "Other");
    EXPECT_TRUE(form.UrlLinkLook());
    EXPECT_TRUE(IsVisible(ui->imgOK));
    EXPECT_FALSE(IsVisible(ui->imgNotOK));

    // The uninstaller deleted after the build: the details re-test, the row keeps its colour.
    DeleteFileA((dir / "u.exe").c_str());
    // QmBare is selected only after the file is gone. The pictures show the fresh check, while
    // Record.Broken still holds the result from the time the list was built, hence false beside a
    // visible imgNotOK.
    SelectRow(ui->UninstallList, RowOf(ui->UninstallList, "QmBare"));
    EXPECT_TRUE(IsVisible(ui->imgNotOK));
    EXPECT_FALSE(IsVisible(ui->imgOK));
    EXPECT_FALSE(form.SelectedProgram()->Record.Broken);
    EXPECT_EQ(GetWindowTextString(ui->lblURL), "N/A");
    EXPECT_EQ(GetWindowTextString(ui->lblLocation), "N/A");
    EXPECT_EQ(GetWindowTextString(ui->lblStatusText), "Uninstaller missing: Quelmar can still remove what the program left.");
    EXPECT_FALSE(form.UrlLinkLook());

    SelectRow(ui->UninstallList, RowOf(ui->UninstallList, "QmInno version 1.0"));
    EXPECT_EQ(GetWindowTextString(ui->lblInstaller), "Inno Setup");

    SelectRow(ui->UninstallList, RowOf(ui->UninstallList, "QmEmptyUrl"));
    // A value that exists but is empty is shown empty; "N/A" is kept for a value that is absent,
    // as with QmBare above. Neither gets the look of a link.
    EXPECT_EQ(GetWindowTextString(ui->lblURL), "");
    EXPECT_FALSE(form.UrlLinkLook());
    SelectRow(ui->UninstallList, RowOf(ui->UninstallList, "QmPathUrl"));
    EXPECT_EQ(GetWindowTextString(ui->lblURL), "C:\\x.exe");
    EXPECT_FALSE(form.UrlLinkLook()) << "a path from the registry is shown, never opened";

    // A rebuild drops the selection, so the details return to the hint and the status picture of
    // the last program disappears.
    form.BuildProgramList();
    EXPECT_EQ(GetWindowTextString(ui->lblProgName), "Select a program to see its details.");
    EXPECT_FALSE(IsVisible(ui->imgNotOK));
}

TEST(MainWindow, SortingByColumns) {
    // The values are chosen so that the columns disagree: by name alpha comes before Beta, Gamma 9
    // and Gamma 10, while the two Gammas have neither date nor publisher and so move to the top in
    // those columns.
    SeededUninstallEntry b(UniqueName("QmSortB"), {{"DisplayName", "qmsort Beta"}, {"InstallDate", "20200101"},
                                                   {"Publisher", "Zeta"}, {"UninstallString", "b"}});
    SeededUninstallEntry a(UniqueName("QmSortA"), {{"DisplayName", "QmSort alpha"}, {"InstallDate", "20191231"},
                                                   {"Publisher", "Alpha"}, {"UninstallString", "c"}});
    SeededUninstallEntry c(UniqueName("QmSortC"), {{"DisplayName", "QmSort Gamma 10"}, {"UninstallString", "a"}});
    SeededUninstallEntry d(UniqueName("QmSortD"), {{"DisplayName", "QmSort Gamma 9"}, {"UninstallString", "a"}});
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    // Reads the names from top to bottom and keeps those with the test's own prefix, in either
    // spelling, so other entries in the list do not disturb the comparison. rfind with position 0
    // tests the start of the text only.
    const auto order = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < ListView_GetItemCount(ui->UninstallList); ++i) {
            const std::string name = CellText(ui->UninstallList, i, 0);
            if (name.rfind("QmSort", 0) == 0 || name.rfind("qmsort", 0) == 0) names.push_back(name);
        }
        return names;
    };
    using V = std::vector<std::string>;
    // By name from the start, letter case ignored and numbers by their value.
    EXPECT_EQ(order(), (V{"QmSort alpha", "qmsort Beta", "QmSort Gamma 9", "QmSort Gamma 10"}));
    EXPECT_EQ(ui.SortColumn(), int(kNameColumn));
    EXPECT_EQ(SortArrow(ui->UninstallList, kNameColumn), HDF_SORTUP);
    // Sorting by the column that is already sorted turns the direction round.
    form.SortProgramsBy(kNameColumn);
    EXPECT_EQ(order(), (V{"QmSort Gamma 10", "QmSort Gamma 9", "qmsort Beta", "QmSort alpha"}));
    EXPECT_EQ(SortArrow(ui->UninstallList, kNameColumn), HDF_SORTDOWN);
    form.SortProgramsBy(kInstalledColumn);   // another column starts from its top
    // Equal rows stay in ascending name order, 9 before 10, although the name column was
    // descending just before. Then 20191231 comes before 20200101, which puts alpha ahead of Beta.
    EXPECT_EQ(order(), (V{"QmSort Gamma 9", "QmSort Gamma 10", "QmSort alpha", "qmsort Beta"}))
        << "no date first, rows alike by name";
    EXPECT_EQ(SortArrow(ui->UninstallList, kNameColumn), 0) << "one arrow";
    EXPECT_EQ(SortArrow(ui->UninstallList, kInstalledColumn), HDF_SORTUP);
    form.SortProgramsBy(kPublisherColumn);
    EXPECT_EQ(order(), (V{"QmSort Gamma 9", "QmSort Gamma 10", "QmSort alpha", "qmsort Beta"}));

    form.BuildProgramList();
    EXPECT_EQ(order(), (V{"QmSort Gamma 9", "QmSort Gamma 10", "QmSort alpha", "qmsort Beta"}))
        << "a rebuild keeps the order";
    EXPECT_EQ(ui.SortColumn(), int(kPublisherColumn));
    EXPECT_TRUE(ui.SortAscending());
}

// The sort order and the column widths are kept as soon as they change, and come back at the next start.
TEST(MainWindow, SortAndColumnWidthsSurviveARestart) {
    IniFilesKept kept;
    {
        MainWindow form;
        MainWindowProbe ui(form);
        ASSERT_TRUE(form.Create("Quelmar.exe"));
        form.Show(SW_SHOWNOACTIVATE);
        // The first call sorts ascending and the second reverses it, which gives the
        // SortAscending=False expected in the file.
        form.SortProgramsBy(kInstalledColumn);
        form.SortProgramsBy(kInstalledColumn);
        // The width is set by a message and not by dragging the header, so the save that the end
        // of a drag brings is called by hand afterwards.
        ListView_SetColumnWidth(ui->UninstallList, kPublisherColumn, 201);
        form.SaveSettings();   // as the header's end of tracking does
        // Gone without closing, as after a crash: what was chosen is on disk already.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, kFormStateFile);
        const std::string text = ReadWholeFile(kept.FormStatePath());
        EXPECT_NE(text.find("UninstallList_SortColumn=4"), std::string::npos) << text;
        EXPECT_NE(text.find("UninstallList_SortAscending=False"), std::string::npos) << text;
    }
    MainWindow again;
    MainWindowProbe ui(again);
    ASSERT_TRUE(again.Create("Quelmar.exe"));
    again.Show(SW_SHOWNOACTIVATE);
    // The second window must take over column, direction and width together, and the header's
    // arrow has to agree with the restored direction.
    EXPECT_EQ(ui.SortColumn(), int(kInstalledColumn));
    EXPECT_FALSE(ui.SortAscending());
    EXPECT_EQ(SortArrow(ui->UninstallList, kInstalledColumn), HDF_SORTDOWN);
    EXPECT_EQ(ListView_GetColumnWidth(ui->UninstallList, kPublisherColumn), 201);
}

// A choice of the Settings page is written when it is made, not when the window closes.
TEST(MainWindow, SettingsAreWrittenWhenChanged) {
    IniFilesKept kept;
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    form.Show(SW_SHOWNOACTIVATE);
    // A real click is needed here, since saving hangs on the notification that the button sends to
    // its parent. Choosing one radio button also clears the light one, and chkReview, checked by
    // default, turns to False. The file is read while the window is still open.
    SendMessageA(ui->radioOptimum, BM_CLICK, 0, 0);
    SendMessageA(ui->chkReview, BM_CLICK, 0, 0);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, kFormStateFile);
    const std::string text = ReadWholeFile(kept.FormStatePath());
    EXPECT_NE(text.find("radioOptimum_Checked=True"), std::string::npos) << text;
    EXPECT_NE(text.find("radioLight_Checked=False"), std::string::npos) << text;
    EXPECT_NE(text.find("chkReview_Checked=False"), std::string::npos) << text;
}

#include "support/DialogDriver.h"

TEST(MainWindow, MissingPrivilegesNoticeCanBeDeclined) {
    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    // The driver has to exist before the call below, which does not return until its dialog has
    // been answered. Answering No must give false and leave the window in place.
    DialogDriver driver(ClickButton(IDNO));
    EXPECT_FALSE(form.OfferElevatedRestart());
    const SeenDialog& seen = driver.Finish();
    EXPECT_TRUE(seen.appeared);
    EXPECT_TRUE(seen.answered);
    EXPECT_TRUE(IsWindow(form.Handle()));
}

TEST(MainWindow, IsTheViewOfItsUninstallSession) {
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    UninstallSession& session = form.Session();

    // The button names and the modes do not match word for word: radioOptimum gives Thorough and
    // radioLight gives Complete. Setting all three buttons in each turn leaves exactly one
    // checked.
    const struct { HWND MainWindowControls::*checked; UninstallMode mode; } modes[] = {
        {&MainWindowControls::radioOptimum, UninstallMode::Thorough},
        {&MainWindowControls::radioStandard, UninstallMode::Standard},
        {&MainWindowControls::radioLight, UninstallMode::Complete},
    };
    for (const auto& m : modes) {
        for (HWND radio : {ui->radioLight, ui->radioOptimum, ui->radioStandard})
            SetChecked(radio, radio == ui.Controls().*m.checked);
        EXPECT_EQ(form.Options().Mode, m.mode);
    }

    const HWND navigation[] = {ui->btnPrograms, ui->btnBackups, ui->btnSettings};
    {
        // The returned object stands for the running operation: navigation is disabled while it
        // lives, and the end of this block clears Busy and enables the buttons again. The checks
        // after the block depend on that.
        auto running = session.Begin();
        for (HWND b : navigation) EXPECT_FALSE(IsWindowEnabled(b));
        // A step's status lines reach the Scanning page; the restore point's worker reads the
        // status line while the main thread waits for it.
        std::string statusDuring;
        // This runs on the worker's thread. Reading the label there sends a message to the main
        // thread, which answers only because it keeps serving messages while it waits; a plain
        // blocking wait would leave both threads stuck.
        session.RestorePointRequest = [&](const std::string&) {
            statusDuring = GetWindowTextString(ui->lblStatus);
            return std::string();
        };
        session.MakeRestorePoint("Acme Tool");
        EXPECT_EQ(statusDuring, "Creating System Restore checkpoint...");
        EXPECT_EQ(GetWindowTextString(ui->lblStatus), "Currently scanning:");
        session.FileScanStatus = "File: C:\\Acme\\tool.exe";
        session.ShowFileScanStatus();
        EXPECT_EQ(GetWindowTextString(ui->lblCurrent), "File: C:\\Acme\\tool.exe");

        // The Cancel button, clicked for real.
        SendMessageA(ui->imgCancel, BM_CLICK, 0, 0);
        // The click only asks for the stop: the flag is set, the button disappears so that it
        // cannot be pressed twice, and the status line changes, while the operation itself runs on
        // until its object is destroyed.
        EXPECT_TRUE(session.CancelRequested);
        EXPECT_FALSE(IsVisible(ui->imgCancel));
        EXPECT_EQ(GetWindowTextString(ui->lblStatus), "Please wait, stopping scan...");
    }
    EXPECT_FALSE(session.Busy);
    for (HWND b : navigation) EXPECT_TRUE(IsWindowEnabled(b));

    DialogDriver driver(ClickButton(IDYES));
    // Ask is modal, so the driver made above presses Yes from outside. IDYES has to come back as
    // the program's own answer, tmAnswerYes.
    EXPECT_EQ(form.Ask({"Confirm Uninstall", "Are you sure?", "Really.", tmButtonsYesNo, tmIconQuestion}), tmAnswerYes);
    EXPECT_TRUE(driver.Finish().HasText("Are you sure?"));
}
