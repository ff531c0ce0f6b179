// The main window as the view of its uninstall session: the Scanning, Review and finish pages, the
// questions, the options read at the start, and closing the window while an uninstall runs.
#include <windows.h>

#include "app/AppPaths.h"
#include "app/MainWindow.h"
#include "app/ReportListView.h"
#include "app/ReviewPage.h"
#include "app/TaskMessage.h"
#include "engine/BulkUninstall.h"
#include "engine/LeftoverCleanup.h"
#include "engine/UninstallSequence.h"
#include "engine/UserMessages.h"
#include "win/Controls.h"

namespace quelmar {

void MainWindow::UninstallSelected() {
    // Copies: the list is read again while the uninstall runs.
    const std::vector<ProgramRecord> programs = ProgramsToUninstall();
    if (programs.empty()) {
        Ask(NothingSelectedMessage());
        return;
    }
    if (programs.size() == 1) RunUninstall(session_, programs.front(), {ProgramBackupStore(), IgnoreFilePath()});
    else RunBulkUninstall(session_, programs, {ProgramBackupStore(), IgnoreFilePath()});
    ClosePendingWindow();
}

void MainWindow::FindLeftovers() {
    RunLeftoverCleanup(session_, {ProgramBackupStore(), IgnoreFilePath()});
    ClosePendingWindow();
}

void MainWindow::FolderUninstall(const std::string& folder) {
    RunFolderUninstall(session_, folder, {ProgramBackupStore(), IgnoreFilePath()});
    ClosePendingWindow();
}

void MainWindow::CancelUninstall() {
    SetVisible(imgCancel, false);
    session_.RequestCancel();
}

void MainWindow::ShowStatus(const std::string& text) { SetWindowTextString(lblStatus, text); }
void MainWindow::ShowDetail(const std::string& text) { SetWindowTextString(lblCurrent, text); }

void MainWindow::SetNavigationEnabled(bool enabled) {
    for (HWND b : {btnPrograms, btnBackups, btnSettings, btnLeftovers}) EnableWindow(b, enabled);
}

// Only "Complete" scans narrowly; with no mode button checked the scans are as wide as Thorough.
UninstallOptions MainWindow::Options() const {
    UninstallOptions options;
    options.Mode = IsChecked(radioLight)      ? UninstallMode::Complete
                   : IsChecked(radioStandard) ? UninstallMode::Standard
                                              : UninstallMode::Thorough;
    options.Review = IsChecked(chkReview);
    options.QuietUninstall = IsChecked(chkQuietUninstall);
    if (IsChecked(chkRegBackup)) options.RegistryBackupFolder = GetWindowTextString(editDir);
    return options;
}

int MainWindow::Ask(const UserQuestion& q) {
    return ShowTaskMessage(Handle(), q.Title, q.MainInstruction, q.Content, q.Buttons, q.Icon, q.DefaultAnswer);
}

void MainWindow::CloseDuringUninstall() {
    if (closePending_ || Ask(StopUninstallAndCloseQuestion()) != tmAnswerYes) return;
    // The uninstall may have ended while the question was up.
    closePending_ = true;
    if (!session_.Busy) {
        ClosePendingWindow();
        return;
    }
    session_.RequestCancel();
    // The review page may be what the uninstall waits on; its next run starts undecided.
    reviewPage_->Cancel();
}

void MainWindow::ClosePendingWindow() {
    if (!closePending_) return;
    closePending_ = false;
    PostMessageA(Handle(), WM_CLOSE, 0, 0);
}

void MainWindow::ShowPage(UninstallPage page) {
    switch (page) {
        case UninstallPage::Programs: ShowProgramsPage(); break;
        case UninstallPage::Scanning: SelectPage(kScanningPage); break;
        case UninstallPage::Success: SelectPage(kSuccessPage); break;
    }
}

void MainWindow::SetCancelVisible(bool visible) { SetVisible(imgCancel, visible); }

// The review page covers the notebook while the user decides; the Scanning page is behind it.
bool MainWindow::Review(ReviewList& findings) {
    // A child of the notebook: it fills the notebook's client area, at the notebook's origin.
    RECT r{};
    GetClientRect(Notebook, &r);
    SetWindowPos(reviewPage_->Handle(), HWND_TOP, 0, 0, r.right - r.left, r.bottom - r.top, 0);
    return reviewPage_->Run(findings);
}

void MainWindow::ShowReport(const UninstallReport& report) { ShowReports({report}); }

void MainWindow::ShowReports(const std::vector<UninstallReport>& reports) {
    SetWindowTextString(lblFinishTitle, ReportsTitle(reports));
    SetWindowTextString(lblInfo, ReportsInfoText(reports));
    FillReportList(ReportItems, reports);
}

void MainWindow::FinishOperation(UninstallPage page) {
    session_.Busy = false;
    SetNavigationEnabled(true);
    ShowPage(page);
    BuildProgramList();
}

}  // namespace quelmar
