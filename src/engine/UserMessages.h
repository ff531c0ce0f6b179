// UserMessages.h — the confirmations and notices of an uninstall, of the Delete button and of the
// whole-registry backup, as the user reads them; a window or a console asks them.
#pragma once
#include <string>
#include <vector>

#include "engine/RegistryBackup.h"
#include "engine/UserQuestion.h"

namespace quelmar {

// --- The Uninstall and Delete buttons ---
// "Nothing Selected": neither button has a program to work on.
UserQuestion NothingSelectedMessage();
// "Confirm Uninstall", answered with Yes or No.
UserQuestion ConfirmUninstallQuestion(const std::string& displayName);
// "Uninstaller Launched": the Standard mode started the program's own uninstaller.
UserQuestion UninstallerLaunchedMessage(const std::string& displayName);
// An uninstall that stopped on an error: the step it stopped in (`during`, "searching for the
// program's leftovers"), the reason, and whether anything was taken away.
// "Confirm Uninstall" of several programs, listed one per line.
UserQuestion ConfirmBulkUninstallQuestion(const std::vector<std::string>& displayNames);
UserQuestion UninstallFailedMessage(const std::string& displayName, const std::string& during,
                                    const std::string& reason, bool nothingRemoved);
// The program's own uninstaller did not complete (`what`: "\"X\" did not finish uninstalling
// (exit code 1)."): nothing was removed; removing the leftovers anyway is offered, No first.
UserQuestion UninstallerNotFinishedQuestion(const std::string& displayName, const std::string& what, bool backupKept);
// The entry's uninstaller does not exist (or the entry names none): asked before anything starts,
// with the same offer.
UserQuestion UninstallerMissingQuestion(const std::string& displayName, const std::string& command);
// The Standard mode could not start the uninstaller.
UserQuestion UninstallerNotLaunchedMessage(const std::string& displayName, const std::string& reason);
// The window is closed while an uninstall runs.
UserQuestion StopUninstallAndCloseQuestion();

// "Confirm Removal" of an entry from the list, answered with Yes or No.
UserQuestion ConfirmEntryRemovalQuestion(const std::string& caption);
UserQuestion EntryNotRemovedMessage();    // "Cannot Remove": the entry is still there
UserQuestion EntryRemovedMessage();       // "Success"
// The entry could not be backed up, so it was left in place.
UserQuestion EntryNotBackedUpMessage(const std::string& caption, const std::vector<std::string>& failures);

// --- The whole-registry backup ---
UserQuestion RegistryBackupFailedMessage(const RegistryBackupError& error);
UserQuestion RegistryBackupIncompleteMessage(const RegistryBackupResult& result);

}  // namespace quelmar
