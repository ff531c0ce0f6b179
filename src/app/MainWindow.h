// MainWindow.h — the program's one main window: the navigation column, the six pages, the three
// links, the settings and the program list. It owns the uninstall session and is its view: the
// findings lists, the flags the workers read and the status lines they publish are the session's.
// Its parts live in their own files: MainWindow.cpp (messages, navigation, keys, links),
// MainWindowPages.cpp (controls and layout), MainWindowPrograms.cpp (the program list, its
// details and menu), MainWindowBackups.cpp, MainWindowSettings.cpp (the Settings page and the
// kept settings, WindowSettings.h) and MainWindowSession.cpp (the view of the uninstall).
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/KeyboardShortcuts.h"
#include "app/PopupMenu.h"
#include "app/WindowSettings.h"
#include "engine/UninstallSession.h"
#include "engine/UninstallView.h"
#include "inventory/FolderSizeThread.h"
#include "inventory/ProgramRecord.h"
#include "inventory/RegMonitorThread.h"
#include "win/ClickHandlers.h"
#include "win/ResourceOwners.h"
#include "win/WindowBase.h"

namespace quelmar {

namespace test {
class MainWindowProbe;
}

class ColorPanel;
class PictureButton;
class ReviewPage;
class GradientPanel;
class RegMonitorThread;
class UpdateCheck;

// A folder size measured for the program list is waiting (FolderSizeThread).
inline constexpr UINT WM_FOLDER_SIZES = WM_APP + 0x130;

// The commands of the program list's and the backup list's context menus.
enum class ProgramCommand { Uninstall = 1, DeleteEntry, OpenInstallFolder, OpenRegistryKey, CopyUninstallCommand, SearchWeb };
enum class BackupCommand { Restore = 101, Delete, OpenFolder, ShowLog };

enum PageIndex {
    kScanPage = 0, kBackupsPage = 1, kSettingsPage = 2, kScanningPage = 3, kSuccessPage = 4, kWelcomePage = 5,
    kLeftoversPage = 6
};
inline constexpr int kPageCount = 7;

// The record of one list row with what the row keeps hidden: the raw install date (sorting) and
// the subkey name (removing the entry).
struct ProgramListItem {
    ProgramRecord Record;
    std::string InstallDateRaw;
    std::string SubKeyName;
    // The installer's estimate, else the install folder's measured size; unknown until then.
    std::optional<uint64_t> SizeBytes;
    // An update names the entry it updates; it is listed under that entry when both are shown.
    std::string ParentKeyName, ParentDisplayName;
    const ProgramListItem* Parent = nullptr;
    // The icon is drawn when the row is first painted: extracting icons is the slowest part of a
    // rebuild, and most rows of a long list are never scrolled into view.
    std::string DisplayIcon;
    int ImageIndex = -1;
    // A system component or an update of another entry: listed only when the user asks.
    bool Hidden = false;
    // Display name and publisher as the filter box compares them, folded once per rebuild.
    std::wstring FilterName, FilterPublisher;
    // The display name as the sort compares it (a list is sorted at every rebuild).
    std::wstring SortName;
    // Its check box: checked programs are uninstalled together. Kept through the filter and a
    // rebuild.
    bool Checked = false;
};

// The window's controls, by their names.
struct MainWindowControls {
    HWND Notebook = nullptr;               // holds the six pages
    HWND Pages[kPageCount] = {};
    HWND btnPrograms = nullptr, btnBackups = nullptr, btnSettings = nullptr, btnLeftovers = nullptr;
    HWND btnFindLeftovers = nullptr;
    HWND lblAbout = nullptr, lblSupport = nullptr, lblHelp2 = nullptr;
    HWND imgAbout = nullptr, imgSupport = nullptr, imgHelp2 = nullptr;
    // Page 0
    HWND editFilter = nullptr;
    HWND UninstallList = nullptr;
    HWND lblProgName = nullptr, lblPublisher = nullptr, lblVersion = nullptr, lblInstallDate = nullptr,
         lblSize = nullptr, lblURL = nullptr, lblLocation = nullptr, lblCommand = nullptr, lblSource = nullptr,
         lblInstaller = nullptr, lblStatusText = nullptr;
    HWND imgOK = nullptr, imgNotOK = nullptr;
    HWND imgLegend = nullptr, lblLegend = nullptr;   // what the status column's mark means
    HWND btnUninstallProgram = nullptr, btnDeleteProgram = nullptr;
    // Page 1
    HWND Backups = nullptr, btnRestoreBackup = nullptr, btnDeleteBackup = nullptr, btnShowLog = nullptr;
    // Page 2
    HWND chkAutoUpdate = nullptr, chkShowSystem = nullptr, radioOptimum = nullptr, radioLight = nullptr, radioStandard = nullptr,
         chkRegBackup = nullptr, chkReview = nullptr, chkQuietUninstall = nullptr, editDir = nullptr, btnBrowseDir = nullptr, btnBackupNow = nullptr,
         btnRestoreNow = nullptr;
    // Page 3
    HWND lblStatus = nullptr, lblCurrent = nullptr, imgCancel = nullptr;
    // Page 4: the finish page, with what the uninstall did
    HWND lblFinishTitle = nullptr, lblInfo = nullptr, lblDetails = nullptr, ReportItems = nullptr;
    // Page 5
    HWND lblInvalid = nullptr, lblCorrect = nullptr, lblTotal = nullptr, btnViewProgramList = nullptr,
         shapeWarn = nullptr, panelWarn = nullptr, lblWarning = nullptr, btnFixNow = nullptr;
};

// The controls are private (a private base, so the code names them plainly); the tests reach them
// through their one probe.
class MainWindow : public WindowBase, public UninstallView, private MainWindowControls {
public:
    MainWindow();
    ~MainWindow() override;

    // Creates the window (hidden); OnCreate runs inside. `commandLine` is read by the timer.
    bool Create(const std::string& commandLine);
    // Shows the window; the first show restores the persisted settings and runs OnShow.
    void Show(int showCommand = SW_SHOWNORMAL);
    // Closes the window as the close button does: settings saved, window destroyed.
    void Close();

    // The uninstall this window shows.
    UninstallSession& Session() { return session_; }
    // Where the pages reach the Busy flag.
    std::atomic<bool>& BusyFlag() { return session_.Busy; }

    // Run by the timer for a folder named on the command line; the folder uninstall by default.
    std::function<void(const std::string&)> OnFolderUninstall;
    // Run at the end of OnDestroy; the application ends its message loop here.
    std::function<void()> OnDestroyed;
    // The update checks of this start, when the settings allow them (from the first show on).
    std::unique_ptr<UpdateCheck> UpdateChecker;

    // --- Operations ---
    void BuildProgramList();
    // Lists the rows of the last build that the filter box and the hidden-entries setting let
    // through, without reading the registry; the selection stays when its row does.
    void ShowProgramRows();
    void SelectPage(int index);
    int ActivePage() const { return activePage_; }
    const ProgramListItem* SelectedProgram() const;
    // The selected program; "Nothing Selected" is shown when there is none.
    const ProgramListItem* SelectedProgramOrNotice();
    const ProgramListItem* ProgramAt(int row) const;
    // The row's image in the program list's image list, drawn on first use.
    int ProgramImage(ProgramListItem& item);
    int CompareProgramRows(const ProgramListItem& a, const ProgramListItem& b, int column) const;
    // Whether install folders of the list are still being measured (in the background).
    bool MeasuringSizes() const { return folderSizes_ && !folderSizes_->IsDone(); }
    // Whether the support link of the details looks like a link (and opens when clicked).
    bool UrlLinkLook() const { return urlLinkLook_; }

    // --- Event handlers (the window's messages and clicks call them; tests call them directly) ---
    void OnCreate();
    void OnShow();
    void OnDestroy();
    void LayoutPages();
    void OnStartTimer();
    void ShowProgramsPage();
    void ShowBackupsPage();
    void ShowSettingsPage();
    void ShowLeftoversPage();
    void LinkMouseEnter(HWND label);
    void LinkMouseLeave(HWND label);
    void ShowAbout();
    void OpenSupportPage();
    void OpenHelp();
    void UninstallSelected();
    // Removes whatever is installed in a folder named on the command line.
    void FolderUninstall(const std::string& folder);
    void FindLeftovers();
    void DeleteSelectedEntry();
    void OnRestoreBackup();
    void OnDeleteBackup();
    void OnShowBackupLog();
    // WM_CLOSE while an uninstall runs: asks, then cancels it; the window closes when it has ended.
    void CloseDuringUninstall();
    void ClosePendingWindow();
    void BackupRegistry();
    void RestoreRegistry();
    void CancelUninstall();
    void ProgramSelectionChanged(const NMLISTVIEW& change);
    std::vector<ProgramRecord> CheckedPrograms() const;
    std::vector<ProgramRecord> ProgramsToUninstall() const;
    void SortProgramsBy(int column);
    void OpenSupportLink();
    void OnRegMonitorChange();
    void FilterChanged();
    void ShowSystemChanged();

    // The context menus: their items for the selected row, and running one of them.
    std::vector<MenuItem> ProgramMenu() const;
    void RunProgramCommand(ProgramCommand command);
    std::vector<MenuItem> BackupMenu() const;
    void RunBackupCommand(BackupCommand command);

    // The window's keys (KeyboardShortcuts.h), looked at before the message reaches the control
    // that has the focus. True when the key was the window's.
    bool HandleShortcut(const MSG& msg);
    void RunCommand(WindowCommand command);

    // The dots per inch the window is laid out for (96 at 100 %).
    UINT Dpi() const { return dpi_; }

    // Tells the user once that administrator rights are missing and offers to start the program
    // again with them. True when an elevated instance was started (this one then closes).
    bool OfferElevatedRestart();

    // The persisted settings (form-state file): read at the first show, written at each change.
    void RestoreSettings();
    void SaveSettings();
    WindowSettings CurrentSettings() const;

    // --- The view of the uninstall session ---
    void ShowStatus(const std::string& text) override;   // lblStatus
    void ShowDetail(const std::string& text) override;   // lblCurrent
    void SetNavigationEnabled(bool enabled) override;
    // The mode buttons, chkReview, chkQuietUninstall, and editDir when chkRegBackup is checked.
    UninstallOptions Options() const override;
    int Ask(const UserQuestion& question) override;
    void ShowPage(UninstallPage page) override;
    void SetCancelVisible(bool visible) override;   // imgCancel
    bool Review(ReviewList& findings) override;
    void ShowReport(const UninstallReport& report) override;   // the finish page
    void ShowReports(const std::vector<UninstallReport>& reports) override;
    void FinishOperation(UninstallPage page) override;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    friend class test::MainWindowProbe;

    LRESULT HandleNotify(NMHDR* header);
    LRESULT HandleCtlColor(HDC dc, HWND control);
    void CreateControls();
    void CreateScanPage(HWND page);
    void CreateBackupsPage(HWND page);
    void CreateSettingsPage(HWND page);
    void CreateLeftoversPage(HWND page);
    void CreateScanningPage(HWND page);
    void CreateSuccessPage(HWND page);
    void CreateWelcomePage(HWND page);
    void CreateLinks();
    HWND CreatePanel(HWND parent, int x, int y, int width, int height, bool visible);
    HWND CreatePage();
    HWND AddPictureButton(HWND parent, const char* caption, int x, int y, const char* faces, bool visible = true);
    HICON LoadAppIcon(int id, int size);
    void AddHint(HWND control, const char* text);
    void SetTextColor(HWND control, COLORREF color);
    void SetNavigationDown(HWND down);
    void LayoutFrame();
    void SetUrlLook(bool link);
    void ShowCounters();
    // A length of the layout at 96 dots per inch, at the window's.
    int Px(int value) const;
    void ClearProgramRows();
    // The details block: the selected program's, or a hint when none is.
    void ShowProgramDetails(const ProgramListItem* item);
    void LinkUpdatesToParents();
    void MeasureInstallFolders();
    void ShowMeasuredSizes();   // WM_FOLDER_SIZES
    int RowOf(const ProgramListItem* item) const;
    void SetProgramRowStatus(int row, const ProgramListItem& item);
    void ShowSortArrow();
    void BrowseForBackupFolder();
    void ShellOpen(const std::string& target);

    UninstallSession session_{*this};
    // The window was closed during an uninstall and closes when the uninstall has ended.
    bool closePending_ = false;
    bool firstShowPending_ = false;
    UINT savedErrorMode_ = 0;
    // Set at creation when a start-up privilege could not be enabled (no administrator rights).
    bool privilegesMissing_ = false;
    // The sort state of the program list, kept across rebuilds and in the settings.
    int sortColumn_ = 0;
    bool sortAscending_ = true;

    HWND tooltip_ = nullptr;
    HWND detailsPanel_ = nullptr;
    std::vector<std::unique_ptr<ColorPanel>> panels_;
    std::unique_ptr<GradientPanel> warnPanel_;
    std::unique_ptr<ReviewPage> reviewPage_;
    std::vector<std::unique_ptr<PictureButton>> pictureButtons_;
    std::vector<IconHandle> icons_;   // the pictures of the pages; the picture controls only show them
    ImageListHandle programImages_;   // StartupImageList: the program list's icons
    ClickHandlers clicks_;
    std::string commandLine_;
    int activePage_ = 0;
    bool settingsRestored_ = false;
    bool settingsSaved_ = false;
    bool urlLinkLook_ = false;
    UINT dpi_ = 96;
    // A rebuild waits for its install checks with the messages flowing; a rebuild asked for
    // meanwhile runs when the running one ends.
    bool building_ = false;
    bool rebuildPending_ = false;
    int totalEntries_ = 0;
    HICON noneIcon_ = nullptr, brokenIcon_ = nullptr;
    int brokenImage_ = -1;   // the status column's mark in the program list's image list
    std::unique_ptr<FolderSizeThread> folderSizes_;
    std::vector<std::unique_ptr<ProgramListItem>> programItems_;
    std::map<HWND, COLORREF> textColors_;
    std::map<HWND, HBRUSH> backgrounds_;
    std::shared_ptr<RegMonitorThread> monitor_;
};

}  // namespace quelmar
