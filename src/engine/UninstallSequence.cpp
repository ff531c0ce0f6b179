#include "engine/UninstallSequence.h"

#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "engine/FindingGathering.h"
#include "engine/FindingPruning.h"
#include "engine/FolderUninstall.h"
#include "engine/FindingJudge.h"
#include "engine/FolderUninstallRules.h"
#include "engine/RemnantRemoval.h"
#include "engine/ReviewList.h"
#include "engine/SearchTerms.h"
#include "engine/SequenceSteps.h"
#include "engine/OwnUninstaller.h"
#include "engine/UninstallLog.h"
#include "engine/UninstallerOutcome.h"
#include "engine/UserMessages.h"
#include "inventory/EntryInstaller.h"
#include "inventory/InstallCheck.h"
#include "inventory/OtherListedPrograms.h"
#include "inventory/ProgramEntries.h"
#include "system/RunProgram.h"
#include "system/UserDocuments.h"
#include "win/EnvironmentText.h"
#include "win/FileAttributes.h"
#include "win/FunctionThread.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

// What a dry run says as each phase begins.
const char* DryRunPhaseText(UninstallPhase phase) {
    switch (phase) {
        case UninstallPhase::RestorePoint: return "Dry run: no restore point is made.";
        case UninstallPhase::Scans: return "Searching for the program's leftovers...";
        case UninstallPhase::Libraries: return "Looking for the libraries only the program uses...";
        case UninstallPhase::Review: return "Listing what would be backed up and removed...";
        default: break;
    }
    return PhaseActivity(phase);
}

class Sequence : SequenceSteps {
public:
    Sequence(UninstallSession& session, const ProgramRecord& program, const UninstallSetup& setup)
        : SequenceSteps(session, setup), program_(program) {}
    // The folder uninstall: the program is the folder's own entry once one is found.
    Sequence(UninstallSession& session, const std::string& folder, const UninstallSetup& setup)
        : SequenceSteps(session, setup), folder_(folder) {}

    UninstallOutcome Run() {
        // The choices are read once, here, and go into the session when it begins.
        const UninstallOptions options = view_.Options();
        if (folder_) {
            if (const auto refusal = FolderUninstallRefusal(*folder_)) {
                view_.Ask(*refusal);
                return UninstallOutcome::Refused;
            }
        } else if (!setup_.DryRun && !ConfirmProgramUninstall(options.Mode)) {
            return UninstallOutcome::Declined;
        }
        UninstallOutcome outcome = UninstallOutcome::Failed;
        std::string failure;
        {
            auto running = session_.Begin(options);
            StartReport();
            view_.ShowPage(UninstallPage::Scanning);
            view_.SetCancelVisible(true);
            if (!setup_.DryRun) view_.ShowStatus("Currently scanning:");
            view_.ShowDetail("");
            try {
                outcome = folder_ ? FolderSteps() : Steps();
            } catch (const std::exception& e) {
                failure = e.what();
            } catch (...) {
                failure = "an unexpected error";
            }
            if (outcome == UninstallOutcome::Cancelled) report_.UninstallerOutcome = uninstallerStarted_ ? "cancelled" : "not run";
            if (outcome != UninstallOutcome::Completed && outcome != UninstallOutcome::Launched) {
                // Nothing was taken away yet: a backup made for it would only restore what is there.
                if (!uninstallerStarted_ || declined_) DiscardUnusedBackup();
                view_.SetCancelVisible(true);
                if (!setup_.DryRun) view_.ShowStatus("Currently scanning:");
            }
            FinishReport();
        }
        const bool completed = outcome == UninstallOutcome::Completed || outcome == UninstallOutcome::Launched;
        view_.FinishOperation(completed ? UninstallPage::Success : UninstallPage::Programs);
        if (outcome == UninstallOutcome::Failed)
            view_.Ask(UninstallFailedMessage(Name(), PhaseActivity(phase_), failure, !uninstallerStarted_));
        return outcome;
    }

private:
    // "Confirm Uninstall"; for an entry whose uninstaller is missing, that question instead: going
    // on then means removing the leftovers without the program's own uninstall.
    bool ConfirmProgramUninstall(UninstallMode mode) {
        if (!UninstallerMissing()) return view_.Ask(ConfirmUninstallQuestion(program_.DisplayName)) == tmAnswerYes;
        if (mode == UninstallMode::Standard) {
            // The Standard mode only starts the uninstaller; there is nothing it could do.
            view_.Ask(UninstallerNotLaunchedMessage(program_.DisplayName, "Its uninstaller is missing."));
            return false;
        }
        if (view_.Ask(UninstallerMissingQuestion(program_.DisplayName, program_.UninstallString)) != tmAnswerYes)
            return false;
        skipUninstaller_ = true;
        return true;
    }

    bool UninstallerMissing() const {
        return IsBlank(program_.UninstallString) || !IsCorrectlyInstalled(program_);
    }

    UninstallOutcome Steps() {
        if (!MakeRestorePoint(program_.DisplayName)) return UninstallOutcome::Cancelled;
        ProtectOtherPrograms(ReadProgramRecords());
        session_.Judge = JudgeForProgram(program_, *session_.Places);
        const ProgramIdentity identity{program_.SubKeyName, program_.DisplayName, program_.InstallLocation,
                                       program_.UninstallString};
        const bool installFolderExists = !IsBlank(program_.InstallLocation) && IsExistingFolder(program_.InstallLocation);
        BuildSearchTerms(identity, installFolderExists, session_.SearchTerms);
        BuildSearchRoots(identity, installFolderExists, session_.SearchRoots);

        const UninstallMode mode = session_.Options.Mode;
        if (const auto stop = FindAndBackUp(mode != UninstallMode::Standard, program_.DisplayName)) return *stop;

        Enter(UninstallPhase::Uninstaller);
        if (skipUninstaller_) return EndAndRemove();
        const std::string command = ExpandEnvironmentText(program_.UninstallString);
        if (mode == UninstallMode::Standard) {
            report_.Command = command;
            if (!LaunchProgram(command)) {
                report_.UninstallerOutcome = "not started";
                view_.Ask(UninstallerNotLaunchedMessage(program_.DisplayName, SystemErrorText(GetLastError())));
                return UninstallOutcome::NotUninstalled;
            }
            uninstallerStarted_ = true;
            report_.UninstallerOutcome = "launched";
            view_.Ask(UninstallerLaunchedMessage(program_.DisplayName));
            return UninstallOutcome::Launched;
        }
        view_.ShowDetail("Running default uninstall program for \"" + program_.DisplayName + "\"...");
        if (const auto stop = RunUninstaller()) return *stop;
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

        const std::vector<ProgramRecord> listed = ReadProgramRecords();
        const std::optional<ProgramRecord> entry = FindFolderEntry(folder, listed);
        if (entry) program_ = *entry;
        if (!setup_.DryRun && view_.Ask(ConfirmFolderUninstallQuestion(folder)) != tmAnswerYes)
            return UninstallOutcome::Declined;

        const std::string name = FolderNameTerm(folder);
        if (!MakeRestorePoint(FolderRestorePointLabel(name))) return UninstallOutcome::Cancelled;
        ProtectOtherPrograms(listed);
        session_.Judge = JudgeForFolder(folder, entry ? &program_ : nullptr, *session_.Places);
        SetFolderTermsAndRoots(session_, folder, entry ? &program_ : nullptr);

        // The modes only set how widely the scans look: what is found here is always removed.
        if (const auto stop = FindAndBackUp(true, FolderBackupName(name))) return *stop;
        if (entry && !IsBlank(program_.UninstallString)) {
            Enter(UninstallPhase::Uninstaller);
            view_.ShowDetail(FolderUninstallerDetail(folder));
            if (const auto stop = RunUninstaller()) return *stop;
        }
        return EndAndRemove();
    }

    // False when Cancel was pressed meanwhile. A restore point that could not be made does not
    // stop the uninstall: the status line and the log say so.
    bool MakeRestorePoint(const std::string& label) {
        Enter(UninstallPhase::RestorePoint);
        if (setup_.DryRun || !session_.Options.RestorePoint) {
            report_.RestorePoint = "skipped";
        } else {
            const std::string problem = session_.MakeRestorePoint(label);
            report_.RestorePoint = problem.empty() ? "made" : problem;
        }
        return !Cancelled();
    }

    // Gathered once, now: nothing of another listed program may be found, ended or removed.
    void ProtectOtherPrograms(const std::vector<ProgramRecord>& listed) {
        session_.Places = std::make_shared<const ProtectedPlaces>(
            ProtectedPlaces::Current(CollectOtherPrograms(listed, program_), {setup_.Store.Root()}));
    }

    // The program's own uninstaller, waited for and judged. Nothing when the uninstall goes on to
    // the removal: the uninstaller completed, or the user chose to remove the leftovers anyway.
    std::optional<UninstallOutcome> RunUninstaller() {
        // Read afresh: a folder uninstall finds its entry only after the report began.
        const InstallerKind kind = folder_ ? InstallerOf(program_) : installer_;
        const OwnUninstallerRun run = RunOwnUninstaller(program_, kind, session_.Options.QuietUninstall, session_.CancelRequested);
        report_.Installer = InstallerKindText(kind);
        report_.Command = run.Command;
        uninstallerStarted_ = run.Started;
        // Cancelled or quitting: the uninstaller keeps running; whatever it leaves behind stays,
        // with its backup.
        if (run.End != WaitEnd::Done) {
            session_.CancelRequested = true;
            return UninstallOutcome::Cancelled;
        }
        report_.ExitCode = run.ExitCode;
        report_.UninstallerOutcome = UninstallerVerdictId(run.Verdict);
        if (Cancelled()) return UninstallOutcome::Cancelled;
        view_.SetCancelVisible(false);
        if (run.Verdict == UninstallerVerdict::Completed) return std::nullopt;

        // Declined: the program is as it was, and its backup would only restore what is there.
        // Unclear: the uninstaller may have removed part of it, so its backup stays.
        const bool keepBackup = run.Verdict == UninstallerVerdict::Unclear;
        const std::string what = NotFinishedText(program_.DisplayName, run);
        if (view_.Ask(UninstallerNotFinishedQuestion(program_.DisplayName, what, keepBackup)) == tmAnswerYes) {
            report_.RemovedAnyway = true;
            return std::nullopt;
        }
        declined_ = !keepBackup;
        notFinished_ = what + " Nothing was removed.";
        return UninstallOutcome::NotUninstalled;
    }

    UninstallOutcome EndAndRemove() {
        Enter(UninstallPhase::Termination);
        Report(session_.TerminateRelatedProcesses());
        Enter(UninstallPhase::Removal);
        std::vector<ReportItem> removed = session_.RemoveRemnants();
        if (session_.Judge.Active && session_.Places) {
            // The maker's and the program's own containers that held nothing else.
            std::vector<std::string> containers = session_.Judge.Names.Makers;
            containers.insert(containers.end(), session_.Judge.Names.Names.begin(), session_.Judge.Names.Names.end());
            std::vector<ReportItem> emptied =
                RemoveEmptiedContainers(removed, containers, session_.Judge.DataPlaces, *session_.Places);
            removed.insert(removed.end(), emptied.begin(), emptied.end());
        }
        Report(std::move(removed));
        Enter(UninstallPhase::Finished);
        return UninstallOutcome::Completed;
    }

    // Scans, thins the findings, lets the user review them (when `reviewable` and wanted), backs up
    // what remains under `backupName` and, when asked, the whole registry. An outcome when the
    // uninstall ends here, nothing when it goes on.
    std::optional<UninstallOutcome> FindAndBackUp(bool reviewable, const std::string& backupName) {
        Enter(UninstallPhase::Scans);
        session_.ScanFilesAndRegistry();
        if (Cancelled()) return UninstallOutcome::Cancelled;
        AddUnscannedFindings(session_, {&session_.Judge});

        Enter(UninstallPhase::Libraries);
        session_.AnalyseLibraries();
        if (Cancelled()) return UninstallOutcome::Cancelled;
        const UserDocumentFindings documents = SetAsideIgnoredAndDocuments(session_, setup_.IgnoreFile);

        // The rows say what each finding was found by, for the report, whether or not they are shown.
        findings_ = BuildReviewList(session_, documents);
        if (setup_.DryRun) {
            Enter(UninstallPhase::Review);
            view_.Review(findings_);
            return UninstallOutcome::Previewed;
        }
        if (reviewable && session_.Options.Review) {
            Enter(UninstallPhase::Review);
            if (!ReviewAccepted(findings_)) return UninstallOutcome::Cancelled;
            reviewed_ = true;
        }
        // Unreviewed, the rows as judged: what only shares a word with the program stays.
        if (reviewed_ || session_.Judge.Active) KeepCheckedFindings(findings_, session_);
        if (Cancelled()) return UninstallOutcome::Cancelled;

        Enter(UninstallPhase::Backup);
        session_.BackUpFindings(setup_.Store, backupName, backupTime_);
        if (!session_.Backup.Finished)
            throw std::runtime_error(session_.Backup.Failures.empty() ? "The backup did not run to its end."
                                                                      : session_.Backup.Failures.front());
        if (Cancelled()) return UninstallOutcome::Cancelled;

        if (const auto& folder = session_.Options.RegistryBackupFolder) {
            Enter(UninstallPhase::RegistryBackup);
            session_.BackUpRegistry(*folder);
            if (Cancelled()) return UninstallOutcome::Cancelled;
        }
        return std::nullopt;
    }

    void DiscardUnusedBackup() {
        DiscardQuietly(session_.Backup);
        session_.Backup = BackupResult{};
    }

    void StartReport() {
        report_ = UninstallReport{};
        report_.Program = Name();
        report_.Date = ReportDate(backupTime_);
        report_.Mode = UninstallModeText(session_.Options.Mode);
        report_.UninstallerOutcome = skipUninstaller_ ? "missing" : "not run";
        if (!folder_) {
            installer_ = InstallerOf(program_);
            report_.Installer = InstallerKindText(installer_);
        }
        report_.RemovedAnyway = skipUninstaller_;
    }

    // Adds removal lines, each with the term it was found by.
    void Report(std::vector<ReportItem> items) {
        std::unordered_map<std::string, const std::string*> terms;
        for (const ReviewItem& row : findings_.Items) terms.emplace(row.Text, &row.Term);
        for (ReportItem& item : items) {
            if (const auto found = terms.find(item.Text); found != terms.end()) item.Evidence = *found->second;
            report_.Items.push_back(std::move(item));
        }
    }

    // The lines of what was not removed for reasons of its own (kept on the review, not backed
    // up, gone before the backup), the backup's name, then the report goes to the view and, when
    // a backup is kept, into it.
    void FinishReport() {
        // Unreviewed, the user's own documents and what only shares a word with the program stay
    // unchecked: a rule kept them.
        for (const ReviewItem& row : findings_.Items) {
            if (row.Checked) continue;
            if (reviewed_) report_.Items.push_back({ItemResult::KeptByUser, KindText(row), row.Text, "", row.Term});
            else if (row.UserDocument) report_.Items.push_back({ItemResult::Refused, KindText(row), row.Text, "one of your documents", row.Term});
            else report_.Items.push_back({ItemResult::Refused, KindText(row), row.Text, "weak evidence: " + row.Why, row.Term});
        }
        for (const KeptLibrary& library : session_.KeptLibraries)
            report_.Items.push_back({ItemResult::Refused, "Library", library.Path, library.Why, ""});
        for (const std::string& failure : session_.Backup.Failures) report_.Items.push_back(NotBackedUpItem(failure));
        for (const std::string& missing : session_.Backup.Missing)
            report_.Items.push_back({ItemResult::AlreadyGone, "Leftover", missing, "", ""});
        report_.Backup = session_.Backup.IndexName;
        if (!notFinished_.empty()) {
            report_.Note = notFinished_;
            report_.Items.clear();   // nothing of it was acted on
        }
        WriteUninstallLog(session_.Backup.Folder, report_);
        session_.Report = report_;
        if (!setup_.DryRun && phase_ >= UninstallPhase::Backup) view_.ShowReport(report_);
    }

    void Enter(UninstallPhase phase) {
        if (setup_.DryRun) view_.ShowStatus(DryRunPhaseText(phase));
        SequenceSteps::Enter(phase);
    }

    // The name an error message gives the uninstall: the program's, or the folder's path.
    std::string Name() const { return folder_ ? *folder_ : program_.DisplayName; }

    ProgramRecord program_;
    std::optional<std::string> folder_;
    const double backupTime_ = CurrentDateTime();
    ReviewList findings_;
    UninstallReport report_;
    InstallerKind installer_ = InstallerKind::Other;   // the listed program's, read once
    bool uninstallerStarted_ = false;
    bool reviewed_ = false;          // the user saw the findings and chose
    bool skipUninstaller_ = false;   // its uninstaller is missing and the user chose to go on
    bool declined_ = false;          // its uninstaller declined: the backup goes
    std::string notFinished_;        // why the leftovers were kept after the uninstaller
};

}  // namespace

UninstallOutcome RunUninstall(UninstallSession& session, const ProgramRecord& program,
                              const UninstallSetup& setup) {
    session.Backup = BackupResult{};
    session.Reports.clear();
    return Sequence(session, program, setup).Run();
}

UninstallOutcome RunFolderUninstall(UninstallSession& session, const std::string& folder, const UninstallSetup& setup) {
    session.Backup = BackupResult{};
    return Sequence(session, folder, setup).Run();
}

}  // namespace quelmar
