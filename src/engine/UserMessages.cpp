#include "engine/UserMessages.h"

#include "base/ItemSummary.h"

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
            tmButtonsYesNo, tmIconQuestion};
}

UserQuestion UninstallerLaunchedMessage(const std::string& displayName) {
    return {"Uninstaller Launched", "Uninstaller has been launched!",
            "The uninstaller for the selected program has been launched. If the \"" + displayName +
                "\" program will be removed, you will automatically see the list refresh itself once the "
                "uninstallation is complete.",
            tmButtonOK, tmIconInformation};
}

UserQuestion UninstallFailedMessage(const std::string& displayName, const std::string& during,
                                    const std::string& reason, bool nothingRemoved) {
    return {"Uninstall Failed", "The uninstall of \"" + displayName + "\" stopped.",
            "It stopped while " + during + ": " + reason + "\n\n" +
                (nothingRemoved ? "Nothing was removed, and the program is still installed."
                                : "Its backup is listed on the Backups page."),
            tmButtonOK, tmIconError};
}

UserQuestion LeftoversKeptMessage(const std::vector<std::string>& failures) {
    return {"Uninstall Incomplete", "Some leftovers could not be backed up, so they were kept.",
            "These are still on the computer:\n" + ItemSummary(failures), tmButtonOK, tmIconWarning};
}

UserQuestion ConfirmEntryRemovalQuestion(const std::string& caption) {
    return {"Confirm Removal", "Are you sure you want to remove the program \"" + caption + "\" from the list?",
            "This will remove this program from the Add/Remove Programs applet in Control Panel, but it will NOT "
            "uninstall the program.",
            tmButtonsYesNo, tmIconQuestion};
}

UserQuestion EntryNotRemovedMessage() {
    return {"Cannot Remove", "Cannot Remove",
            "Unable to remove program! Maybe its entry is locked in the system registry?", tmButtonOK, tmIconWarning};
}

UserQuestion EntryRemovedMessage() {
    return {"Success", "Success", "Program has been removed successfully!", tmButtonOK, tmIconInformation};
}

UserQuestion EntryNotBackedUpMessage(const std::string& caption, const std::vector<std::string>& failures) {
    return {"Cannot Remove", "The entry of \"" + caption + "\" could not be backed up, so it was not removed.",
            ItemSummary(failures), tmButtonOK, tmIconError};
}

UserQuestion RegistryBackupFailedMessage(const RegistryBackupError& error) {
    return {"Backup Failed", "The registry backup could not be created.",
            "File: " + error.File() + "\nReason: " + error.Reason(), tmButtonOK, tmIconError};
}

UserQuestion RegistryBackupIncompleteMessage(const RegistryBackupResult& result) {
    return {"Backup Incomplete", "The registry backup was created, but some root keys are missing from it.",
            "Archive: " + result.Archive + "\n\nThese root keys could not be saved:\n" + ItemSummary(result.Failures),
            tmButtonOK, tmIconWarning};
}

}  // namespace quelmar
