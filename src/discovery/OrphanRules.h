// OrphanRules.h — whether something on the machine is a leftover of a program that is already gone,
// with no false alarm. Two kinds of evidence count. A reference (a shortcut, a file type's open
// command, an App Paths, Run, SharedDLLs or MUICache value, an Uninstall entry) is certain when
// everything it names is a full path on a present local drive and none of it exists any more. A
// folder or key in a place where programs keep their data is a likely leftover only when nothing
// alive claims it: no listed program, maker, running process, service, scheduled task or shortcut
// bears or leads into its name or path, no installed program's executable lies inside, and nobody
// touched it for a while. The user's documents, game saves and Windows' own places never count.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

// What still lives on the machine, gathered once per scan.
struct LivingPrograms {
    std::vector<std::string> Names;     // listed programs' display names (any version mark is ignored)
    std::vector<std::string> Makers;    // their publishers
    // Full paths that something alive uses: install folders and uninstallers of listed programs,
    // running processes, services' and scheduled tasks' programs, shortcut targets.
    std::vector<std::string> Paths;
};

// `name` (a folder's or key's own name) is named for a living program or maker: after folding
// letters and dropping everything but letters and digits, one contains the other ("Harbor" and
// "Harbor Tycoon", "AcmeNotes" and "Acme Notes"). Names shorter than three letters never match, so
// a folder "X" is not taken for everything. The rule errs towards "named": a name that is only
// similar keeps its folder.
bool NamedForLiving(std::string_view name, const LivingPrograms& living);

// The same for the living makers alone: `name` is a maker's folder or key.
bool NamedForLivingMaker(std::string_view name, const LivingPrograms& living);

// `path` is used by something alive: a living path lies inside it, or it lies inside one.
bool UsedByLiving(std::string_view path, const LivingPrograms& living);

struct OrphanVerdict {
    bool Orphan = false;
    bool Certain = false;   // checked for removal; a likely leftover starts unchecked
    std::string Why;        // the evidence, or why it is not a leftover
};

// A folder or key in a data place (`path`, with its own `name`), as the scan found it.
struct DataPlaceCandidate {
    std::string Path;
    std::string Name;
    bool HoldsLivingExecutable = false;   // an executable of a listed program lies inside
    bool UserData = false;                // the user's documents, saved games, or inside them
    bool SystemPlace = false;             // Windows' own, or of Windows' maker
    int DaysSinceTouched = 0;             // the newest change inside
};

inline constexpr int kDefaultOrphanAgeDays = 30;

// Likely a leftover only when none of the rules above keeps it.
OrphanVerdict JudgeDataPlace(const DataPlaceCandidate& candidate, const LivingPrograms& living,
                             int minimumAgeDays = kDefaultOrphanAgeDays);

// One path a reference names, with what the file system says about it.
struct NamedTarget {
    std::string Path;
    bool FullLocalPath = false;   // a drive letter path on a fixed drive that is present
    bool Exists = false;
};

// A certain leftover when it names at least one target and every target is a full local path
// that no longer exists (a target on a missing or removable drive, or a bare program name the
// search path resolves, proves nothing).
OrphanVerdict JudgeReference(const std::vector<NamedTarget>& targets, const LivingPrograms& living);

// The program a leftover suggests, for grouping: the folder under Program Files (both views) or
// a data place it lies in, else the file name without its extension ("C:\Program Files\Foo
// Bar\bin\foo.exe" -> "Foo Bar"). `dataPlaces` end without a backslash.
std::string SuggestedProgramName(std::string_view path, const std::vector<std::string>& dataPlaces);

}  // namespace quelmar
