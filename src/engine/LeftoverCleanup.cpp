/*
 * Runs one clean-up of leftovers as a fixed series of steps: scan, review, backup, removal,
 * report. Run wraps Steps, turns an exception into a Failed outcome and lets Finish record the
 * result in the session. The rows of the review list stay in a member, because Finish also reports
 * those left unchecked, while the checked ones go through the session's Found lists to the backup
 * and the removal. Removal starts after the backup has run to its end.
 */
#include "engine/LeftoverCleanup.h"

#include <stdexcept>

#include "engine/LeftoverScan.h"
#include "engine/ReviewList.h"
#include "engine/SequenceSteps.h"
#include "engine/UninstallLog.h"
#include "engine/UserMessages.h"
#include "win/FunctionThread.h"

namespace quelmar {

std::string LeftoversBackupName(double time) {
    const std::string date = ReportDate(time);
    // Keeps the text before the first space, the day; a text without a space is kept whole, since
    // substr accepts npos as a length.
    return "Leftovers of " + date.substr(0, date.find(' '));
}

namespace {

class Cleanup : SequenceSteps {
public:
    Cleanup(UninstallSession& session, const UninstallSetup& setup, int minimumAgeDays)
        : SequenceSteps(session, setup), minimumAgeDays_(minimumAgeDays) {}

    UninstallOutcome Run() {
        UninstallOutcome outcome = UninstallOutcome::Failed;
        std::string failure;
        {
            // The leftovers are always shown for review; the console's --yes accepts them as listed.
            UninstallOptions options = view_.Options();
            options.Review = true;
            // Held until the inner block ends, so the closing page and the failure message come
            // after it is released.
            auto running = session_.Begin(options);
            report_.Program = LeftoversBackupName(time_);
            report_.Date = ReportDate(time_);
            report_.Mode = "Leftovers";
            report_.RestorePoint = "skipped";
            report_.UninstallerOutcome = "not run";
            view_.ShowPage(UninstallPage::Scanning);
            view_.SetCancelVisible(true);
            try {
                outcome = Steps();
            } catch (const std::exception& e) {
                failure = e.what();
            } catch (...) {
                failure = "an unexpected error";
            }
            if (outcome != UninstallOutcome::Completed) {
                DiscardQuietly(session_.Backup);
                session_.Backup = BackupResult{};
            }
            Finish(outcome);
        }
        view_.FinishOperation(outcome == UninstallOutcome::Completed ? UninstallPage::Success : UninstallPage::Programs);
        // phase_ still names the step that threw, because Steps enters a phase before doing its
        // work.
        if (outcome == UninstallOutcome::Failed)
            view_.Ask(UninstallFailedMessage(report_.Program, PhaseActivity(phase_), failure, true));
        return outcome;
    }

private:
    UninstallOutcome Steps() {
        Enter(UninstallPhase::Scans);
        view_.ShowStatus("Searching for the leftovers of programs already gone:");
        view_.ShowDetail("");
        std::vector<LeftoverFinding> findings;
        RunOnWorker([&] {
            LeftoverSearch search = SearchForLeftovers(setup_.Store.Root(), minimumAgeDays_, session_.CancelRequested);
            // Every program that is still there stays protected through the removal.
            session_.Places = search.Places;
            findings = std::move(search.Findings);
        });
        // A cancelled scan returns what it had found so far, so the flag is tested before that
        // partial list can be shown.
        if (Cancelled()) return UninstallOutcome::Cancelled;

        findings_ = LeftoverReviewList(findings);
        Enter(UninstallPhase::Review);
        if (setup_.DryRun) {
            view_.Review(findings_);
            return UninstallOutcome::Previewed;
        }
        if (findings_.Items.empty()) return UninstallOutcome::Completed;
        if (session_.Options.Review) {
            if (!ReviewAccepted(findings_)) return UninstallOutcome::Cancelled;
            reviewed_ = true;
        }
        KeepCheckedFindings(findings_, session_);
        // With every row unchecked there is nothing to back up or remove, and the run still counts
        // as completed.
        if (session_.FoundFiles.Empty() && session_.FoundFolders.Empty() && session_.FoundShortcuts.Empty() &&
            session_.FoundRegKeys.Empty() && session_.FoundRegValues.Empty())
            return UninstallOutcome::Completed;

        Enter(UninstallPhase::Backup);
        session_.BackUpFindings(setup_.Store, LeftoversBackupName(time_), time_);
        // A backup that stopped early ends the run before anything is removed. One that finished
        // with single failures goes on, and Finish lists those.
        if (!session_.Backup.Finished)
            throw std::runtime_error(session_.Backup.Failures.empty() ? "The backup did not run to its end."
                                                                      : session_.Backup.Failures.front());
        if (Cancelled()) return UninstallOutcome::Cancelled;
        Enter(UninstallPhase::Removal);
        // The test above is the last point where Cancel is honoured; the button goes before the
        // first item is removed.
        view_.SetCancelVisible(false);
        for (ReportItem& item : session_.RemoveRemnants()) {
            item.Evidence.clear();
            report_.Items.push_back(std::move(item));
        }
        Enter(UninstallPhase::Finished);
        return UninstallOutcome::Completed;
    }

    void Finish(UninstallOutcome outcome) {
        if (outcome == UninstallOutcome::Completed) {
            // Unchecked rows are reported as the user's choice after a review, and otherwise as
            // refused with the reason they were in doubt.
            for (const ReviewItem& row : findings_.Items)
                if (!row.Checked)
                    report_.Items.push_back({reviewed_ ? ItemResult::KeptByUser : ItemResult::Refused, KindText(row), row.Text,
                                             reviewed_ ? "" : "likely, not certain: " + row.Why, ""});
            for (const std::string& failure : session_.Backup.Failures) report_.Items.push_back(NotBackedUpItem(failure));
            for (const std::string& missing : session_.Backup.Missing)
                report_.Items.push_back({ItemResult::AlreadyGone, "Leftover", missing, "", ""});
            report_.Backup = session_.Backup.IndexName;
            WriteUninstallLog(session_.Backup.Folder, report_);
        }
        session_.Report = report_;
        session_.Reports.clear();
        if (!setup_.DryRun && outcome == UninstallOutcome::Completed) view_.ShowReport(report_);
    }

    const int minimumAgeDays_;
    // Read once, so the backup's name, its time and the report's date agree even when the run
    // passes midnight.
    const double time_ = CurrentDateTime();
    ReviewList findings_;
    UninstallReport report_;
    bool reviewed_ = false;
};

}  // namespace

UninstallOutcome RunLeftoverCleanup(UninstallSession& session, const UninstallSetup& setup, int minimumAgeDays) {
    // Clears the result of an earlier operation; otherwise a run cancelled during its scan would
    // discard that operation's backup.
    session.Backup = BackupResult{};
    return Cleanup(session, setup, minimumAgeDays).Run();
}

}  // namespace quelmar
