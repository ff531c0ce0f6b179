// RegistryBackupCommands.h — "Backup Now" and "Restore Now" of the Settings page: the whole
// registry into a ZIP archive in the chosen folder, and back from an archive the user picks.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

namespace quelmar {

// Backs the whole registry up into `folder` behind the Wait window; "Backup created!" when every
// root key was saved, a list of those that were not otherwise, and the file and the reason when
// no archive could be written.
void BackupRegistryNow(HWND owner, const std::string& folder);

struct RegistryRestoreContext {
    HWND Owner;
    std::string InitialFolder;                // where the open-file dialog starts
    std::string WorkArea;                     // "Backups2" next to the executable
    std::atomic<bool>& Busy;                  // set while the keys are imported
    std::function<void()> BuildProgramList;   // run afterwards: the Uninstall key may have changed
};

// Asks for an archive ("Restore Backup"), then restores the registry from it behind the Wait
// window; "Restore complete!" when every root key was imported, a list of those that were not
// otherwise, and the file and the reason when the archive could not be used.
void RestoreRegistryNow(const RegistryRestoreContext& context);

}  // namespace quelmar
