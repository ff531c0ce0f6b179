// TestProgram.h — a program installed into the test prefix as an installer would install it, for
// the tests of the uninstall sequence: its folder in Program Files with an executable and its own
// uninstaller, data under the profile's AppData, a Start-menu shortcut, keys of its own under
// HKCU\Software and HKLM\Software, a value under the user's Run key, and its Uninstall entry with
// a QuietUninstallString. Whatever is left of it is removed when the object ends.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "inventory/ProgramRecord.h"

namespace quelmar::test {

inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class TestProgram {
public:
    // `prefix` starts the program's name; the uninstaller writes `doneMarker` when it has ended
    // its work, after `uninstallerWaitMs`, having re-launched itself from the temporary folder.
    TestProgram(const std::string& prefix, const std::string& doneMarker, int uninstallerWaitMs = 300);
    ~TestProgram();
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;

    std::string Name;          // also the Uninstall entry's key name
    std::string DisplayName;   // Name + " Tool"
    std::string Folder;        // C:\Program Files\<Name>
    std::string Exe, Readme, Uninstaller;
    std::string AppData;       // %APPDATA%\<Name>, holding settings.ini
    std::string Shortcut;      // the Start menu's Programs\<Name>.lnk
    std::string EntryPath;     // below HKEY_LOCAL_MACHINE
    std::string UninstallCommand;   // the uninstaller with its arguments, without --relaunch

    // The record the program list reads from the entry.
    ProgramRecord Record() const;
    // Makes the uninstaller end otherwise ("--exit 1", "--keep-entry"): the arguments are added
    // to the entry's QuietUninstallString, which the uninstall runs.
    void AddUninstallerArguments(const std::string& arguments) const;
    // Every leftover is there (true) or every leftover is gone (false); `what` names the first
    // that is not as asked.
    bool AllLeftoversPresent(std::string& what) const;
    bool NoLeftoverPresent(std::string& what) const;
};

// The programs' records as the program list reads them (publisher and all), in their order.
std::vector<ProgramRecord> ListedRecords(const std::vector<const TestProgram*>& programs);

// Deletes a folder tree that a test made outside C:\quelmar-tests (no links are followed).
void RemoveMadeTree(const std::string& folder);

}  // namespace quelmar::test
