/*
 * Supplies the checks, questions and search setup for uninstalling by folder when the user picks a
 * folder and not a listed program. The refusal and the look for Microsoft programs concern the
 * folder itself; the matching entry, if one is found, then widens the terms and roots of the
 * search. Apart from the last function, which refills the session's SearchTerms and SearchRoots,
 * nothing here changes the session, and nothing is removed from the disk.
 */
#include "engine/FolderUninstall.h"

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "discovery/RecurseDir.h"
#include "engine/FolderUninstallRules.h"
#include "engine/SearchTerms.h"
#include "engine/UninstallSession.h"
#include "system/ProtectedPlaces.h"
#include "system/VersionInfo.h"
#include "win/FileAttributes.h"

namespace quelmar {

// An empty result means the uninstall may go on. Existence is tested first, so a mistyped path
// gets its own message.
std::optional<UserQuestion> FolderUninstallRefusal(const std::string& folder) {
    UserQuestion notice{"Folder Uninstall", "", "", tmButtonOK, tmIconError};
    if (!IsExistingFolder(folder)) {
        notice.MainInstruction = "The folder \"" + folder + "\" does not exist.";
        notice.Content = "Nothing was changed.";
        return notice;
    }
    if (ProtectedPlaces::Current().Protects(folder)) {
        notice.MainInstruction = "Quelmar will not uninstall the folder \"" + folder + "\".";
        notice.Content =
            "The folder is, holds or lies inside a folder that Windows, your user profile or every program "
            "needs (a drive, the Windows folder, Program Files, ProgramData, the user folders or Quelmar's own "
            "folder). Removing it would remove far more than one program. Nothing was changed.";
        return notice;
    }
    return std::nullopt;
}

bool FolderHoldsSystemMakersProgram(const std::string& folder, const std::atomic<bool>& stop) {
    bool found = false;
    RecurseDir walker;
    walker.Directory = folder;
    walker.OnFileFound = [&](RecurseDir& sender, const std::string& path) {
        // Checked at each file so that Cancel takes effect during a long walk; `found` is checked
        // too, in case another file arrives after the walker was told to stop.
        if (stop || found) {
            sender.Stopped = true;
            return;
        }
        if (AsciiSameText(ExtractFileExt(path), ".exe") && IsMicrosoftFile(path)) {
            found = true;
            sender.Stopped = true;
        }
    };
    walker.Walk();
    // A cancelled walk answers false even after a match, so false does not mean that the folder
    // was fully searched; a caller has to look at `stop` as well.
    return found && !stop;
}

// The first match in the order of `listed` wins, even when several programs have entries for the
// folder. The record is returned as a copy and does not depend on the list afterwards.
std::optional<ProgramRecord> FindFolderEntry(const std::string& folder, const std::vector<ProgramRecord>& listed) {
    for (const ProgramRecord& entry : listed)
        if (EntryBelongsToFolder(folder, entry.InstallLocation, entry.UninstallString)) return entry;
    return std::nullopt;
}

UserQuestion LegitimateApplicationsWarning() {
    return {"Legitimate Applications Detected",
            "Legitimate application have been detected in the folder selected. Are you sure you would like to "
            "continue?",
            "Quelmar has detected that one or more legitimate applications are installed in the folder you had "
            "selected. Please note, deleting legitimate applications may lead to system instability and may cause "
            "problems with your Windows installation.",
            tmButtonsYesNo, tmIconQuestion, QuestionId::MakersProgramsWarning, tmAnswerNo};
}

UserQuestion ConfirmFolderUninstallQuestion(const std::string& folder) {
    return {"Confirm Uninstall",
            "Are you sure you want to uninstall the program(s) installed in the folder \"" + folder +
                "\" from your computer?",
            "Please note, uninstalling a program means you will no longer be able to use it. You will have either "
            "to reinstall it, or restore its backup from the Backups section once the uninstall is complete.",
            tmButtonsYesNo, tmIconQuestion, QuestionId::ConfirmFolderUninstall};
}

// Starts from empty lists, so nothing of an earlier search in the session carries over. The chosen
// folder is a root in any case; `entry` may be null, and then the folder and the term from its
// name are all there is to search by.
void SetFolderTermsAndRoots(UninstallSession& session, const std::string& folder, const ProgramRecord* entry) {
    session.SearchRoots.Clear();
    session.SearchTerms.Clear();
    session.SearchRoots.Add(folder);
    const std::string name = FolderNameTerm(folder);
    if (!name.empty()) session.SearchTerms.Add(name);
    if (!entry) return;
    const ProgramIdentity identity{entry->SubKeyName, entry->DisplayName, entry->InstallLocation, entry->UninstallString};
    AddFolderEntryTerms(identity, session.SearchTerms);
    // The entry's roots are gathered in a list of their own and then added one by one, which lets
    // empty ones be left out.
    StringList entryRoots = StringList::SortedUnique();
    BuildSearchRoots(identity, IsExistingFolder(entry->InstallLocation), entryRoots);
    for (const std::string& root : entryRoots.Items())
        if (!root.empty()) session.SearchRoots.Add(root);
}

}  // namespace quelmar
