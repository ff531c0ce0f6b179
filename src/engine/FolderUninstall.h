// FolderUninstall.h — `Quelmar.exe <folder>`: removing whatever is installed in a folder, listed or
// not. What differs from the uninstall of a listed program lives here: the refusal of protected
// folders, the warning about the system maker's programs, the folder's own Uninstall entry, and
// the terms and roots taken from the folder and that entry.
#pragma once
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "engine/UninstallView.h"
#include "inventory/ProgramRecord.h"

namespace quelmar {

class UninstallSession;

// Why the folder cannot be uninstalled, as a notice, or nothing when it can: it must be an existing
// folder that is not a protected place, nor holds one, nor lies inside one (the drive root, the
// Windows and system folders, Program Files, ProgramData, Users, a profile, a special folder, this
// program's own folders). Checked before anything is asked or made.
std::optional<UserQuestion> FolderUninstallRefusal(const std::string& folder);

// Whether the folder or one of its subfolders holds an .exe whose version information names the
// system's maker. The walk never enters links; `stop` ends it early (the answer is then false).
bool FolderHoldsSystemMakersProgram(const std::string& folder, const std::atomic<bool>& stop);

// The first listed entry, in the order given, that belongs to the folder (EntryBelongsToFolder).
std::optional<ProgramRecord> FindFolderEntry(const std::string& folder, const std::vector<ProgramRecord>& listed);

// The questions of the folder uninstall, as the user sees them.
UserQuestion LegitimateApplicationsWarning();
UserQuestion ConfirmFolderUninstallQuestion(const std::string& folder);

// Fills the session's SearchTerms and SearchRoots for the folder: the folder and its name, and
// what its Uninstall entry adds when it has one (its install folder when that exists and the
// folder of its uninstall command as roots; its product-code digits, install folder and name, and
// display name without "Uninstall" as terms). Empty terms are dropped.
void SetFolderTermsAndRoots(UninstallSession& session, const std::string& folder, const ProgramRecord* entry);

}  // namespace quelmar
