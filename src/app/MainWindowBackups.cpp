// The Backups page of the main window: its buttons and its context menu (BackupsPage.h does the
// work).
#include <windows.h>

#include "app/AppPaths.h"
#include "app/BackupsPage.h"
#include "app/MainWindow.h"

namespace quelmar {

// The last value passed is a callback that rebuilds the program list. Restore and Delete pass one,
// while showing the log and opening the folder pass an empty one.
void MainWindow::OnRestoreBackup() {
    RestoreSelectedBackup({Handle(), Backups, ProgramBackupStore(), BusyFlag(), [this] { BuildProgramList(); }});
}

void MainWindow::OnShowBackupLog() { ShowSelectedBackupLog({Handle(), Backups, ProgramBackupStore(), BusyFlag(), {}}); }

void MainWindow::OnDeleteBackup() {
    DeleteSelectedBackup({Handle(), Backups, ProgramBackupStore(), BusyFlag(), [this] { BuildProgramList(); }});
}

// One lookup of the selected backup decides the state of all four commands: with nothing selected,
// each gets false. The answer holds only for the moment of the call.
std::vector<MenuItem> MainWindow::BackupMenu() const {
    const bool selected = SelectedBackup(Backups, ProgramBackupStore()).has_value();
    return {
        {int(BackupCommand::Restore), "&Restore", selected, true},
        {int(BackupCommand::Delete), "&Delete", selected},
        {},
        {int(BackupCommand::OpenFolder), "Open &folder", selected},
        {int(BackupCommand::ShowLog), "Show &log", selected},
    };
}

// Restore, Delete and Show log go through the handlers the page's buttons use, so a change there
// reaches both.
void MainWindow::RunBackupCommand(BackupCommand command) {
    switch (command) {
        case BackupCommand::Restore: OnRestoreBackup(); break;
        case BackupCommand::Delete: OnDeleteBackup(); break;
        case BackupCommand::OpenFolder: OpenSelectedBackupFolder({Handle(), Backups, ProgramBackupStore(), BusyFlag(), {}}); break;
        case BackupCommand::ShowLog: OnShowBackupLog(); break;
    }
}

}  // namespace quelmar
