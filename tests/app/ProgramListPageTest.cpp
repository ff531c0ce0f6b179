// The program list page of the real window: entries of the three sources with their own details,
// the hidden entries and their setting, the filter box, the keys and the tab order.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/MainWindow.h"
#include "app/ProgramColumns.h"
#include "inventory/ProgramEntries.h"
#include "win/WideText.h"
#include "support/ListViewRows.h"
#include "support/MainWindowProbe.h"
#include "support/TestSupport.h"
#include "inventory/UninstallKey.h"
#include "win/Controls.h"
#include "win/Handle.h"
#include "win/MessagePump.h"
#include "win/RegKey.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {


// Caption of the first selected row, or an empty string when no row is selected. Searching from -1
// includes row 0, and a negative result is caught before it can be used as a row number.
std::string SelectedCaption(HWND list) {
    const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    return row < 0 ? "" : CellText(list, row, 0);
}

// Holds the modifier keys down in this thread's keyboard state for one scope, as the window
// reads them with GetKeyState.
class ModifiersDown {
public:
    // Takes virtual-key codes such as VK_CONTROL and sets the high bit of each one's byte, the bit
    // GetKeyState reports as "down". The table belongs to the calling thread, so this works only
    // when the window's code runs in the same thread as the test.
    explicit ModifiersDown(std::initializer_list<int> keys) {
        // The untouched table is kept for the destructor. It has to be read before the
        // SetKeyboardState below, or the restored state would still hold the modifiers down.
        GetKeyboardState(saved_);
        BYTE state[256];
        GetKeyboardState(state);
        for (int k : keys) state[k] = 0x80;
        SetKeyboardState(state);
    }
    // Puts the whole table back, so a key press after the scope is read without the modifiers.
    // Tests therefore keep the object in its own block around the presses that need it.
    ~ModifiersDown() { SetKeyboardState(saved_); }

private:
    BYTE saved_[256] = {};
};

// A key press as the message loop sees it: WM_KEYDOWN (WM_SYSKEYDOWN with Alt) to `target`.
bool PressKey(MainWindow& form, HWND target, UINT key, bool alt = false) {
    // The message goes straight to HandleShortcut and is never dispatched, so the target control
    // does not process the key itself. The result tells whether the window took the key as a
    // shortcut; false leaves it to the control.
    MSG msg{};
    msg.hwnd = target;
    msg.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg.wParam = key;
    return form.HandleShortcut(msg);
}

// Sets the filter box's text; the box sends EN_CHANGE, as typing does.
void TypeFilter(HWND edit, const std::string& text) { SetWindowTextString(edit, text); }

}  // namespace

TEST(ProgramListPage, EntriesOfEverySourceWithTheirOwnDetails) {
    TempFolder dir("sources");
    ASSERT_TRUE(WriteFileText(dir / "u.exe", "MZ"));
    // One subkey name serves both machine views, so the two entries differ only by registry view.
    // A lookup by root and name alone would mix up their publishers and broken states.
    const std::string shared = UniqueName("QmTwice");
    SeededUninstallEntry machine(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, shared,
                                 {{"DisplayName", "QmTwice 64-bit"}, {"Publisher", "Acme 64"}, {"UninstallString", dir / "u.exe"}});
    SeededUninstallEntry machine32(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, shared,
                                   {{"DisplayName", "QmTwice 32-bit"}, {"Publisher", "Acme 32"},
                                    {"UninstallString", dir / "gone.exe"}, {"DisplayVersion", "3.2"}});
    SeededUninstallEntry user(HKEY_CURRENT_USER, KEY_WOW64_64KEY, UniqueName("QmMine"),
                              {{"DisplayName", "QmMine per-user"}, {"InstallLocation", dir.Path()}});
    // The entries are seeded before Create, so the first listing already holds them and no rebuild
    // has to be awaited.
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    HWND list = ui->UninstallList;

    // Broken follows the uninstall command: u.exe was written, so the 64-bit entry is sound;
    // gone.exe never was, so the 32-bit one is broken; the per-user entry has no command at all
    // and does not count as broken. That entry also has no publisher, which the details show as
    // "N/A".
    const struct {
        const char* caption;
        HKEY root;
        REGSAM view;
        const char* publisher;
        bool broken;
    } cases[] = {
        {"QmTwice 64-bit", HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, "Acme 64", false},
        {"QmTwice 32-bit", HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, "Acme 32", true},
        {"QmMine per-user", HKEY_CURRENT_USER, KEY_WOW64_64KEY, "N/A", false},
    };
    for (const auto& c : cases) {
        const int row = RowOf(list, c.caption);
        // ASSERT, because a missing caption gives a negative row and the checks below would then
        // use an entry that does not exist.
        ASSERT_GE(row, 0) << c.caption;
        const ProgramListItem* item = form.ProgramAt(row);
        EXPECT_EQ(item->Record.KeyRoot, c.root) << c.caption;
        EXPECT_EQ(item->Record.KeyView, c.view) << c.caption;
        EXPECT_EQ(item->Record.Broken, c.broken) << c.caption;
        // Selecting the row fills the details labels, so it has to come before the three label
        // checks. The record checks above read the row's item directly and need no selection.
        SelectRow(list, row);
        EXPECT_EQ(GetWindowTextString(ui->lblProgName), c.caption);
        EXPECT_EQ(GetWindowTextString(ui->lblPublisher), c.publisher) << c.caption;
        EXPECT_EQ(IsVisible(ui->imgNotOK), c.broken) << c.caption << ": the details re-test the entry's own source";
    }
    SelectRow(list, RowOf(list, "QmTwice 32-bit"));
    EXPECT_EQ(GetWindowTextString(ui->lblVersion), "3.2");
    SelectRow(list, RowOf(list, "QmMine per-user"));
    EXPECT_EQ(GetWindowTextString(ui->lblLocation), dir.Path());
}

TEST(ProgramListPage, TheMonitorSeesEachSource) {
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    Sleep(300);   // the monitor arms its watches on its own thread
    for (const UninstallSource& source : kUninstallSources) {
        SCOPED_TRACE(source.Name);
        // The source's name makes each caption different, so a row left from an earlier pass
        // cannot satisfy the wait for this one. The seeded entry lives for one pass of the loop.
        const std::string caption = std::string("QmMonitored ") + source.Name;
        SeededUninstallEntry entry(source.Root, source.View, UniqueName("QmMonitored"), {{"DisplayName", caption}});
        // The monitor's message arrives while the messages flow, and the window rebuilds.
        const UniqueHandle never(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        // The event is never signalled, so each wait serves only to let messages run for a short
        // while before the list is read again. The ten-second limit turns a missed change into a
        // failed check instead of an endless loop.
        const ULONGLONG end = GetTickCount64() + 10000;
        while (RowOf(ui->UninstallList, caption) < 0 && GetTickCount64() < end) WaitWithMessages(never.Get(), 20);
        EXPECT_GE(RowOf(ui->UninstallList, caption), 0);
    }
}

TEST(ProgramListPage, HiddenEntriesFollowTheSetting) {
    // Two different reasons to be hidden are covered: this entry gets SystemComponent = 1 below,
    // and the next one carries a ParentKeyName, which marks it as an update. QmShown has neither
    // and is the control case.
    SeededUninstallEntry component(UniqueName("QmComponent"), {{"DisplayName", "QmComponent"}, {"UninstallString", "C:\\gone.exe"}});
    SeededUninstallEntry update(HKEY_CURRENT_USER, KEY_WOW64_64KEY, UniqueName("QmUpdate"),
                                {{"DisplayName", "QmUpdate"}, {"ParentKeyName", "QmComponent"}});
    SeededUninstallEntry shown(UniqueName("QmShown"), {{"DisplayName", "QmShown"}});
    {
        // SystemComponent is a DWORD, written separately from the text values given to the seeded
        // entry. It must be in place before the window is created, or the first listing would show
        // the component.
        RegKey key;
        ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, component.KeyPath(), KEY_ALL_ACCESS), ERROR_SUCCESS);
        key.WriteDword("SystemComponent", 1);
    }
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    HWND list = ui->UninstallList;
    ASSERT_FALSE(IsChecked(ui->chkShowSystem));
    EXPECT_GE(RowOf(list, "QmShown"), 0);
    EXPECT_EQ(RowOf(list, "QmComponent"), -1);
    EXPECT_EQ(RowOf(list, "QmUpdate"), -1);
    // Both counters are read while the two entries are hidden. The total already includes them and
    // must not move later, while the invalid count covers listed entries only and grows when
    // QmComponent, whose uninstaller is missing, appears.
    const std::string total = GetWindowTextString(ui->lblTotal);
    const std::string invalid = GetWindowTextString(ui->lblInvalid);

    // BM_CLICK toggles the box and notifies its parent as a mouse click does. SendMessage returns
    // after that handling, so the list can be checked at once without pumping messages.
    SendMessageA(ui->chkShowSystem, BM_CLICK, 0, 0);
    ASSERT_TRUE(IsChecked(ui->chkShowSystem));
    EXPECT_GE(RowOf(list, "QmComponent"), 0);
    EXPECT_GE(RowOf(list, "QmUpdate"), 0);
    EXPECT_EQ(GetWindowTextString(ui->lblTotal), total) << "every entry is counted either way";
    EXPECT_NE(GetWindowTextString(ui->lblInvalid), invalid) << "the broken component counts once it is listed";

    // The second click has to bring back the earlier invalid count exactly, which shows that it is
    // computed anew from the listed rows and not just added to.
    SendMessageA(ui->chkShowSystem, BM_CLICK, 0, 0);
    EXPECT_EQ(RowOf(list, "QmComponent"), -1);
    EXPECT_EQ(GetWindowTextString(ui->lblInvalid), invalid);
}

TEST(ProgramListPage, FilterNarrowsKeepsTheSelectionAndClears) {
    SeededUninstallEntry zebra(UniqueName("QmZebra"), {{"DisplayName", "QmZebra Paint"}, {"Publisher", "Stripes Ltd"}});
    // The literal is split after \x89 because a hex escape takes in every hex digit that follows,
    // and the "d" of "diteur" is one. The same split is needed in the filter cases; "\xA9mega"
    // needs none, since "m" is not a hex digit.
    SeededUninstallEntry other(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, UniqueName("QmOther"),
                               {{"DisplayName", "QmOther Tool"}, {"Publisher", "\xC3\x89" "diteur Zebra"}});   // Éditeur
    SeededUninstallEntry greek(HKEY_CURRENT_USER, KEY_WOW64_64KEY, UniqueName("QmGreek"),
                               {{"DisplayName", "QmGreek \xCE\xA9mega"}});   // Ωmega
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    HWND list = ui->UninstallList;
    // The unfiltered row count, which also includes programs installed on the machine. After Esc
    // the list must return to this number, so nothing may be added or removed in between.
    const int all = ListView_GetItemCount(list);
    const std::string total = GetWindowTextString(ui->lblTotal);
    SelectRow(list, RowOf(list, "QmZebra Paint"));

    // The order of the cases matters. The first three keep QmZebra Paint listed, so its selection
    // survives from one to the next; the fourth filters it out and the selection is lost. A case
    // with zebra = true placed after that one would fail the selection check.
    const struct { const char* filter; bool zebra, other, greek; } cases[] = {
        {"zebra", true, true, false},            // name, and publisher
        {"ZEBRA PAINT", true, false, false},     // ASCII folding
        {"stripes", true, false, false},         // publisher only
        {"\xC3\xA9" "diteur", false, true, false},   // "éditeur" finds "Éditeur"
        {"\xCF\x89mega", false, false, true},    // "ωmega" finds "Ωmega"
        {"no such program", false, false, false},
    };
    for (const auto& c : cases) {
        // Each filter replaces the one before and is applied to all entries, not to the rows still
        // showing: "stripes" lists QmZebra Paint alone, and "éditeur" right after it finds QmOther
        // Tool, which "stripes" had hidden.
        TypeFilter(ui->editFilter, c.filter);
        EXPECT_EQ(RowOf(list, "QmZebra Paint") >= 0, c.zebra) << c.filter;
        EXPECT_EQ(RowOf(list, "QmOther Tool") >= 0, c.other) << c.filter;
        EXPECT_EQ(RowOf(list, "QmGreek \xCE\xA9mega") >= 0, c.greek) << c.filter;
        if (c.zebra) {
            EXPECT_EQ(SelectedCaption(list), "QmZebra Paint") << c.filter << ": the selection stays";
        }
        EXPECT_EQ(GetWindowTextString(ui->lblTotal), total) << "the counters count every entry";
    }

    // The row is listed again after the last cases hid it, yet it comes back unselected: the
    // window does not remember a selection across a filter that excluded it.
    TypeFilter(ui->editFilter, "qmzebra");
    EXPECT_EQ(SelectedCaption(list), "") << "a row filtered out loses the selection";
    SelectRow(list, RowOf(list, "QmZebra Paint"));
    // Esc is taken only while the box holds text. The first press empties it, restores every row
    // and keeps the selection; the second finds the box empty and is passed on.
    EXPECT_TRUE(PressKey(form, ui->editFilter, VK_ESCAPE));
    EXPECT_EQ(GetWindowTextString(ui->editFilter), "");
    EXPECT_EQ(ListView_GetItemCount(list), all);
    EXPECT_EQ(SelectedCaption(list), "QmZebra Paint");
    EXPECT_FALSE(PressKey(form, ui->editFilter, VK_ESCAPE)) << "nothing left to clear";
}

TEST(ProgramListPage, KeysOfTheWindow) {
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    form.Show(SW_SHOWNOACTIVATE);
    HWND list = ui->UninstallList;

    {
        // The block ends the Ctrl state before the next press, so the F5 below is read as plain
        // F5.
        const ModifiersDown ctrl{VK_CONTROL};
        EXPECT_TRUE(PressKey(form, list, 'F'));
    }
    EXPECT_EQ(GetFocus(), ui->editFilter) << "Ctrl+F";

    // F5 rebuilds: an entry added since is listed.
    SeededUninstallEntry later(HKEY_CURRENT_USER, KEY_WOW64_64KEY, UniqueName("QmLater"), {{"DisplayName", "QmLater"}});
    EXPECT_TRUE(PressKey(form, list, VK_F5));
    EXPECT_GE(RowOf(list, "QmLater"), 0);

    // Down has to do two things, move the focus and make sure that a row is selected; with the
    // focus alone, Enter and Del would have no program to act on.
    EXPECT_TRUE(PressKey(form, ui->editFilter, VK_DOWN));
    EXPECT_EQ(GetFocus(), list) << "Down from the filter box";
    EXPECT_GE(ListView_GetNextItem(list, -1, LVNI_SELECTED), 0) << "with a row selected";
    // Enter and Del start the buttons' flows, which ask questions; with the buttons disabled (as
    // during an uninstall) the keys are taken and nothing starts.
    EnableWindow(ui->btnUninstallProgram, FALSE);
    EnableWindow(ui->btnDeleteProgram, FALSE);
    EXPECT_TRUE(PressKey(form, list, VK_RETURN)) << "Enter on a row is the Uninstall button";
    EXPECT_TRUE(PressKey(form, list, VK_DELETE)) << "Del on a row is the Delete button";
    EnableWindow(ui->btnUninstallProgram, TRUE);
    EnableWindow(ui->btnDeleteProgram, TRUE);
    // The buttons are enabled again before this press, so the refusal comes from the focus being
    // in the edit box and not from a disabled button.
    EXPECT_FALSE(PressKey(form, ui->editFilter, VK_DELETE)) << "Del in the filter box deletes text";

    {
        const ModifiersDown alt{VK_MENU};
        // Alt has to be given twice: the last argument makes the message WM_SYSKEYDOWN, and
        // ModifiersDown covers code that asks GetKeyState. The two presses also chain the pages,
        // from programs to backups to settings.
        EXPECT_TRUE(PressKey(form, list, 'B', true));
        EXPECT_EQ(form.ActivePage(), kBackupsPage);
        EXPECT_TRUE(IsChecked(ui->btnBackups));
        EXPECT_TRUE(PressKey(form, ui->Backups, 'S', true));
        EXPECT_EQ(form.ActivePage(), kSettingsPage);
    }
    EXPECT_FALSE(PressKey(form, ui->editDir, VK_RETURN)) << "the list's keys stay on its page";
    form.SetNavigationEnabled(false);
    {
        const ModifiersDown alt{VK_MENU};
        // The result is not checked, because only the page matters here. The same press is
        // repeated after navigation is enabled again and then succeeds, so it was the flag that
        // held the page.
        PressKey(form, ui->editDir, 'P', true);
    }
    EXPECT_EQ(form.ActivePage(), kSettingsPage) << "no navigation while an uninstall runs";
    form.SetNavigationEnabled(true);
    {
        const ModifiersDown alt{VK_MENU};
        EXPECT_TRUE(PressKey(form, ui->editDir, 'P', true));
    }
    EXPECT_EQ(form.ActivePage(), kScanPage);
    EXPECT_TRUE(IsChecked(ui->btnPrograms));
}

TEST(ProgramListPage, TabOrderRunsDownEachPage) {
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    // Needed for the visibility checks below: IsWindowVisible is false for any control whose
    // top-level window is hidden.
    form.Show(SW_SHOWNOACTIVATE);
    // Each page is paired with its controls in the expected Tab order. The first and last entries
    // also serve as the ends of the walk through the navigation buttons, so a control added to a
    // page belongs at its right place here.
    const struct { void (MainWindow::*show)(); std::vector<HWND> order; } pages[] = {
        {&MainWindow::ShowProgramsPage, {ui->editFilter, ui->UninstallList, ui->btnUninstallProgram, ui->btnDeleteProgram}},
        {&MainWindow::ShowBackupsPage, {ui->Backups, ui->btnDeleteBackup, ui->btnRestoreBackup}},
        {&MainWindow::ShowSettingsPage,
         {ui->chkAutoUpdate, ui->chkShowSystem, ui->radioLight, ui->chkReview, ui->chkQuietUninstall, ui->chkRegBackup,
          ui->editDir, ui->btnBrowseDir, ui->btnBackupNow, ui->btnRestoreNow}},
    };
    // The page must be shown before it is walked, as GetNextDlgTabItem passes over hidden
    // controls.
    for (const auto& page : pages) {
        (form.*page.show)();
        SCOPED_TRACE(form.ActivePage());
        for (size_t i = 0; i + 1 < page.order.size(); ++i)
            EXPECT_EQ(GetNextDlgTabItem(form.Handle(), page.order[i], FALSE), page.order[i + 1]) << i;
        // Past the page's last control the navigation buttons come, and never a hidden page.
        HWND c = page.order.back();
        bool sawNavigation = false;
        // The walk starts at the page's last control and stops when it comes round to the first.
        // The limit of 20 steps ends it if the order never returns there, so a window with more
        // stops in between needs a higher limit.
        for (int i = 0; i < 20 && c != page.order.front(); ++i) {
            c = GetNextDlgTabItem(form.Handle(), c, FALSE);
            sawNavigation |= c == ui->btnPrograms;
            EXPECT_TRUE(IsWindowVisible(c)) << "a control of a hidden page";
        }
        EXPECT_TRUE(sawNavigation);
    }
}

// The columns as Windows' own list has them, the status column's mark, updates under their entry
// whichever way the list is sorted, and sizes from the entry or measured from the install folder.
TEST(ProgramListPage, ColumnsStatusUpdatesAndSizes) {
    TempFolder dir("columns");
    ASSERT_TRUE(WriteFileText(dir / "u.exe", "MZ"));
    CreateDirectoryA((dir / "sized").c_str(), nullptr);
    ASSERT_TRUE(WriteFileText(dir / "sized\\data.bin", std::string(3000, 'x')));
    // The update names its parent by this registry key name, not by the caption, so the unique
    // name is kept for both entries.
    const std::string suiteKey = UniqueName("QmSuite");
    SeededUninstallEntry suite(suiteKey, {{"DisplayName", "QmCol Suite"}, {"UninstallString", dir / "u.exe"},
                                          {"Publisher", "Acme"}, {"DisplayVersion", "10.2"}, {"InstallDate", "20240115"}});
    {
        RegKey key;
        key.Open(HKEY_LOCAL_MACHINE, suite.KeyPath(), KEY_ALL_ACCESS);
        // EstimatedSize is in kilobytes: 2048 is shown as "2 MB" further down.
        key.WriteDword("EstimatedSize", 2048);
    }
    SeededUninstallEntry update(UniqueName("QmSuiteKb1"), {{"DisplayName", "QmCol Suite Update 1"}, {"ParentKeyName", suiteKey}});
    SeededUninstallEntry broken(UniqueName("QmGone"), {{"DisplayName", "QmCol Aaa Gone"}, {"UninstallString", dir / "gone.exe"}});
    SeededUninstallEntry sized(UniqueName("QmSized"), {{"DisplayName", "QmCol Sized"}, {"UninstallString", dir / "u.exe"},
                                                       {"InstallLocation", dir / "sized"}});
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    const HWND list = ui->UninstallList;
    // Updates are hidden by default, so the setting is turned on first. Setting the check from
    // code is not a click, hence the direct call to ShowSystemChanged, which applies it to the
    // list.
    SetChecked(ui->chkShowSystem, true);
    form.ShowSystemChanged();
    // Collects, from top to bottom, the captions that start with "QmCol". Programs installed on
    // the machine may stand between them without affecting the comparison.
    const auto order = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < ListView_GetItemCount(list); ++i)
            if (CellText(list, i, 0).rfind("QmCol", 0) == 0) names.push_back(CellText(list, i, 0));
        return names;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(order(), (V{"QmCol Aaa Gone", "QmCol Sized", "QmCol Suite", "QmCol Suite Update 1"}));
    // The list is already sorted by name, so choosing the same column again reverses it. A plain
    // reversal would put "QmCol Suite Update 1" above "QmCol Suite"; the expected order has the
    // parents reversed and the update still below its own.
    form.SortProgramsBy(kNameColumn);
    EXPECT_EQ(order(), (V{"QmCol Suite", "QmCol Suite Update 1", "QmCol Sized", "QmCol Aaa Gone"}))
        << "the update stays under its entry";

    // A publisher that is missing leaves the cell empty, unlike the details, which say "N/A". The
    // date is expected through InstallDateText, so the check does not depend on one fixed date
    // format.
    const struct {
        const char* name;
        int column;
        std::string shown;
    } cells[] = {
        {"QmCol Suite", kPublisherColumn, "Acme"},
        {"QmCol Suite", kVersionColumn, "10.2"},
        {"QmCol Suite", kSizeColumn, "2 MB"},
        {"QmCol Suite", kInstalledColumn, InstallDateText("20240115")},
        {"QmCol Suite", kStatusColumn, ""},
        {"QmCol Suite Update 1", kStatusColumn, "Update"},
        {"QmCol Suite Update 1", kPublisherColumn, ""},
        {"QmCol Aaa Gone", kStatusColumn, "Uninstaller missing"},
    };
    for (const auto& c : cells) EXPECT_EQ(CellText(list, RowOf(list, c.name), c.column), c.shown) << c.name << " " << c.column;
    // The mark is a picture of the cell, so it stays visible on a selected row.
    LVITEMA mark{};
    mark.mask = LVIF_IMAGE;
    mark.iItem = RowOf(list, "QmCol Aaa Gone");
    mark.iSubItem = kStatusColumn;
    ASSERT_TRUE(ListView_GetItem(list, &mark));
    // Image numbers start at 0, and a cell without a picture has a negative one.
    EXPECT_GE(mark.iImage, 0);
    LVITEMA indent{};
    indent.mask = LVIF_INDENT;
    indent.iItem = RowOf(list, "QmCol Suite Update 1");
    ASSERT_TRUE(ListView_GetItem(list, &indent));
    EXPECT_EQ(indent.iIndent, 1);

    // The folder of an entry without a size is measured once the list is on the screen.
    for (int i = 0; i < 100 && CellText(list, RowOf(list, "QmCol Sized"), kSizeColumn).empty(); ++i) {
        ProcessMessages();
        Sleep(50);
    }
    // The folder holds one file of 3000 bytes: 3000 / 1024 = 2.929..., cut to two decimals and not
    // rounded, which would give 2.93.
    EXPECT_EQ(CellText(list, RowOf(list, "QmCol Sized"), kSizeColumn), "2.92 KB");

    SelectRow(list, RowOf(list, "QmCol Suite Update 1"));
    EXPECT_EQ(GetWindowTextString(ui->lblStatusText), "An update of QmCol Suite, removed with it.");
    EXPECT_FALSE(IsVisible(ui->imgOK)) << "no uninstaller of its own";
    EXPECT_FALSE(IsVisible(ui->imgNotOK));
    // A program the filter hides leaves the details.
    TypeFilter(ui->editFilter, "QmCol Aaa");
    EXPECT_EQ(GetWindowTextString(ui->lblProgName), "Select a program to see its details.");
    EXPECT_EQ(GetWindowTextString(ui->lblStatusText), "");
}

// The context menus' commands, run through the window as the menu runs them.
TEST(ProgramListPage, ContextMenuCommands) {
    TempFolder dir("menu");
    // The command is quoted and has an argument, so the copy check below can tell the full command
    // line from a bare path. No unins000.exe is written to the folder: Uninstall stays available
    // although the file is missing.
    SeededUninstallEntry entry(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, UniqueName("QmMenu"),
                               {{"DisplayName", "QmMenu Tool"}, {"UninstallString", "\"" + dir / "unins000.exe\" /x"}});
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    // Looks a command up in a built menu. A command that is absent fails the test by itself;
    // without that, the false returned here would pass for a disabled item.
    const auto enabled = [](const std::vector<MenuItem>& menu, int command) {
        for (const MenuItem& item : menu)
            if (item.Command == command) return item.Enabled;
        ADD_FAILURE() << "no command " << command;
        return false;
    };
    // Row -1 addresses every row, so nothing is selected afterwards, whatever the window chose
    // when it was created.
    ListView_SetItemState(ui->UninstallList, -1, 0, LVIS_SELECTED);
    EXPECT_FALSE(enabled(form.ProgramMenu(), int(ProgramCommand::Uninstall))) << "nothing selected";
    EXPECT_FALSE(enabled(form.BackupMenu(), int(BackupCommand::Restore)));

    SelectRow(ui->UninstallList, RowOf(ui->UninstallList, "QmMenu Tool"));
    // A menu is a list of items built from the selection at the time of the call, so it is fetched
    // again after a row is selected.
    const std::vector<MenuItem> menu = form.ProgramMenu();
    EXPECT_TRUE(enabled(menu, int(ProgramCommand::Uninstall)));
    EXPECT_TRUE(enabled(menu, int(ProgramCommand::CopyUninstallCommand)));
    EXPECT_FALSE(enabled(menu, int(ProgramCommand::OpenInstallFolder))) << "the entry names no folder";

    form.RunProgramCommand(ProgramCommand::CopyUninstallCommand);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The handle belongs to the clipboard: it is locked to be read and unlocked, but not freed.
    // The text is checked before CloseClipboard, after which the handle may no longer be used.
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto* copied = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
    // EXPECT and not ASSERT, so a mismatch still reaches the unlock and CloseClipboard; a
    // clipboard left open would keep other programs out of it.
    EXPECT_EQ(copied ? FromWide(copied) : std::string(), "\"" + dir / "unins000.exe\" /x");
    if (copied) GlobalUnlock(data);
    CloseClipboard();

    // The Registry Editor opens at the entry's key, in the 32-bit view's place.
    form.RunProgramCommand(ProgramCommand::OpenRegistryKey);
    RegKey applet;
    ASSERT_EQ(applet.Open(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit", KEY_READ),
              ERROR_SUCCESS);
    std::string lastKey;
    EXPECT_TRUE(applet.ReadString("LastKey", lastKey));
    // The Registry Editor starts at the key stored in LastKey. The entry was seeded in the 32-bit
    // view, so the path must contain WOW6432Node; without it the editor would show the 64-bit key
    // of that name.
    EXPECT_EQ(lastKey, "HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + entry.SubKey());
    HWND editor = nullptr;
    // Starting the editor takes time, so its window is sought for about ten seconds. It is closed
    // again below and does not stay open after the test.
    for (int i = 0; i < 100 && !(editor = FindWindowA(nullptr, "Registry Editor")); ++i) Sleep(100);
    EXPECT_NE(editor, nullptr) << "the Registry Editor opened";
    if (editor) PostMessageA(editor, WM_CLOSE, 0, 0);
}

// A right click on the list (or Shift+F10) reaches the window through the page and opens the
// selected program's menu.
TEST(ProgramListPage, ContextMenuOpensFromTheList) {
    SeededUninstallEntry entry(UniqueName("QmRight"), {{"DisplayName", "QmRight Tool"}, {"UninstallString", "x"}});
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    form.Show(SW_SHOWNOACTIVATE);
    SelectRow(ui->UninstallList, RowOf(ui->UninstallList, "QmRight Tool"));
    int items = -1;
    // The open menu runs its own message loop and holds up the SendMessage below until it closes,
    // so a second thread has to find it, count its items and dismiss it. The thread must be
    // started before the message is sent.
    std::thread user([&] {
        HWND menu = nullptr;
        // "#32768" is the window class of Windows' popup menus. If none appears in about five
        // seconds, items keeps its -1 and the final check fails.
        for (int i = 0; i < 200 && !(menu = FindWindowA("#32768", nullptr)); ++i) Sleep(25);
        if (!menu) return;
        items = GetMenuItemCount(reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0)));
        // Esc closes the menu without choosing anything, so no command runs on the seeded entry.
        PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // As the list view passes a right click or Shift+F10 on (-1, -1: from the keyboard).
    SendMessageA(ui->UninstallList, WM_CONTEXTMENU, WPARAM(ui->UninstallList), MAKELPARAM(-1, -1));
    // items is written by the other thread, so it is read only after the join.
    user.join();
    EXPECT_EQ(items, 7) << "six commands and a separator";
}
