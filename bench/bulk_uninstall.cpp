// Five test programs uninstalled in one bulk run (review off, Complete mode) against one program
// uninstalled alone, measured in the same run: the bulk's time beyond its uninstallers is set
// against the single uninstall's scan (the file and registry walks and the library analysis) and
// against its whole time beyond its uninstaller. Goal: bulk <= its uninstallers + 1.3 x one scan.
//   bench/run.sh bulk_uninstall
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/BulkUninstall.h"
#include "support/RecordingView.h"
#include "support/TestProgram.h"
#include "support/TestSupport.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Time spent in each phase, summed over the programs.
struct PhaseClock {
    double Uninstallers = 0, Scans = 0, Total = 0;
    std::map<int, double> ByPhase;
    void Attach(UninstallSession& session) {
        session.OnPhase = [this](UninstallPhase phase) {
            const auto now = Clock::now();
            Add(now);
            current_ = phase;
            last_ = now;
        };
        start_ = last_ = Clock::now();
    }
    void Stop() {
        const auto now = Clock::now();
        Add(now);
        Total = Seconds(now - start_);
    }

private:
    void Add(Clock::time_point now) {
        const double s = Seconds(now - last_);
        ByPhase[int(current_)] += s;
        if (current_ == UninstallPhase::Uninstaller) Uninstallers += s;
        if (current_ == UninstallPhase::Scans || current_ == UninstallPhase::Libraries) Scans += s;
    }
    UninstallPhase current_ = UninstallPhase::RestorePoint;
    Clock::time_point start_, last_;
};

std::vector<ProgramRecord> Records(const std::vector<std::unique_ptr<TestProgram>>& programs) {
    std::vector<const TestProgram*> all;
    for (const auto& p : programs) all.push_back(p.get());
    return ListedRecords(all);
}

}  // namespace

int main() {
    TempFolder temp("bench-bulk");
    const UninstallSetup setup{BackupStore(temp / "Backups", temp / "Quelmar.ini"), temp / "Quelmar.ign"};
    std::vector<std::unique_ptr<TestProgram>> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(std::make_unique<TestProgram>("Qmbulk", temp / ("done" + std::to_string(i) + ".txt"), 0));
    TestProgram alone("Qmbulk", temp / "alone.txt", 0);

    RecordingView view;
    view.Answers = {tmAnswerYes};
    UninstallSession session(view);
    session.RestorePointRequest = [](const std::string&) { return std::string(); };

    // One program alone first: it also warms the caches the bulk run then finds warm.
    PhaseClock single;
    single.Attach(session);
    const UninstallOutcome one = RunUninstall(session, alone.Record(), setup);
    single.Stop();

    view.Questions.clear();
    PhaseClock bulk;
    bulk.Attach(session);
    const BulkUninstallResult all = RunBulkUninstall(session, Records(five), setup);
    bulk.Stop();
    int completed = 0;
    for (const BulkProgramResult& p : all.Programs) completed += p.Outcome == UninstallOutcome::Completed ? 1 : 0;

    const double singleOwn = single.Total - single.Uninstallers;
    const double bulkOwn = bulk.Total - bulk.Uninstallers;
    std::printf("one program: %.3f s (its uninstaller %.3f s, scan %.3f s, the rest %.3f s)\n", single.Total,
                single.Uninstallers, single.Scans, singleOwn - single.Scans);
    std::printf("five in bulk: %.3f s (%d completed; uninstallers %.3f s, scan %.3f s, the rest %.3f s)\n", bulk.Total,
                completed, bulk.Uninstallers, bulk.Scans, bulkOwn - bulk.Scans);
    static const char* names[] = {"restore point", "scans", "libraries", "review", "backup", "registry backup",
                                   "uninstaller", "termination", "removal", "finished"};
    for (const auto& [phase, seconds] : bulk.ByPhase)
        std::printf("  bulk %-16s %.3f s (one program: %.3f s)\n", names[phase], seconds, single.ByPhase[phase]);
    std::printf("bulk beyond its uninstallers: %.3f s = %.2f x one program's scan (goal <= 1.3), %.2f x one program's "
                "whole time beyond its uninstaller\n",
                bulkOwn, bulkOwn / single.Scans, bulkOwn / singleOwn);
    return one == UninstallOutcome::Completed && completed == 5 ? 0 : 1;
}
