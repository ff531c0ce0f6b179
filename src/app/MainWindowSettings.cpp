// The Settings page of the main window and what the window keeps from one start to the next:
// every change is written at once (WindowSettings.h).
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include "app/AppPaths.h"
#include "app/MainWindow.h"
#include "app/ProgramColumns.h"
#include "app/RegistryBackupCommands.h"
#include "app/WindowSettings.h"
#include "win/Controls.h"
#include "win/Dpi.h"
#include "win/ShellFolders.h"

namespace quelmar {

WindowSettings MainWindow::CurrentSettings() const {
    WindowSettings s;
    s.RadioLight = IsChecked(radioLight);
    s.RadioOptimum = IsChecked(radioOptimum);
    s.RadioStandard = IsChecked(radioStandard);
    s.AutoUpdate = IsChecked(chkAutoUpdate);
    s.RegistryBackup = IsChecked(chkRegBackup);
    s.Review = IsChecked(chkReview);
    s.QuietUninstall = IsChecked(chkQuietUninstall);
    s.ShowSystem = IsChecked(chkShowSystem);
    s.BackupFolder = GetWindowTextString(editDir);
    s.SortColumn = sortColumn_;
    s.SortAscending = sortAscending_;
    // Kept at 96 dots per inch, so that they suit the screen of the next start too.
    for (int i = 0; i < kProgramColumnCount; ++i)
        s.ColumnWidths.push_back(MulDiv(ListView_GetColumnWidth(UninstallList, i), int(kDefaultDpi), int(dpi_)));
    return s;
}

void MainWindow::RestoreSettings() {
    const WindowSettings s = LoadWindowSettings(kFormStateFile, CurrentSettings());
    SetChecked(radioLight, s.RadioLight);
    SetChecked(radioOptimum, s.RadioOptimum);
    SetChecked(radioStandard, s.RadioStandard);
    SetChecked(chkAutoUpdate, s.AutoUpdate);
    SetChecked(chkRegBackup, s.RegistryBackup);
    SetChecked(chkReview, s.Review);
    SetChecked(chkQuietUninstall, s.QuietUninstall);
    SetChecked(chkShowSystem, s.ShowSystem);
    if (s.BackupFolder) SetWindowTextString(editDir, *s.BackupFolder);
    if (s.SortColumn >= 0 && s.SortColumn < kProgramColumnCount) sortColumn_ = s.SortColumn;
    sortAscending_ = s.SortAscending;
    if (s.ColumnWidths.size() == size_t(kProgramColumnCount))
        for (int i = 0; i < kProgramColumnCount; ++i)
            ListView_SetColumnWidth(UninstallList, i, ScaleForDpi(s.ColumnWidths[size_t(i)], dpi_));
    settingsRestored_ = true;
    ShowProgramRows();
}

void MainWindow::SaveSettings() {
    // Before the settings are read, the controls hold defaults that must not replace them.
    if (!settingsRestored_) return;
    SaveWindowSettings(kFormStateFile, CurrentSettings());
    settingsSaved_ = true;
}

void MainWindow::BrowseForBackupFolder() {
    BROWSEINFOA bi{};
    bi.hwndOwner = Handle();
    bi.lpszTitle = "Choose the folder for registry backups";
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderA(&bi);
    if (!pidl) return;
    const std::string path = PathFromItemList(pidl);   // the wide call: the narrow one cuts UTF-8 paths
    if (!path.empty()) {
        SetWindowTextString(editDir, path);
        SaveSettings();
    }
    CoTaskMemFree(pidl);
}

void MainWindow::BackupRegistry() { BackupRegistryNow(Handle(), GetWindowTextString(editDir)); }

void MainWindow::RestoreRegistry() {
    RestoreRegistryNow({Handle(), GetWindowTextString(editDir), RestoreWorkFolder(), BusyFlag(), [this] { BuildProgramList(); }});
}

}  // namespace quelmar
