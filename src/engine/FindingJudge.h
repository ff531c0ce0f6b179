// FindingJudge.h — what an uninstall judges its findings by: the program's names and makers, its
// own install folder (only when that folder is its alone), the places where programs keep their
// data, and its own Uninstall entry. Gathered once, when the uninstall begins.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "base/StringList.h"
#include "discovery/FindingEvidence.h"
#include "discovery/RegFinding.h"
#include "inventory/ProgramRecord.h"

namespace quelmar {

class ProtectedPlaces;

struct FindingJudge {
    bool Active = false;   // unset: every finding is taken as found (a session without a program)
    ProgramNames Names;
    std::string OwnedFolder;                // "" when the program has no folder of its own
    std::vector<std::string> DataPlaces;
    HKEY EntryRoot = nullptr;               // the program's own Uninstall entry
    std::string EntryKey;
    // Registry findings made by what they point at (file types, App Paths), by their text.
    std::map<std::string, Evidence> ReferenceEvidence;
};

// Program Files in both views and Common Files, ProgramData, the user's AppData Roaming, Local and
// LocalLow, and the Start-menu program folders of the user and of all users.
std::vector<std::string> ProgramDataPlaces();

// The program's install folder when it is its own: it exists, holds the program's uninstaller or
// its DisplayIcon, is no data place, drive or protected place, and holds no other listed
// program's folder. Otherwise the uninstaller's own folder under the same conditions (a program
// whose InstallLocation is its maker's folder shared with siblings); otherwise "".
std::string OwnedInstallFolder(const ProgramRecord& program, const ProtectedPlaces& places,
                               const std::vector<std::string>& dataPlaces);

FindingJudge JudgeForProgram(const ProgramRecord& program, const ProtectedPlaces& places);
// The folder uninstall: the chosen folder is the program's own; its entry, when it has one, adds
// its names.
FindingJudge JudgeForFolder(const std::string& folder, const ProgramRecord* entry, const ProtectedPlaces& places);

// Candidates the term scans cannot see: the program's own folder itself, and inside a found folder
// or Software key named for its maker the entries whose whole name is the program's (a program
// named "Brightwave Updater" keeps "...\Brightwave Software\Updater"). The maker's container is
// judged as found; these are judged on their own.
void AddProgramsOwnPlaces(const FindingJudge& judge, StringList& folders, RegFindingList& keys);

// The registry key path as the evidence rules read it: below a user's hive for HKEY_USERS.
std::string KeyPathForEvidence(HKEY root, const std::string& keyPath);

}  // namespace quelmar
