// LeftoverScan.h — the leftovers of programs that are already gone: what Windows' own removal or a
// program's uninstaller left behind. The places programs keep their data, the Start menu and the
// desktops, the Software keys, file types, App Paths, Run, SharedDLLs and MUICache values and the
// Uninstall entries are read once and each candidate is judged by the rules of OrphanRules against
// everything still alive on the machine.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "discovery/OrphanRules.h"
#include "discovery/RegFinding.h"
#include "engine/FindingTerm.h"
#include "engine/ReviewList.h"
#include "inventory/ProgramRecord.h"
#include "system/ProtectedPlaces.h"
#include "system/UserDocuments.h"

namespace quelmar {

struct LeftoverFinding {
    FindingKind Kind = FindingKind::Folder;   // Folder, Shortcut, RegistryKey or RegistryValue
    std::string Text;                         // the path, or the registry finding's text
    RegFinding Registry;                      // for keys and values
    std::string Program;                      // the program it suggests, for grouping
    bool Certain = false;                     // its reference names only what is gone
    std::string Why;
};

// The listed programs that are gone themselves: an Uninstall entry whose uninstaller and install
// folder are both named and both missing.
bool EntryIsDead(const ProgramRecord& program);

// A shortcut file and where it leads ("" when it names no file).
struct ShortcutLink {
    std::string Link, Target;
};

// The shortcuts of the Start menus (this user's and all users') and of the desktops.
std::vector<ShortcutLink> StartMenuAndDesktopShortcuts();

// What is alive now: the listed programs whose entries are not dead (names, makers, install and
// uninstaller folders, and the paths their own Software keys name), the running processes, the
// services' and scheduled tasks' programs, and the targets of `shortcuts` that exist. Paths that
// are a drive, a data place or hold the Windows folder are left out: everything would look used.
LivingPrograms GatherLivingPrograms(const std::vector<ProgramRecord>& listed, const std::vector<ShortcutLink>& shortcuts,
                                    const std::vector<std::string>& dataPlaces);

struct LeftoverScanSetup {
    LivingPrograms Living;
    std::vector<ProgramRecord> DeadEntries;
    std::vector<std::string> DataPlaces;      // ProgramDataPlaces()
    std::vector<ShortcutLink> Shortcuts;      // read once: what they lead to is alive, a dead one is a leftover
    int MinimumAgeDays = kDefaultOrphanAgeDays;
};

// The setup of a scan now: the dead entries among `listed`, what is alive, the data places.
LeftoverScanSetup PrepareLeftoverScan(const std::vector<ProgramRecord>& listed, int minimumAgeDays);

// A search now, as the window and the console run it: the listed programs read, the scan set up,
// every program still there protected (`backupRoot`: the backups' folder, never touched), the
// findings.
struct LeftoverSearch {
    std::shared_ptr<const ProtectedPlaces> Places;
    std::vector<LeftoverFinding> Findings;
};
LeftoverSearch SearchForLeftovers(const std::string& backupRoot, int minimumAgeDays, const std::atomic<bool>& cancel);

// Everything judged a leftover, certain ones first within each program's group; nothing `places`
// protects or `documents` holds.
std::vector<LeftoverFinding> ScanForLeftovers(const LeftoverScanSetup& setup, const ProtectedPlaces& places,
                                              const UserDocumentFolders& documents, const std::atomic<bool>& cancel);

// The rows of the Review page: grouped by program, certain ones checked.
ReviewList LeftoverReviewList(const std::vector<LeftoverFinding>& findings);

}  // namespace quelmar
