#include "engine/UninstallSequence.h"

#include <optional>
#include <stdexcept>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "discovery/SharedValueFindings.h"
#include "engine/BackupRestore.h"
#include "engine/FindingPruning.h"
#include "engine/FolderUninstall.h"
#include "engine/FolderUninstallRules.h"
#include "engine/RegistryBackup.h"
#include "engine/ReviewList.h"
#include "engine/SearchTerms.h"
#include "engine/UninstallerCommand.h"
#include "engine/UserMessages.h"
#include "inventory/OtherListedPrograms.h"
#include "inventory/ProgramEntries.h"
#include "system/RunProgram.h"
#include "system/UserDocuments.h"
#include "win/EnvironmentText.h"
#include "win/FileAttributes.h"
#include "win/FunctionThread.h"
#include "win/RegKey.h"

namespace quelmar {

namespace {

// What the user reads when a phase stops on an error: "It stopped while <this>: <reason>".
const char* PhaseActivity(UninstallPhase phase) {
    switch (phase) {
        case UninstallPhase::RestorePoint: return "creating the restore point";
        case UninstallPhase::Scans: return "searching for the program's leftovers";
        case UninstallPhase::Libraries: return "looking for the libraries only the program uses";
        case UninstallPhase::Review: return "showing the leftovers for review";
        case UninstallPhase::Backup: return "backing up the leftovers";
        case UninstallPhase::RegistryBackup: return "backing up the registry";
        case UninstallPhase::Uninstaller: return "running the program's uninstaller";
        case UninstallPhase::Termination: return "ending the program's processes";
        case UninstallPhase::Removal: return "removing the leftovers";
        case UninstallPhase::Finished: return "finishing";
    }
    return "uninstalling";
}

// The entry's quiet command, read afresh: the record does not carry it.
std::string QuietUninstallString(const TUninstallItemData& program) {
    RegKey key;
    std::string quiet;
    if (key.Open(program.KeyRoot, CleanKeyPath(program.KeyPath), KEY_READ | program.KeyView) == ERROR_SUCCESS)
        key.ReadString("QuietUninstallString", quiet);
    return quiet;
}

class Sequence {
public:
    Sequence(UninstallSession& session, const TUninstallItemData& program, const UninstallSetup& setup)
        : session_(session), view_(session.View()), program_(program), setup_(setup) {}
    // The folder uninstall: the program is the folder's own entry once one is found.
    Sequence(UninstallSession& session, const std::string& folder, const UninstallSetup& setup)
        : session_(session), view_(session.View()), folder_(folder), setup_(setup) {}

    UninstallOutcome Run() {
        if (folder_) {
            if (const auto refusal = FolderUninstallRefusal(*folder_)) {
                view_.Ask(*refusal);
                return UninstallOutcome::Refused;
            }
        } else if (!setup_.DryRun && view_.Ask(ConfirmUninstallQuestion(program_.DisplayName)) != tmAnswerYes) {
            return UninstallOutcome::Declined;
        }
        UninstallOutcome outcome = UninstallOutcome::Failed;
        std::string failure;
        {
            auto running = session_.Begin();
            view_.ShowPage(UninstallPage::Scanning);
            view_.SetCancelVisible(true);
            view_.ShowStatus("Currently scanning:");
            view_.ShowDetail("");
            try {
                outcome = folder_ ? FolderSteps() : Steps();
            } catch (const std::exception& e) {
                failure = e.what();
            } catch (...) {
                failure = "an unexpected error";
            }
            if (outcome != UninstallOutcome::Completed && outcome != UninstallOutcome::Launched) {
                // Nothing was taken away yet: a backup made for it would only restore what is there.
                if (!uninstallerStarted_) DiscardUnusedBackup();
                view_.SetCancelVisible(true);
                view_.ShowStatus("Currently scanning:");
            }
        }
        const bool completed = outcome == UninstallOutcome::Completed || outcome == UninstallOutcome::Launched;
        view_.FinishOperation(completed ? UninstallPage::Success : UninstallPage::Programs);
        if (outcome == UninstallOutcome::Failed)
            view_.Ask(UninstallFailedMessage(Name(), PhaseActivity(phase_), failure, !uninstallerStarted_));
        return outcome;
    }

private:
    UninstallOutcome Steps() {
        if (!MakeRestorePoint(program_.DisplayName)) return UninstallOutcome::Cancelled;
        ProtectOtherPrograms(ReadProgramRecords());
        const ProgramIdentity identity{program_.SubKeyName, program_.DisplayName, program_.InstallLocation,
                                       program_.UninstallString};
        const bool installFolderExists = !IsBlank(program_.InstallLocation) && IsExistingFolder(program_.InstallLocation);
        BuildSearchTerms(identity, installFolderExists, session_.SearchTerms);
        BuildSearchRoots(identity, installFolderExists, session_.SearchRoots);

        const UninstallMode mode = view_.ChosenMode();
        if (const auto stop = FindAndBackUp(mode != UninstallMode::Standard, program_.DisplayName)) return *stop;

        Enter(UninstallPhase::Uninstaller);
        const std::string command = ExpandEnvironmentText(program_.UninstallString);
        if (mode == UninstallMode::Standard) {
            uninstallerStarted_ = true;
            LaunchProgram(command);
            view_.Ask(UninstallerLaunchedMessage(program_.DisplayName));
            return UninstallOutcome::Launched;
        }
        view_.ShowDetail("Running default uninstall program for \"" + program_.DisplayName + "\"...");
        if (!RunUninstaller()) return UninstallOutcome::Cancelled;
        return EndAndRemove();
    }

    // The folder uninstall. Its two questions come before the restore point, so that declining
    // leaves the machine as it was.
    UninstallOutcome FolderSteps() {
        const std::string& folder = *folder_;
        view_.ShowDetail("");
        bool makersProgram = false;
        RunOnWorker([&] { makersProgram = FolderHoldsSystemMakersProgram(folder, session_.CancelRequested); });
        if (Cancelled()) return UninstallOutcome::Cancelled;
        session_.NoLegitimateAppFound = !makersProgram;
        if (makersProgram && !setup_.DryRun && view_.Ask(LegitimateApplicationsWarning()) != tmAnswerYes)
            return UninstallOutcome::Declined;

        const std::vector<TUninstallItemData> listed = ReadProgramRecords();
        const std::optional<TUninstallItemData> entry = FindFolderEntry(folder, listed);
        if (entry) program_ = *entry;
        if (!setup_.DryRun && view_.Ask(ConfirmFolderUninstallQuestion(folder)) != tmAnswerYes)
            return UninstallOutcome::Declined;

        const std::string name = FolderNameTerm(folder);
        if (!MakeRestorePoint(FolderRestorePointLabel(name))) return UninstallOutcome::Cancelled;
        ProtectOtherPrograms(listed);
        SetFolderTermsAndRoots(session_, folder, entry ? &program_ : nullptr);

        // The modes only set how widely the scans look: what is found here is always removed.
        if (const auto stop = FindAndBackUp(true, FolderBackupName(name))) return *stop;
        if (entry) {
            Enter(UninstallPhase::Uninstaller);
            view_.ShowDetail(FolderUninstallerDetail(folder));
            if (!RunUninstaller()) return UninstallOutcome::Cancelled;
        }
        return EndAndRemove();
    }

    // False when Cancel was pressed meanwhile.
    bool MakeRestorePoint(const std::string& label) {
        Enter(UninstallPhase::RestorePoint);
        if (!setup_.DryRun) session_.MakeRestorePoint(label);
        return !Cancelled();
    }

    // Gathered once, now: nothing of another listed program may be found, ended or removed.
    void ProtectOtherPrograms(const std::vector<TUninstallItemData>& listed) {
        session_.Places = std::make_shared<const ProtectedPlaces>(
            ProtectedPlaces::Current(CollectOtherPrograms(listed, program_), {setup_.Store.Root()}));
    }

    // The program's own uninstaller, waited for; false when Cancel stopped the wait.
    bool RunUninstaller() {
        const UninstallerLaunch launch = ChooseUninstallerLaunch(ExpandEnvironmentText(QuietUninstallString(program_)),
                                                                 ExpandEnvironmentText(program_.UninstallString));
        uninstallerStarted_ = true;
        RunAndWait(launch.CommandLine, launch.Hidden, session_.CancelRequested);
        // The uninstaller keeps running; whatever it leaves behind stays, with its backup.
        if (Cancelled()) return false;
        view_.SetCancelVisible(false);
        return true;
    }

    UninstallOutcome EndAndRemove() {
        Enter(UninstallPhase::Termination);
        session_.TerminateRelatedProcesses();
        Enter(UninstallPhase::Removal);
        session_.RemoveRemnants();
        Enter(UninstallPhase::Finished);
        if (!session_.Backup.Failures.empty()) view_.Ask(LeftoversKeptMessage(session_.Backup.Failures));
        return UninstallOutcome::Completed;
    }

    // Scans, thins the findings, lets the user review them (when `reviewable` and wanted), backs up
    // what remains under `backupName` and, when asked, the whole registry. An outcome when the
    // uninstall ends here, nothing when it goes on.
    std::optional<UninstallOutcome> FindAndBackUp(bool reviewable, const std::string& backupName) {
        Enter(UninstallPhase::Scans);
        session_.ScanFilesAndRegistry();
        if (Cancelled()) return UninstallOutcome::Cancelled;
        DropSharedValuesOutsideFoundFolders(session_.FoundRegValues, session_.FoundFolders);
        RemoveNestedFindings(session_.FoundFiles, session_.FoundFolders);
        RemoveNestedFindings(session_.FoundRegValues, session_.FoundRegKeys);

        Enter(UninstallPhase::Libraries);
        session_.AnalyseLibraries();
        if (Cancelled()) return UninstallOutcome::Cancelled;
        ApplyIgnoreList(session_.FoundFiles, session_.FoundFolders, ReadIgnoreFile(setup_.IgnoreFile));
        const UserDocumentFindings documents = SplitOffUserDocuments(
            session_.FoundFiles, session_.FoundFolders, session_.FoundShortcuts, UserDocumentFolders::Current());

        if (setup_.DryRun) {
            Enter(UninstallPhase::Review);
            ReviewList findings = BuildReviewList(session_, documents);
            view_.Review(findings);
            return UninstallOutcome::Previewed;
        }
        if (reviewable && view_.ReviewWanted()) {
            Enter(UninstallPhase::Review);
            ReviewList findings = BuildReviewList(session_, documents);
            if (!view_.Review(findings)) {
                session_.CancelRequested = true;
                return UninstallOutcome::Cancelled;
            }
            KeepCheckedFindings(findings, session_);
            view_.ShowPage(UninstallPage::Scanning);
        }
        if (Cancelled()) return UninstallOutcome::Cancelled;

        Enter(UninstallPhase::Backup);
        session_.BackUpFindings(setup_.Store, backupName, CurrentDateTime());
        if (!session_.Backup.Finished)
            throw std::runtime_error(session_.Backup.Failures.empty() ? "The backup did not run to its end."
                                                                      : session_.Backup.Failures.front());
        if (Cancelled()) return UninstallOutcome::Cancelled;

        if (const auto folder = view_.RegistryBackupFolder()) {
            Enter(UninstallPhase::RegistryBackup);
            BackUpRegistry(*folder);
            if (Cancelled()) return UninstallOutcome::Cancelled;
        }
        return std::nullopt;
    }

    // The whole registry into a ZIP file of `folder`; a failure is shown and the uninstall goes on,
    // as the program's own backup already holds everything that will be removed.
    void BackUpRegistry(const std::string& folder) {
        view_.ShowDetail("Creating registry backup...");
        RegistryBackupResult result;
        try {
            RunOnWorker([&] { result = BackupWholeRegistry(folder); });
        } catch (const RegistryBackupError& e) {
            view_.Ask(RegistryBackupFailedMessage(e));
            return;
        }
        if (!result.Failures.empty()) view_.Ask(RegistryBackupIncompleteMessage(result));
    }

    void DiscardUnusedBackup() {
        try {
            DiscardBackup(setup_.Store, session_.Backup);
        } catch (...) {
            // It stays listed on the Backups page, where the user can delete it.
        }
        session_.Backup = BackupResult{};
    }

    void Enter(UninstallPhase phase) {
        phase_ = phase;
        if (session_.OnPhase) session_.OnPhase(phase);
    }

    bool Cancelled() const { return session_.CancelRequested; }

    // The name an error message gives the uninstall: the program's, or the folder's path.
    std::string Name() const { return folder_ ? *folder_ : program_.DisplayName; }

    UninstallSession& session_;
    UninstallView& view_;
    TUninstallItemData program_;
    std::optional<std::string> folder_;
    const UninstallSetup& setup_;
    UninstallPhase phase_ = UninstallPhase::RestorePoint;
    bool uninstallerStarted_ = false;
};

}  // namespace

UninstallOutcome RunUninstall(UninstallSession& session, const TUninstallItemData& program,
                              const UninstallSetup& setup) {
    session.Backup = BackupResult{};
    return Sequence(session, program, setup).Run();
}

UninstallOutcome RunFolderUninstall(UninstallSession& session, const std::string& folder, const UninstallSetup& setup) {
    session.Backup = BackupResult{};
    return Sequence(session, folder, setup).Run();
}

}  // namespace quelmar
