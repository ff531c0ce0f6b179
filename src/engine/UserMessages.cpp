/*
 * Builds the wording, buttons, icon and identifier of each message as a UserQuestion value;
 * nothing is shown or asked here, and no state is kept. The braces fill the struct by position, so
 * reordering its fields would misplace texts or codes. Messages that stop after the icon keep the
 * defaults, QuestionId::Notice and no chosen default answer. Questions with Yes and No name an
 * identifier, because that is what a console answers by; two questions may share one when the same
 * decision is being asked for.
 */
#include "engine/UserMessages.h"

#include "base/AsciiText.h"
#include "base/ItemSummary.h"
#include "inventory/InstallerKind.h"

namespace quelmar {

UserQuestion NothingSelectedMessage() {
    return {"Nothing Selected", "Nothing Selected", "Please select at least one program from the list to uninstall.",
            tmButtonOK, tmIconWarning};
}

UserQuestion ConfirmUninstallQuestion(const std::string& displayName) {
    return {"Confirm Uninstall",
            "Are you sure you want to uninstall the program \"" + displayName + "\" from your computer?",
            "Please note, uninstalling a program means you will no longer be able to use it. You will have either to "
            "reinstall it, or restore its backup from the Backups section once the uninstall is complete.",
            tmButtonsYesNo, tmIconQuestion, QuestionId::ConfirmUninstall};
}

// Shares QuestionId::ConfirmUninstall with the single-program question, so an answer given by
// identifier covers both.
UserQuestion ConfirmBulkUninstallQuestion(const std::vector<std::string>& displayNames) {
    std::string list;
    // Every name ends its own line, and the "\n" that opens the following text then leaves a blank
    // line: "A" and "B" give two indented lines, a gap, and the explanation.
    for (const std::string& name : displayNames) list += "    " + name + "\n";
    return {"Confirm Uninstall",
            "Are you sure you want to uninstall these " + std::to_string(displayNames.size()) +
                " programs from your computer?",
            list + "\nEach program's own uninstaller runs in turn; a program whose uninstaller does not complete keeps "
                   "its files. Each program gets its own backup on the Backups section, to restore it alone.",
            tmButtonsYesNo, tmIconQuestion, QuestionId::ConfirmUninstall};
}

UserQuestion UninstallerLaunchedMessage(const std::string& displayName) {
    return {"Uninstaller Launched", "Uninstaller has been launched!",
            "The uninstaller for the selected program has been launched. If the \"" + displayName +
                "\" program will be removed, you will automatically see the list refresh itself once the "
                "uninstallation is complete.",
            tmButtonOK, tmIconInformation};
}

// `during` continues "It stopped while" and is followed by a colon, so it needs a phrase such as
// "searching for the program's leftovers", without a full stop. `nothingRemoved` selects a firm
// statement to the user: true says that the program is still installed, false that a backup is
// listed, so the caller must know which one holds.
UserQuestion UninstallFailedMessage(const std::string& displayName, const std::string& during,
                                    const std::string& reason, bool nothingRemoved) {
    return {"Uninstall Failed", "The uninstall of \"" + displayName + "\" stopped.",
            "It stopped while " + during + ": " + reason + "\n\n" +
                (nothingRemoved ? "Nothing was removed, and the program is still installed."
                                : "Its backup is listed on the Backups page."),
            tmButtonOK, tmIconError};
}

// `what` must be a whole sentence with its own full stop, since " Nothing was removed." is added
// straight after it. That addition is fixed text, so the question fits only before any leftover
// has been removed. `backupKept` adds a paragraph about the earlier backup and changes nothing
// else.
UserQuestion UninstallerNotFinishedQuestion(const std::string& displayName, const std::string& what, bool backupKept) {
    return {"Uninstall Not Finished", what + " Nothing was removed.",
            "Quelmar removes a program's leftovers only after the program's own uninstaller has completed: \"" +
                displayName + "\" is probably still installed, and removing its files now could leave it broken.\n\n" +
                (backupKept ? "The backup made before the uninstaller ran is kept on the Backups page.\n\n" : "") +
                "Do you want to remove the leftovers that were found anyway? Everything removed is backed up first.",
            tmButtonsYesNo, tmIconWarning, QuestionId::RemoveLeftoversAnyway, tmAnswerNo};
}

// Uses the same identifier as UninstallerNotFinishedQuestion: an unattended run that agrees to
// remove leftovers agrees in both situations. No is the default answer, so pressing Enter unread
// removes nothing.
UserQuestion UninstallerMissingQuestion(const std::string& displayName, const std::string& command) {
    // A blank command gets its own sentence, as there is no program to name between the quotes.
    // The parentheses around the choice are needed because + binds tighter than ?:.
    return {"Uninstaller Missing", "The uninstaller of \"" + displayName + "\" is missing.",
            (IsBlank(command) ? std::string("Its entry names no uninstaller.")
                              : "Its entry names \"" + CommandProgram(command) + "\", which does not exist.") +
                " Quelmar cannot run it, so the program's own removal cannot happen.\n\n"
                "Do you want to remove the leftovers that Quelmar finds anyway? Everything removed is backed up first.",
            tmButtonsYesNo, tmIconWarning, QuestionId::RemoveLeftoversAnyway, tmAnswerNo};
}

// The text states that nothing was changed, so it suits only a launch that failed before any other
// step had an effect.
UserQuestion UninstallerNotLaunchedMessage(const std::string& displayName, const std::string& reason) {
    return {"Uninstaller Not Started", "The uninstaller of \"" + displayName + "\" could not be started.",
            reason + "\n\nNothing was changed.", tmButtonOK, tmIconError};
}

// No has the focus first, so Enter leaves the uninstall running. The text promises a stop at a
// safe point and a running uninstaller left alone; code that acts on Yes has to keep to both.
UserQuestion StopUninstallAndCloseQuestion() {
    return {"Uninstall Running", "An uninstall is running. Stop it and close Quelmar?",
            "Quelmar stops at the next safe point: nothing more is removed, and what was already done stays backed "
            "up. A program's own uninstaller that is already running is left to finish on its own.",
            tmButtonsYesNo, tmIconQuestion, QuestionId::StopUninstallAndClose, tmAnswerNo};
}

// Has an identifier apart from ConfirmUninstall, so a prepared answer to uninstalling a program
// does not also agree to dropping its entry from the list.
UserQuestion ConfirmEntryRemovalQuestion(const std::string& caption) {
    return {"Confirm Removal", "Are you sure you want to remove the program \"" + caption + "\" from the list?",
            "This will remove this program from the Add/Remove Programs applet in Control Panel, but it will NOT "
            "uninstall the program.",
            tmButtonsYesNo, tmIconQuestion, QuestionId::ConfirmEntryRemoval};
}

UserQuestion EntryNotRemovedMessage() {
    return {"Cannot Remove", "Cannot Remove",
            "Unable to remove program! Maybe its entry is locked in the system registry?", tmButtonOK, tmIconWarning};
}

UserQuestion EntryRemovedMessage() {
    return {"Success", "Success", "Program has been removed successfully!", tmButtonOK, tmIconInformation};
}

// The failures are the only content, so the caller should pass at least one for the user to see a
// reason.
UserQuestion EntryNotBackedUpMessage(const std::string& caption, const std::vector<std::string>& failures) {
    return {"Cannot Remove", "The entry of \"" + caption + "\" could not be backed up, so it was not removed.",
            ItemSummary(failures), tmButtonOK, tmIconError};
}

UserQuestion RegistryBackupFailedMessage(const RegistryBackupError& error) {
    return {"Backup Failed", "The registry backup could not be created.",
            "File: " + error.File() + "\nReason: " + error.Reason(), tmButtonOK, tmIconError};
}

// A warning and not an error, unlike RegistryBackupFailedMessage: an archive exists here, and its
// path is given together with the root keys it lacks.
UserQuestion RegistryBackupIncompleteMessage(const RegistryBackupResult& result) {
    return {"Backup Incomplete", "The registry backup was created, but some root keys are missing from it.",
            "Archive: " + result.Archive + "\n\nThese root keys could not be saved:\n" + ItemSummary(result.Failures),
            tmButtonOK, tmIconWarning};
}

}  // namespace quelmar
