#include "engine/BulkUninstall.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "base/AsciiText.h"
#include "discovery/FindingClaims.h"
#include "engine/FindingGathering.h"
#include "engine/FindingJudge.h"
#include "engine/OwnUninstaller.h"
#include "engine/RemnantRemoval.h"
#include "engine/ReviewList.h"
#include "engine/SearchTerms.h"
#include "engine/SequenceSteps.h"
#include "engine/UninstallLog.h"
#include "engine/UserMessages.h"
#include "inventory/EntryInstaller.h"
#include "inventory/InstallCheck.h"
#include "inventory/OtherListedPrograms.h"
#include "inventory/ProgramEntries.h"
#include "win/FileAttributes.h"

namespace quelmar {

namespace {

// "A", "A and B", "A, B and C".
std::string JoinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// One program of the bulk uninstall and what became of it.
struct Member {
    ProgramRecord Program;
    FindingJudge Judge;
    StringList Terms = StringList::SortedUnique();
    InstallerKind Installer = InstallerKind::Other;
    bool LeftOut = false;           // its uninstaller is missing and the user did not want it gone
    bool SkipUninstaller = false;   // its uninstaller is missing and the user chose to go on
    bool Done = false;              // uninstalled: what it claims alone, or with other done programs, may go
    bool UninstallerStarted = false;
    bool KeepBackup = false;        // something of it may have been taken away
    BackupResult Backup;
    UninstallReport Report;
    UninstallOutcome Outcome = UninstallOutcome::Cancelled;
};

class Bulk : SequenceSteps {
public:
    Bulk(UninstallSession& session, const std::vector<ProgramRecord>& programs, const UninstallSetup& setup)
        : SequenceSteps(session, setup) {
        for (const ProgramRecord& program : programs) {
            Member m;
            m.Program = program;
            m.Installer = InstallerOf(program);
            members_.push_back(std::move(m));
        }
    }

    BulkUninstallResult Run() {
        const UninstallOptions options = view_.Options();
        if (!setup_.DryRun && !Confirm(options.Mode)) {
            result_.Outcome = UninstallOutcome::Declined;
            for (const Member& m : members_) result_.Programs.push_back({m.Program.DisplayName, UninstallOutcome::Declined});
            for (const std::string& name : leftOut_) result_.Programs.push_back({name, UninstallOutcome::Declined});
            return result_;
        }
        std::string failure;
        {
            auto running = session_.Begin(options);
            StartReports();
            view_.ShowPage(UninstallPage::Scanning);
            view_.SetCancelVisible(true);
            view_.ShowDetail("");
            try {
                result_.Outcome = Steps();
            } catch (const std::exception& e) {
                failure = e.what();
                result_.Outcome = UninstallOutcome::Failed;
            } catch (...) {
                failure = "an unexpected error";
                result_.Outcome = UninstallOutcome::Failed;
            }
            session_.StatusPrefix.clear();
            FinishReports();
        }
        bool anyDone = false, anyStarted = false;
        for (const Member& m : members_) {
            anyDone = anyDone || m.Done;
            anyStarted = anyStarted || m.UninstallerStarted;
            result_.Programs.push_back({m.Program.DisplayName, m.Outcome});
        }
        for (const std::string& name : leftOut_) result_.Programs.push_back({name, UninstallOutcome::Declined});
        view_.FinishOperation(anyDone ? UninstallPage::Success : UninstallPage::Programs);
        if (result_.Outcome == UninstallOutcome::Failed)
            view_.Ask(UninstallFailedMessage(JoinedNames(Names()), PhaseActivity(phase_), failure, !anyStarted));
        return result_;
    }

private:
    // A program whose uninstaller is missing is asked about first, as for one program; then one
    // "Confirm Uninstall" lists those that go on.
    bool Confirm(UninstallMode mode) {
        for (Member& m : members_) {
            const ProgramRecord& p = m.Program;
            if (!IsBlank(p.UninstallString) && IsCorrectlyInstalled(p)) continue;
            if (mode == UninstallMode::Standard) {
                view_.Ask(UninstallerNotLaunchedMessage(p.DisplayName, "Its uninstaller is missing."));
                m.LeftOut = true;
            } else if (view_.Ask(UninstallerMissingQuestion(p.DisplayName, p.UninstallString)) == tmAnswerYes) {
                m.SkipUninstaller = true;
            } else {
                m.LeftOut = true;
            }
        }
        for (const Member& m : members_)
            if (m.LeftOut) leftOut_.push_back(m.Program.DisplayName);
        members_.erase(std::remove_if(members_.begin(), members_.end(), [](const Member& m) { return m.LeftOut; }),
                       members_.end());
        if (members_.empty()) return false;
        return view_.Ask(ConfirmBulkUninstallQuestion(Names())) == tmAnswerYes;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Member& m : members_) names.push_back(m.Program.DisplayName);
        return names;
    }

    UninstallOutcome Steps() {
        Enter(UninstallPhase::RestorePoint);
        if (setup_.DryRun || !session_.Options.RestorePoint) {
            restorePoint_ = "skipped";
        } else {
            const std::string problem = session_.MakeRestorePoint(JoinedNames(Names()));
            restorePoint_ = problem.empty() ? "made" : problem;
        }
        for (Member& m : members_) m.Report.RestorePoint = restorePoint_;
        if (Cancelled()) return UninstallOutcome::Cancelled;

        PrepareJudgesAndTerms();
        Enter(UninstallPhase::Scans);
        view_.ShowStatus("Searching for the leftovers of " + std::to_string(members_.size()) + " programs:");
        session_.ScanFilesAndRegistry();
        if (Cancelled()) return UninstallOutcome::Cancelled;
        std::vector<FindingJudge*> judges;
        for (Member& m : members_) judges.push_back(&m.Judge);
        AddUnscannedFindings(session_, judges);
        Enter(UninstallPhase::Libraries);
        session_.AnalyseLibraries();
        if (Cancelled()) return UninstallOutcome::Cancelled;
        BuildFindings(SetAsideIgnoredAndDocuments(session_, setup_.IgnoreFile));

        if (setup_.DryRun) {
            Enter(UninstallPhase::Review);
            view_.Review(findings_);
            return UninstallOutcome::Previewed;
        }
        if (session_.Options.Review && session_.Options.Mode != UninstallMode::Standard) {
            Enter(UninstallPhase::Review);
            if (!ReviewAccepted(findings_)) return UninstallOutcome::Cancelled;
            reviewed_ = true;
        }
        if (Cancelled()) return UninstallOutcome::Cancelled;

        Enter(UninstallPhase::Backup);
        for (size_t k = 0; k < members_.size(); ++k) {
            view_.ShowStatus(BulkProgressPrefix(k, members_.size(), members_[k].Program.DisplayName) +
                             "backing up its leftovers");
            BackUp(k);
            if (Cancelled()) return UninstallOutcome::Cancelled;
        }
        backedUp_ = true;
        if (const auto& folder = session_.Options.RegistryBackupFolder) {
            Enter(UninstallPhase::RegistryBackup);
            session_.BackUpRegistry(*folder);
            if (Cancelled()) return UninstallOutcome::Cancelled;
        }

        for (size_t k = 0; k < members_.size(); ++k) {
            if (Cancelled()) {
                result_.CancelledPart = true;
                break;
            }
            RunUninstallerOf(k);
        }
        view_.SetCancelVisible(false);
        // The removals come once every uninstaller has had its turn: a program's folder may hold
        // another selected program's, which goes with it only when that one was uninstalled too.
        if (session_.Options.Mode != UninstallMode::Standard) {
            ProtectProgramsNotUninstalled();
            std::vector<std::pair<size_t, BackupResult>> parts;
            for (size_t k = 0; k < members_.size(); ++k)
                if (members_[k].Done) parts.emplace_back(k, SettledPart(members_[k].Backup));
            EndProcesses(parts);
            for (const auto& [k, part] : parts) RemoveLeftoversOf(k, part);
        }
        return UninstallOutcome::Completed;
    }

    // Gathered once: nothing of a program that is not being uninstalled may be found, ended or
    // removed; the selected programs are judged each by its own names, folder and entry.
    void PrepareJudgesAndTerms() {
        std::vector<ProgramRecord> selected;
        for (const Member& m : members_) selected.push_back(m.Program);
        listed_ = ReadProgramRecords();
        session_.Places = std::make_shared<const ProtectedPlaces>(
            ProtectedPlaces::Current(CollectOtherPrograms(listed_, selected), {setup_.Store.Root()}));
        session_.Judge = FindingJudge{};
        session_.SearchTerms.Clear();
        session_.SearchRoots.Clear();
        for (Member& m : members_) {
            const ProgramRecord& p = m.Program;
            m.Judge = JudgeForProgram(p, *session_.Places);
            const ProgramIdentity identity{p.SubKeyName, p.DisplayName, p.InstallLocation, p.UninstallString};
            const bool folderExists = !IsBlank(p.InstallLocation) && IsExistingFolder(p.InstallLocation);
            StringList roots = StringList::SortedUnique();
            BuildSearchTerms(identity, folderExists, m.Terms);
            BuildSearchRoots(identity, folderExists, roots);
            for (const std::string& term : m.Terms) session_.SearchTerms.Add(term);
            for (const std::string& root : roots) session_.SearchRoots.Add(root);
        }
    }

    // Every finding judged for every program: the programs with the strongest evidence claim it.
    // The rows are grouped by their first claimant; a row claimed by several names them all.
    void BuildFindings(const UserDocumentFindings& documents) {
        std::vector<ReviewList> lists;
        for (const Member& m : members_) {
            session_.Judge = m.Judge;
            lists.push_back(BuildReviewList(session_, documents));
        }
        session_.Judge = FindingJudge{};
        const size_t rows = lists.front().Items.size();
        std::vector<std::pair<ReviewItem, FindingClaim>> claimed;
        for (size_t i = 0; i < rows; ++i) {
            std::vector<Evidence> evidence;
            size_t foundBy = 0;
            for (size_t k = 0; k < members_.size(); ++k) {
                const ReviewItem& row = lists[k].Items[i];
                evidence.push_back({row.Level, row.Why});
                if (!row.Term.empty() && members_[k].Terms.Contains(row.Term) && !members_[foundBy].Terms.Contains(row.Term))
                    foundBy = k;
            }
            FindingClaim claim = ClaimOf(evidence, foundBy);
            ReviewItem item = lists[claim.Programs.front()].Items[i];
            std::vector<std::string> names;
            for (const size_t k : claim.Programs) names.push_back(members_[k].Program.DisplayName);
            item.Program = JoinedNames(names);
            claimed.emplace_back(std::move(item), std::move(claim));
        }
        std::stable_sort(claimed.begin(), claimed.end(), [](const auto& a, const auto& b) {
            return a.second.Programs.front() < b.second.Programs.front();
        });
        for (auto& [item, claim] : claimed) {
            rowOf_.emplace(AsciiLowerCase(item.Text), claims_.size());
            findings_.Items.push_back(std::move(item));
            claims_.push_back(std::move(claim));
        }
    }

    bool Claims(size_t row, size_t k) const {
        const std::vector<size_t>& programs = claims_[row].Programs;
        return std::find(programs.begin(), programs.end(), k) != programs.end();
    }

    // The checked rows program k claims go into its own backup; a row several programs claim is
    // in each of their backups, so that each restores alone.
    void BackUp(size_t k) {
        KeepCheckedFindings(findings_, session_, [&](size_t row) { return Claims(row, k); });
        Member& m = members_[k];
        session_.BackUpFindings(setup_.Store, m.Program.DisplayName, backupTime_);
        m.Backup = session_.Backup;
        session_.Backup = BackupResult{};
        if (!m.Backup.Finished)
            throw std::runtime_error(m.Backup.Failures.empty() ? "The backup did not run to its end."
                                                               : m.Backup.Failures.front());
    }

    // Program k's uninstaller, waited for to the end even when Cancel is pressed meanwhile (Cancel
    // stops the turns after it), and judged as for one program.
    void RunUninstallerOf(size_t k) {
        Member& m = members_[k];
        Enter(UninstallPhase::Uninstaller);
        if (!m.SkipUninstaller) {
            view_.ShowStatus(BulkProgressPrefix(k, members_.size(), m.Program.DisplayName) + "running its uninstaller");
            view_.ShowDetail("Running default uninstall program for \"" + m.Program.DisplayName + "\"...");
            const std::atomic<bool> runToItsEnd{false};
            const OwnUninstallerRun run =
                RunOwnUninstaller(m.Program, m.Installer, session_.Options.QuietUninstall, runToItsEnd);
            m.UninstallerStarted = run.Started;
            m.Report.Command = run.Command;
            m.Report.ExitCode = run.ExitCode;
            if (run.End != WaitEnd::Done) {
                // The application is ending: the uninstaller keeps running, its backup stays.
                session_.CancelRequested = true;
                m.Report.UninstallerOutcome = "cancelled";
                m.KeepBackup = run.Started;
                return;
            }
            m.Report.UninstallerOutcome = UninstallerVerdictId(run.Verdict);
            if (run.Verdict != UninstallerVerdict::Completed) {
                // Declined: the program is as it was. Unclear: it may have lost a part; the backup stays.
                m.Outcome = UninstallOutcome::NotUninstalled;
                m.KeepBackup = run.Verdict == UninstallerVerdict::Unclear;
                m.Report.Note = NotFinishedText(m.Program.DisplayName, run) + " Nothing was removed.";
                return;
            }
        }
        m.Done = true;
        m.KeepBackup = true;
        m.Outcome = UninstallOutcome::Completed;
    }

    // From now on, everything of a selected program that was not uninstalled is protected as any
    // other program's is.
    void ProtectProgramsNotUninstalled() {
        std::vector<ProgramRecord> done;
        for (const Member& m : members_)
            if (m.Done) done.push_back(m.Program);
        session_.Places = std::make_shared<const ProtectedPlaces>(
            ProtectedPlaces::Current(CollectOtherPrograms(listed_, done), {setup_.Store.Root()}));
    }

    // One pass over the running processes for all the uninstalled programs (listing them is the
    // slow part); each ended process is reported with the program whose folder held it.
    void EndProcesses(const std::vector<std::pair<size_t, BackupResult>>& parts) {
        if (parts.empty()) return;
        BackupResult all;
        all.Finished = true;
        for (const auto& part : parts)
            for (const std::string& folder : part.second.Folders) all.Folders.Add(folder);
        Enter(UninstallPhase::Termination);
        session_.Backup = all;
        for (ReportItem& item : session_.TerminateRelatedProcesses()) {
            size_t owner = parts.front().first;
            for (const auto& [k, part] : parts)
                for (const std::string& folder : part.Folders)
                    if (AsciiStartsWithText(item.Text, folder + "\\")) owner = k;
            members_[owner].Report.Items.push_back(std::move(item));
        }
        session_.Backup = BackupResult{};
    }

    // Removes what program k's backup holds that is settled and was not removed with another
    // program (`part`), then the containers that this left empty.
    void RemoveLeftoversOf(size_t k, const BackupResult& part) {
        Member& m = members_[k];
        session_.StatusPrefix = BulkProgressPrefix(k, members_.size(), m.Program.DisplayName);
        session_.Backup = part;
        Enter(UninstallPhase::Removal);
        std::vector<ReportItem> removed = session_.RemoveRemnants();
        std::vector<std::string> containers = m.Judge.Names.Makers;
        containers.insert(containers.end(), m.Judge.Names.Names.begin(), m.Judge.Names.Names.end());
        std::vector<ReportItem> emptied = RemoveEmptiedContainers(removed, containers, m.Judge.DataPlaces, *session_.Places);
        removed.insert(removed.end(), emptied.begin(), emptied.end());
        session_.Backup = BackupResult{};
        session_.StatusPrefix.clear();
        Distribute(k, std::move(removed));
    }

    // What the backup holds that may go: every program that claims it was uninstalled.
    BackupResult SettledPart(const BackupResult& backup) {
        BackupResult part;
        part.Folder = backup.Folder;
        part.IndexName = backup.IndexName;
        part.Finished = backup.Finished;
        const std::vector<bool> done = DoneFlags();
        const auto settled = [&](const std::string& text) {
            const auto row = rowOf_.find(AsciiLowerCase(text));
            if (row == rowOf_.end() || !ClaimSettled(claims_[row->second], done)) return false;
            // A row several programs claim is in each of their backups and goes once.
            return handled_.insert(row->second).second;
        };
        for (const std::string& path : backup.Files) if (settled(path)) part.Files.Add(path);
        for (const std::string& path : backup.Shortcuts) if (settled(path)) part.Shortcuts.Add(path);
        for (const std::string& path : backup.Folders) if (settled(path)) part.Folders.Add(path);
        for (const RegFinding& key : backup.RegKeys) if (settled(key.Text)) part.RegKeys.Add(key);
        for (const RegFinding& value : backup.RegValues) if (settled(value.Text)) part.RegValues.Add(value);
        return part;
    }

    std::vector<bool> DoneFlags() const {
        std::vector<bool> done;
        for (const Member& m : members_) done.push_back(m.Done);
        return done;
    }

    // Each removal line goes into the report of every program that claims the item (it is in all
    // their backups); what no row names (a process, an emptied container) is program k's.
    void Distribute(size_t k, std::vector<ReportItem> items) {
        for (ReportItem& item : items) {
            const auto row = rowOf_.find(AsciiLowerCase(item.Text));
            if (row == rowOf_.end()) {
                members_[k].Report.Items.push_back(std::move(item));
                continue;
            }
            item.Evidence = findings_.Items[row->second].Term;
            for (const size_t c : claims_[row->second].Programs) members_[c].Report.Items.push_back(item);
        }
    }

    void StartReports() {
        for (Member& m : members_) {
            UninstallReport& r = m.Report;
            r.Program = m.Program.DisplayName;
            r.Date = ReportDate(backupTime_);
            r.Mode = UninstallModeText(session_.Options.Mode);
            r.Installer = InstallerKindText(m.Installer);
            r.UninstallerOutcome = m.SkipUninstaller ? "missing" : "not run";
            r.RemovedAnyway = m.SkipUninstaller;
        }
    }

    // Each program's report gets the lines of what was not removed and why; its backup is kept
    // (with the report as its log) only when something of it may have been taken away.
    void FinishReports() {
        std::vector<UninstallReport> reports;
        const std::vector<bool> done = DoneFlags();
        for (size_t k = 0; k < members_.size(); ++k) {
            Member& m = members_[k];
            UninstallReport& r = m.Report;
            if (m.Done) {
                AddKeptLines(k, done);
            } else {
                if (r.Note.empty())
                    r.Note = "\"" + m.Program.DisplayName + "\" was not uninstalled: " +
                             (result_.Outcome == UninstallOutcome::Failed ? "the uninstall stopped on an error."
                                                                           : "the uninstall was cancelled before its turn.");
                r.Items.clear();
            }
            if (m.KeepBackup && !m.Backup.Folder.empty()) {
                r.Backup = m.Backup.IndexName;
                WriteUninstallLog(m.Backup.Folder, r);
            } else {
                DiscardQuietly(m.Backup);
            }
            reports.push_back(r);
        }
        session_.Reports = reports;
        session_.Report = UninstallReport{};
        if (!setup_.DryRun && backedUp_) view_.ShowReports(reports);
    }

    void AddKeptLines(size_t k, const std::vector<bool>& done) {
        Member& m = members_[k];
        UninstallReport& r = m.Report;
        for (size_t row = 0; row < findings_.Items.size(); ++row) {
            if (!Claims(row, k)) continue;
            const ReviewItem& item = findings_.Items[row];
            if (item.Checked) {
                if (ClaimSettled(claims_[row], done) || session_.Options.Mode == UninstallMode::Standard) continue;
                std::vector<std::string> staying;
                for (const size_t c : claims_[row].Programs)
                    if (!done[c]) staying.push_back(members_[c].Program.DisplayName);
                r.Items.push_back({ItemResult::Refused, KindText(item), item.Text,
                                   "it also belongs to " + JoinedNames(staying) + ", which was not uninstalled",
                                   item.Term});
            } else if (reviewed_) {
                r.Items.push_back({ItemResult::KeptByUser, KindText(item), item.Text, "", item.Term});
            } else {
                r.Items.push_back({ItemResult::Refused, KindText(item), item.Text,
                                   item.UserDocument ? "one of your documents" : "weak evidence: " + item.Why, item.Term});
            }
        }
        for (const KeptLibrary& library : session_.KeptLibraries)
            r.Items.push_back({ItemResult::Refused, "Library", library.Path, library.Why, ""});
        for (const std::string& failure : m.Backup.Failures) r.Items.push_back(NotBackedUpItem(failure));
        for (const std::string& missing : m.Backup.Missing)
            r.Items.push_back({ItemResult::AlreadyGone, "Leftover", missing, "", ""});
    }

    std::vector<Member> members_;
    std::vector<std::string> leftOut_;
    const double backupTime_ = CurrentDateTime();
    std::string restorePoint_;
    ReviewList findings_;
    std::vector<FindingClaim> claims_;                 // by row of findings_
    std::unordered_map<std::string, size_t> rowOf_;    // a row by its lower-cased text
    std::set<size_t> handled_;                         // the rows given to a removal
    std::vector<ProgramRecord> listed_;                // the programs listed when it began
    bool reviewed_ = false;
    bool backedUp_ = false;
    BulkUninstallResult result_;
};

}  // namespace

std::string BulkProgressPrefix(size_t index, size_t count, const std::string& name) {
    return "Program " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " + name + " \xE2\x80\x94 ";
}

BulkUninstallResult RunBulkUninstall(UninstallSession& session, const std::vector<ProgramRecord>& programs,
                                     const UninstallSetup& setup) {
    session.Backup = BackupResult{};
    session.Reports.clear();
    return Bulk(session, programs, setup).Run();
}

}  // namespace quelmar
