/*
 * Turns the main window's messages into work: it creates and shows the window, switches pages,
 * runs the keyboard shortcuts and follows the links. Create leads to WM_CREATE, which makes the
 * controls before OnCreate uses them; showing the window restores the settings before OnShow reads
 * them; closing saves them while the controls still exist, and WM_DESTROY then stops the
 * background work. Clicks, notifications and shortcuts end in the same page and list methods.
 * session_.Busy is the shared gate: while it is set, context menus, rebuilds asked for here and a
 * plain close are held back.
 */
#include "app/MainWindow.h"

#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>

#include "app/AboutWindow.h"
#include "app/AppPaths.h"
#include "app/BackupsPage.h"
#include "app/MainWindowColors.h"
#include "app/OpenLocation.h"
#include "app/ReviewPage.h"
#include "app/ProductInfo.h"
#include "app/TaskMessage.h"
#include "app/UpdateCheck.h"
#include "base/AsciiText.h"
#include "base/CommandLine.h"
#include "base/PathText.h"
#include "controls/ColorPanel.h"
#include "controls/GradientPanel.h"
#include "controls/PictureButton.h"
#include "engine/UserMessages.h"
#include "system/Privileges.h"
#include "inventory/RegMonitorThread.h"
#include "inventory/UninstallKey.h"
#include "win/Controls.h"
#include "win/Dpi.h"
#include "win/FileAttributes.h"
#include "win/IniFile.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

constexpr UINT_PTR kStartTimer = 1;
constexpr UINT WM_PRIVILEGE_NOTICE = WM_APP + 0x120;
// Posted when a column's width has changed: the width is set once the header's tracking ends.
constexpr UINT WM_SAVE_SETTINGS = WM_APP + 0x121;
// Client size at 96 dots per inch; at 144 the width of 810 becomes 1215 pixels.
constexpr int kClientWidth = 810;
constexpr int kClientHeight = 553;

}  // namespace

// Defined here and not in the header, which only forward-declares types such as ColorPanel and
// UpdateCheck; the unique_ptr members need them complete.
MainWindow::MainWindow() = default;

// The window goes first, while every member its handlers use is still there.
MainWindow::~MainWindow() { DestroyHandle(); }

// The command line is stored before the window exists, because the timer started by OnCreate reads
// it later. Returns false when no window could be made.
bool MainWindow::Create(const std::string& commandLine) {
    commandLine_ = commandLine;
    const WindowClass windowClass{"QuelmarMainWindow", CS_HREDRAW | CS_VREDRAW, IDC_ARROW, FrameBrush(), 1};
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // The layout is made for 96 dots per inch and scaled to the screen's.
    dpi_ = SystemDpi();
    RECT r{0, 0, Px(kClientWidth), Px(kClientHeight)};
    // Grows the wanted client area by the frame and caption. Left and top become negative, so the
    // outer size is taken as a difference.
    AdjustWindowRectEx(&r, style, FALSE, 0);
    const int width = r.right - r.left, height = r.bottom - r.top;
    RECT work{};
    // The work area leaves out the taskbar. With a work area 1920 wide starting at 0 and a window
    // 826 wide, x is (1920 - 826) / 2 = 547.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int x = work.left + (work.right - work.left - width) / 2;
    const int y = work.top + (work.bottom - work.top - height) / 2;
    return CreateHandle(windowClass, 0, "Quelmar", style, x, y, width, height, nullptr) != nullptr;
}

void MainWindow::Show(int showCommand) {
    ShowWindow(Handle(), showCommand);
    UpdateWindow(Handle());
}

// Sent, not posted, so the close has been handled on return. During an uninstall the window may
// still be open then.
void MainWindow::Close() { SendMessageA(Handle(), WM_CLOSE, 0, 0); }

// Errors that escape a handler end that handler and nothing else: no message, no log (WindowBase).
LRESULT MainWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            // Replaces the system's value from Create with the window's own, before CreateControls
            // lays anything out by it.
            dpi_ = WindowDpi(Handle());
            CreateControls();
            OnCreate();
            return 0;
        case WM_SHOWWINDOW:
            // wp is zero when the window is being hidden. Settings come first, since OnShow fills
            // an empty editDir and reads chkAutoUpdate.
            if (wp) {
                if (!settingsRestored_) RestoreSettings();
                OnShow();
            }
            break;
        case WM_SIZE:
            LayoutFrame();
            LayoutPages();
            return 0;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lp);
            info->ptMinTrackSize = {Px(217), Px(42)};
            info->ptMaxTrackSize = {Px(1680), Px(1050)};
            return 0;
        }
        case WM_TIMER:
            if (wp == kStartTimer) OnStartTimer();
            return 0;
        case WM_COMMAND: {
            const HWND from = reinterpret_cast<HWND>(lp);
            // The click's handler runs before the save below, so the saved settings include what
            // it changed. The folder box is saved when it loses the focus, not at each typed
            // character.
            const bool handled = clicks_.Dispatch(from, HIWORD(wp));
            // A choice of the Settings page is kept as soon as it is made.
            if (from && GetParent(from) == Pages[kSettingsPage] &&
                (HIWORD(wp) == BN_CLICKED || (from == editDir && HIWORD(wp) == EN_KILLFOCUS)))
                SaveSettings();
            if (handled) return 0;
            // A menu or accelerator command has a null `from`, which would equal editFilter before
            // that box exists; the second test rules this out.
            if (from == editFilter && editFilter && HIWORD(wp) == EN_CHANGE) {
                FilterChanged();
                return 0;
            }
            break;
        }
        case WM_NOTIFY:
            return HandleNotify(reinterpret_cast<NMHDR*>(lp));
        case WM_CONTEXTMENU: {
            const HWND list = reinterpret_cast<HWND>(wp);
            if (session_.Busy || (list != UninstallList && list != Backups)) break;
            const POINT at = ContextMenuPoint(list, lp);
            if (list == UninstallList) {
                // Zero means nothing was chosen, which is why the command enums start at 1 and
                // 101; the menu's ids are cast straight to them.
                if (const int chosen = TrackMenu(Handle(), at, ProgramMenu())) RunProgramCommand(ProgramCommand(chosen));
            } else if (const int chosen = TrackMenu(Handle(), at, BackupMenu())) {
                RunBackupCommand(BackupCommand(chosen));
            }
            return 0;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return HandleCtlColor(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
        case WM_SAVE_SETTINGS:
            SaveSettings();
            return 0;
        case WM_FOLDER_SIZES:
            ShowMeasuredSizes();
            return 0;
        case WM_REGMONITOR_CHANGE:
            OnRegMonitorChange();
            return 0;
        case WM_PRIVILEGE_NOTICE:
            // This instance closes only if an elevated one was started; otherwise it goes on with
            // fewer rights.
            if (OfferElevatedRestart()) Close();
            return 0;
        case WM_CLOSE:
            // Closed during an uninstall: a Cancel, and the window closes once it has stopped.
            if (session_.Busy) {
                CloseDuringUninstall();
                return 0;
            }
            // Must come before DestroyHandle, as the settings are read from the controls.
            SaveSettings();
            DestroyHandle();
            return 0;
        case WM_DESTROY:
            // Covers a window destroyed without WM_CLOSE, as by the destructor. The child controls
            // still exist while the parent handles WM_DESTROY, so they can still be read.
            if (!settingsSaved_) SaveSettings();
            OnDestroy();
            return 0;
    }
    return DefaultHandling(msg, wp, lp);
}

LRESULT MainWindow::HandleNotify(NMHDR* h) {
    // A column of the program list made wider or narrower is kept.
    if (UninstallList && h->hwndFrom == ListView_GetHeader(UninstallList)) {
        // The header may notify in its ANSI or its Unicode form, so both codes are accepted.
        if (h->code == HDN_ENDTRACKA || h->code == HDN_ENDTRACKW) PostMessageA(Handle(), WM_SAVE_SETTINGS, 0, 0);
        return 0;
    }
    if (h->hwndFrom != UninstallList) return 0;
    switch (h->code) {
        case LVN_ITEMCHANGED:
            ProgramSelectionChanged(*reinterpret_cast<const NMLISTVIEW*>(h));
            return 0;
        case LVN_GETDISPINFOA: {
            auto* info = reinterpret_cast<NMLVDISPINFOA*>(h);
            if (info->item.mask & LVIF_IMAGE) {
                auto* item = reinterpret_cast<ProgramListItem*>(info->item.lParam);
                // Without an lParam the item is looked up by its row number. The cast is needed
                // because ProgramImage takes an item it may change, while ProgramAt returns a
                // const one.
                if (!item) item = const_cast<ProgramListItem*>(ProgramAt(info->item.iItem));
                if (item) info->item.iImage = ProgramImage(*item);
            }
            return 0;
        }
        case LVN_COLUMNCLICK:
            SortProgramsBy(reinterpret_cast<NMLISTVIEW*>(h)->iSubItem);
            return 0;
        case NM_CUSTOMDRAW: {
            auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
            // Without this answer at the first stage the list would not send the per-row stage
            // handled next.
            if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
            if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                // Broken entries keep the colour of the build; the details re-test them.
                const auto* item = reinterpret_cast<const ProgramListItem*>(cd->nmcd.lItemlParam);
                cd->clrTextBk = (item && item->Record.Broken) ? kBrokenRowColor : RGB(255, 255, 255);
            }
            return CDRF_DODEFAULT;
        }
    }
    return 0;
}

// Text is drawn transparently over the returned brush. A control with no entry in the two maps
// gets the system's text colour and the page's brush.
LRESULT MainWindow::HandleCtlColor(HDC dc, HWND control) {
    SetBkMode(dc, TRANSPARENT);
    auto color = textColors_.find(control);
    ::SetTextColor(dc, color != textColors_.end() ? color->second : GetSysColor(COLOR_WINDOWTEXT));
    auto bg = backgrounds_.find(control);
    if (bg != backgrounds_.end()) return reinterpret_cast<LRESULT>(bg->second);
    return reinterpret_cast<LRESULT>(PageBrush());
}

void MainWindow::SetTextColor(HWND control, COLORREF color) {
    textColors_[control] = color;
    // The background is erased too, because transparent text would otherwise be drawn over the old
    // text.
    InvalidateRect(control, nullptr, TRUE);
}

// --- Creation, showing, closing ---

void MainWindow::OnCreate() {
    firstShowPending_ = true;
    // Critical errors, such as a drive without a disk, now fail the call instead of opening a
    // system box. The mode belongs to the whole process, so OnDestroy puts the old one back.
    savedErrorMode_ = SetErrorMode(SEM_FAILCRITICALERRORS);
    SetClassLongPtrA(Handle(), GCL_STYLE, CS_DROPSHADOW);
    try {
        EnableStartupPrivileges();
    } catch (const std::exception&) {
        // Without administrator rights some privileges are missing; the list still reads what it
        // can, and the lists and the monitor below must exist whatever happens here. The user is
        // told once the window is on the screen.
        privilegesMissing_ = true;
    }
    SelectPage(kScanPage);
    BuildProgramList();
    // The findings lists are the session's, made with it.
    monitor_ = std::make_shared<RegMonitorThread>();
    // The window to notify and the keys to watch are set before Resume.
    monitor_->NotifyWindow = Handle();
    for (const UninstallSource& source : kUninstallSources) monitor_->Watch(source.Root, kUninstallKey, source.View);
    monitor_->Resume();
    // The delay lets creation finish and the message loop start before a folder from the command
    // line is handled.
    SetTimer(Handle(), kStartTimer, 100, nullptr);
}

void MainWindow::OnShow() {
    if (GetWindowTextString(editDir).empty()) SetWindowTextString(editDir, DefaultBackupFolder());
    if (firstShowPending_) {
        IniFile ini(AppIniPath());
        // A missing flag counts as true, so the first start writes 0 and later starts write
        // nothing.
        if (ini.ReadFlag("Settings", "FirstRun", true)) ini.WriteInteger("Settings", "FirstRun", 0);
        firstShowPending_ = false;
        // Posted, so the question opens after the handling of WM_SHOWWINDOW has returned.
        if (privilegesMissing_) PostMessageA(Handle(), WM_PRIVILEGE_NOTICE, 0, 0);
        // In the background, once the window is on the screen, and only when the user allows it.
        if (IsChecked(chkAutoUpdate)) {
            // The first function reports whether no uninstall is running. The second posts
            // WM_CLOSE, so the close runs from the window's message loop and not inside the
            // caller.
            UpdateChecker = std::make_unique<UpdateCheck>(Handle(), [this] { return !session_.Busy; },
                                                          [this] { PostMessageA(Handle(), WM_CLOSE, 0, 0); });
            UpdateChecker->Start();
        }
    }
}

void MainWindow::OnDestroy() {
    KillTimer(Handle(), kStartTimer);
    SetErrorMode(savedErrorMode_);
    // Null if OnCreate ended early with an error, hence the test; the same goes for UpdateChecker,
    // which exists only when the settings allow the checks.
    if (monitor_) monitor_->Terminate();
    if (UpdateChecker) UpdateChecker->Stop();
    ClearProgramRows();
    programImages_.Reset();
    if (tooltip_) DestroyWindow(tooltip_);
    tooltip_ = nullptr;
    // Last, because the application ends its message loop here.
    if (OnDestroyed) OnDestroyed();
}

void MainWindow::OnStartTimer() {
    // A timer repeats until killed; left alive, it could fire again in a message loop run during
    // the uninstall and start it twice.
    KillTimer(Handle(), kStartTimer);
    const std::string argument = ParamStr(commandLine_, 1);
    // A blank argument, or one that is not an existing folder, is ignored without a message and
    // the program starts normally.
    if (Trim(argument).empty()) return;
    if (!IsExistingFolder(argument)) return;
    if (OnFolderUninstall) OnFolderUninstall(argument);
    else FolderUninstall(argument);
}

// --- Navigation ---

void MainWindow::SelectPage(int index) {
    // An index outside 0 to 6 leaves the current page as it is. Otherwise the loop shows one page
    // and hides the others, so no two overlap.
    if (index < 0 || index >= kPageCount) return;
    activePage_ = index;
    for (int i = 0; i < kPageCount; ++i) SetVisible(Pages[i], i == index);
}

void MainWindow::SetNavigationDown(HWND down) {
    // Makes the four buttons act as one group: the one passed in is down, the others are released.
    for (HWND b : {btnPrograms, btnSettings, btnBackups, btnLeftovers}) SetChecked(b, b == down);
}

void MainWindow::ShowProgramsPage() {
    SetNavigationDown(btnPrograms);
    SelectPage(kScanPage);
}

void MainWindow::ShowBackupsPage() {
    SetNavigationDown(btnBackups);
    SelectPage(kBackupsPage);
    // Filled at each visit, so backups made since the last one are listed.
    FillBackupList(Backups, ProgramBackupStore());
}

void MainWindow::ShowSettingsPage() {
    SetNavigationDown(btnSettings);
    SelectPage(kSettingsPage);
}

void MainWindow::ShowLeftoversPage() {
    SetNavigationDown(btnLeftovers);
    SelectPage(kLeftoversPage);
}


void MainWindow::OnRegMonitorChange() {
    // An uninstall changes the registry itself; changes seen while it runs start no rebuild from
    // here.
    if (!session_.Busy) BuildProgramList();
}

// --- Keyboard ---

bool MainWindow::HandleShortcut(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    // Only keys meant for this window: a dialog it owns answers its own keys.
    if (msg.hwnd != Handle() && !IsChild(Handle(), msg.hwnd)) return false;
    KeyPress press;
    press.Key = unsigned(msg.wParam);
    press.Ctrl = GetKeyState(VK_CONTROL) < 0;
    // Key presses with Alt held arrive as WM_SYSKEYDOWN. GetKeyState is negative while a key is
    // down, as of this message and not of the moment it is read.
    press.Alt = GetKeyState(VK_MENU) < 0 || msg.message == WM_SYSKEYDOWN;
    press.Shift = GetKeyState(VK_SHIFT) < 0;
    const KeyFocus focus = msg.hwnd == UninstallList ? KeyFocus::ProgramList
                           : msg.hwnd == editFilter  ? KeyFocus::FilterBox
                                                     : KeyFocus::Elsewhere;
    const WindowCommand command = CommandForKey(press, focus, GetWindowTextLengthA(editFilter) == 0);
    if (command == WindowCommand::None) return false;
    // The program list's keys belong to its page.
    const bool listCommand = command == WindowCommand::FocusFilter || command == WindowCommand::ClearFilter ||
                             command == WindowCommand::FocusList || command == WindowCommand::Uninstall ||
                             command == WindowCommand::DeleteEntry;
    // False passes the key on, so Del or Enter on another page still reaches the control with the
    // focus.
    if (listCommand && activePage_ != kScanPage) return false;
    RunCommand(command);
    // The key counts as used even if RunCommand did nothing, for example Del while
    // btnDeleteProgram is disabled.
    return true;
}

void MainWindow::RunCommand(WindowCommand command) {
    // The focus goes along to the page's first control, so the keys keep working there.
    const auto navigate = [this](HWND button, void (MainWindow::*click)()) {
        // SetNavigationEnabled can disable these buttons; the keys then do nothing either.
        if (!IsWindowEnabled(button)) return;
        (this->*click)();
        // The click has already changed activePage_, so this searches the new page. With no
        // control to stop at, the focus stays where it was.
        if (HWND first = GetNextDlgTabItem(Pages[activePage_], nullptr, FALSE)) SetFocus(first);
    };
    switch (command) {
        case WindowCommand::None: break;
        case WindowCommand::RebuildList:
            if (!session_.Busy) BuildProgramList();
            break;
        case WindowCommand::FocusFilter:
            SetFocus(editFilter);
            // 0 to -1 selects the whole text, so typing replaces the old filter.
            SendMessageA(editFilter, EM_SETSEL, 0, -1);
            break;
        case WindowCommand::ClearFilter:
            SetWindowTextString(editFilter, "");   // EN_CHANGE lists every row again
            break;
        case WindowCommand::FocusList:
            SetFocus(UninstallList);
            // The first row is selected only when there are rows and none is selected, so an
            // existing selection survives the move into the list.
            if (ListView_GetItemCount(UninstallList) > 0 && ListView_GetNextItem(UninstallList, -1, LVNI_SELECTED) < 0)
                ListView_SetItemState(UninstallList, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            break;
        case WindowCommand::Uninstall:
            // The handler is called directly, not through a click, so the button's state must be
            // tested here.
            if (IsWindowEnabled(btnUninstallProgram)) UninstallSelected();
            break;
        case WindowCommand::DeleteEntry:
            if (IsWindowEnabled(btnDeleteProgram)) DeleteSelectedEntry();
            break;
        case WindowCommand::ShowPrograms: navigate(btnPrograms, &MainWindow::ShowProgramsPage); break;
        case WindowCommand::ShowBackups: navigate(btnBackups, &MainWindow::ShowBackupsPage); break;
        case WindowCommand::ShowSettings: navigate(btnSettings, &MainWindow::ShowSettingsPage); break;
        case WindowCommand::ShowHelp: OpenHelp(); break;
    }
}

// --- Links ---

void MainWindow::LinkMouseEnter(HWND label) {
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(LinkFont(true)), TRUE);
    // The colour is stored in textColors_, from which HandleCtlColor takes it at the repaint.
    SetTextColor(label, kLinkHotColor);
}

void MainWindow::LinkMouseLeave(HWND label) {
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(LinkFont(false)), TRUE);
    SetTextColor(label, kLinkColor);
}

void MainWindow::ShowAbout() { ShowAboutWindow(Handle()); }

void MainWindow::ShellOpen(const std::string& target) {
    // GetLastError holds only until the next call that sets it, so nothing may come between the
    // failed open and this read.
    if (!OpenWithShell(target)) TellNotOpened(Handle(), target, GetLastError());
}

void MainWindow::OpenSupportPage() {
    const IniFile ini(AppIniPath());
    // An address in the ini file takes the place of the built-in one.
    ShellOpen(ini.ReadString("Settings", "SupportPage", kDefaultSupportPageAddress));
}

void MainWindow::OpenHelp() {
    const std::string help = HelpFilePath();
    if (!IsExistingFile(help)) {
        ShowTaskMessage(Handle(), "Help Not Found", "The help file Quelmar.chm is missing.",
                        "It belongs next to Quelmar.exe in " + ExcludeTrailingBackslash(ExecutableFolder()) +
                            ". Install Quelmar again, or unpack the whole portable archive, to have it.",
                        tmButtonOK, tmIconWarning);
        return;
    }
    ShellOpen(help);
}

// --- Actions of the pages that belong to the uninstall, the backups and the registry backup ---




bool MainWindow::OfferElevatedRestart() {
    const int answer = ShowTaskMessage(
        Handle(), "Administrator Rights Needed", "Quelmar is running without administrator rights.",
        "Quelmar can list the installed programs, but it cannot remove them completely, back them up or restore "
        "them without administrator rights. Do you want to start Quelmar again as an administrator?",
        tmButtonsYesNo, tmIconWarning);
    // Any other answer keeps this instance running.
    if (answer != tmAnswerYes) return false;
    const std::string self = ExecutablePath();
    const std::string arguments = ArgumentsAfterProgram(commandLine_);
    // The "runas" verb asks Windows for elevation. The arguments go along, so a folder named on
    // the command line reaches the new instance.
    const auto rc = reinterpret_cast<INT_PTR>(
        ShellExecuteA(Handle(), "runas", self.c_str(), arguments.empty() ? nullptr : arguments.c_str(), nullptr, SW_SHOWNORMAL));
    // ShellExecute reports success by a value above 32. A refused elevation prompt gives 5, so the
    // result is false and this window stays open.
    return rc > 32;
}


}  // namespace quelmar
