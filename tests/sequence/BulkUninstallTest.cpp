// Several programs uninstalled together: one question, one walk, one review grouped by program, a
// backup per program; a program whose uninstaller declines keeps everything, and so does its
// maker's sibling; a finding two programs claim goes only when both are gone; Cancel lets the
// running uninstaller end and stops there.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/AsciiText.h"
#include "engine/BackupRestore.h"
#include "engine/BulkUninstall.h"
#include "inventory/ProgramEntries.h"
#include "support/BulkDecoy.h"
#include "support/MachineSnapshot.h"
#include "support/RunningProgram.h"
#include "support/Shortcuts.h"
#include "support/TestProgram.h"
#include "support/TestSupport.h"
#include "support/UnattendedUninstall.h"
#include "win/IniFile.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// The constructor is inherited, so session, setup and view come from the base and a test can set
// hooks, answers and review wishes on them before Run. The two lookups read the backup index in
// different ways: Listed asks the ini file itself, FolderOf goes through the store's own reader.
struct Bulk : UnattendedUninstall {
    using UnattendedUninstall::UnattendedUninstall;
    BulkUninstallResult Run(const std::vector<ProgramRecord>& programs) {
        return RunBulkUninstall(session, programs, setup);
    }
    // A name counts as listed when the Backups section has a value of that name; what the value
    // holds is not looked at.
    bool Listed(const std::string& name) const {
        return IniFile(setup.Store.IndexFile()).ReadString("Backups", name).has_value();
    }
    // Gives the folder of the first entry with exactly this name, or an empty string when there is
    // none. Callers append to the result directly, so pair it with Listed to tell a missing backup
    // from a missing file.
    std::string FolderOf(const std::string& name) const {
        for (const auto& entry : setup.Store.ReadIndex())
            if (entry.Name == name) return entry.Folder;
        return "";
    }
};

// Every place a TestProgram keeps something, in the snapshot's spelling.
std::vector<std::string> LeftoversOf(const TestProgram& p) {
    // The spelling matters because these texts are compared with the snapshot's removed items. The
    // data folders that BulkDecoy's DataOf gives are not in this list, so a test that expects them
    // to go must add them itself.
    return {p.Folder,
            p.AppData,
            p.Shortcut,
            KeyItem(HKEY_CURRENT_USER, "Software\\" + p.Name),
            KeyItem(HKEY_LOCAL_MACHINE, "Software\\" + p.Name),
            ValueItem(HKEY_CURRENT_USER, kRunKey, p.Name),
            KeyItem(HKEY_LOCAL_MACHINE, p.EntryPath)};
}

// Looks for a part of a text, case-sensitively. An empty list gives false, and an empty part would
// match the first text there is.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

}  // namespace

// The proof is a comparison of two machine snapshots, read in both directions: whatever vanished
// must belong to a completed program, and whatever a completed program owned must have vanished.
// Either check alone would miss a fault, since a run that removes nothing passes the first and one
// that removes too much passes the second.
TEST(BulkUninstall, ThreeProgramsOfTwoMakersInOneRunTakeOnlyWhatTheCompletedOnesOwn) {
    TempFolder temp("bulk");
    BulkDecoy m(temp);
    const std::vector<ProgramRecord> selected = m.Selected();
    // The checks below use fixed positions: 0 is the first program, 1 the second, 2 the declining
    // one.
    ASSERT_EQ(selected.size(), 3u);

    // The first program and the declining one are running: only the first may be ended.
    const RunningProgram firstRunning(m.First.Exe), decliningRunning(m.Declining.Exe);
    // Both must be up before the run. A process that never started would look ended later, and the
    // check on the first program would prove nothing.
    ASSERT_TRUE(firstRunning.Running() && decliningRunning.Running());

    // Both snapshots must get the same list, or the temp folder's contents would show up as a
    // difference.
    const std::vector<std::string> skipped = {temp.Path()};
    // Taken once the decoys exist and the two processes run, so that none of this preparation
    // counts as a change.
    const MachineSnapshot before = MachineSnapshot::Take(skipped);
    Bulk u(temp);
    int walks = 0;
    // Counts how often the scan phase is entered. Scanning each program separately would give 3
    // here instead of 1.
    u.session.OnPhase = [&](UninstallPhase phase) { walks += phase == UninstallPhase::Scans ? 1 : 0; };
    const BulkUninstallResult result = u.Run(selected);

    // The run as a whole is Completed although its third program declined. A decline shows only in
    // that program's own outcome and does not set CancelledPart.
    ASSERT_EQ(result.Outcome, UninstallOutcome::Completed);
    ASSERT_EQ(result.Programs.size(), 3u);
    EXPECT_EQ(result.Programs[0].Outcome, UninstallOutcome::Completed);
    EXPECT_EQ(result.Programs[1].Outcome, UninstallOutcome::Completed);
    EXPECT_EQ(result.Programs[2].Outcome, UninstallOutcome::NotUninstalled);
    EXPECT_FALSE(result.CancelledPart);
    EXPECT_EQ(walks, 1) << "one walk of the disk and the registry for all three";

    // One question, naming all three.
    ASSERT_EQ(u.view.QuestionIds(), std::vector<QuestionId>{QuestionId::ConfirmUninstall});
    for (const TestProgram* p : {&m.First, &m.Second, &m.Declining})
        EXPECT_NE(u.view.Questions[0].Content.find(p->DisplayName), std::string::npos) << u.view.Questions[0].Content;
    EXPECT_TRUE(Contains(u.view.Statuses, "Program 2 of 3: " + m.Second.DisplayName + " \xE2\x80\x94 running its uninstaller"));

    // The machine lost exactly what the two completed programs owned.
    std::vector<std::string> owned;
    for (const TestProgram* p : {&m.First, &m.Second}) {
        for (const std::string& leftover : LeftoversOf(*p)) owned.push_back(leftover);
        owned.push_back(m.DataOf(*p));
    }
    // What may go is kept apart from what must go. The extra spellings added below are permitted
    // but not demanded, and adding them to a second list leaves the one being looped over
    // unchanged.
    std::vector<std::string> allowed = owned;
    // A key under HKLM\Software may also appear in the 32-bit branch. The prefix "HKLM\Software\"
    // is 14 characters long, so HKLM\Software\Abc also allows HKLM\Software\Wow6432Node\Abc; items
    // already in that branch are skipped.
    for (const std::string& leftover : owned)
        if (AsciiStartsWithText(leftover, "HKLM\\Software\\") && !AsciiStartsWithText(leftover, "HKLM\\Software\\Wow6432Node"))
            allowed.push_back("HKLM\\Software\\Wow6432Node\\" + leftover.substr(14));
    const SnapshotChanges changes = Compare(before, MachineSnapshot::Take(skipped));
    EXPECT_TRUE(changes.Added.empty() && changes.Changed.empty()) << changes.Text();
    // Covers is used instead of equality because a removed folder or key takes its contents along,
    // and those are not listed one by one in the allowed items.
    for (const std::string& removed : changes.Removed) {
        const bool expected = std::any_of(allowed.begin(), allowed.end(), [&](const std::string& l) { return Covers(l, removed); });
        EXPECT_TRUE(expected) << "removed, but not the completed programs': " << removed;
    }
    // Here the item itself must be among the removed ones, compared without regard to ASCII case.
    // A vanished file inside a folder does not show that the folder went too.
    for (const std::string& leftover : owned) {
        const bool gone = std::any_of(changes.Removed.begin(), changes.Removed.end(),
                                      [&](const std::string& r) { return AsciiSameText(r, leftover); });
        EXPECT_TRUE(gone) << "left behind: " << leftover;
    }
    std::string what;
    EXPECT_TRUE(m.Declining.AllLeftoversPresent(what)) << what;
    EXPECT_TRUE(m.Sibling.AllLeftoversPresent(what)) << what;
    EXPECT_TRUE(FolderExists(m.DataOf(m.Sibling)));
    EXPECT_TRUE(firstRunning.EndsSoon()) << "the completed program's process was ended";
    EXPECT_TRUE(decliningRunning.Running()) << "the declined program's process runs on";
    const auto& firstItems = u.session.Reports[0].Items;
    EXPECT_TRUE(std::any_of(firstItems.begin(), firstItems.end(), [](const ReportItem& i) { return i.Kind == "Process"; }))
        << ReportText(u.session.Reports[0]);

    // A backup and a log per completed program; the declined one keeps none, and its report says why.
    ASSERT_EQ(u.session.Reports.size(), 3u);
    ASSERT_EQ(u.view.Reports.size(), 3u);
    // Only reports 0 and 1 belong to completed programs. Backup holds the name under which the
    // index lists it, which FolderOf turns into the folder holding the log.
    for (size_t i = 0; i < 2; ++i) {
        const UninstallReport& report = u.session.Reports[i];
        EXPECT_TRUE(u.Listed(report.Backup)) << report.Program;
        EXPECT_TRUE(FileExists(u.FolderOf(report.Backup) + "\\uninstall-log.txt"));
        EXPECT_GT(report.Counts().Removed, 0) << ReportText(report);
        EXPECT_EQ(report.UninstallerOutcome, "completed");
    }
    const UninstallReport& declined = u.session.Reports[2];
    EXPECT_EQ(declined.UninstallerOutcome, "declined");
    EXPECT_TRUE(declined.Backup.empty());
    EXPECT_NE(declined.Note.find("Nothing was removed."), std::string::npos) << declined.Note;
    EXPECT_FALSE(u.Listed(m.Declining.DisplayName));

    // Each backup restores its own program alone.
    const std::string firstBackup = u.session.Reports[0].Backup;
    // Restoring has to wait until the snapshots are compared, because it puts removed items back.
    // The second program's folder staying absent shows that the first backup holds nothing of it.
    EXPECT_TRUE(RestoreBackup(u.setup.Store, firstBackup, u.FolderOf(firstBackup)).Complete());
    for (const std::string& leftover : {m.First.Folder, m.First.AppData, m.DataOf(m.First)})
        EXPECT_TRUE(FolderExists(leftover)) << leftover;
    EXPECT_FALSE(FolderExists(m.Second.Folder));
}

// The plugin lies inside the host's folder and the shortcut is claimed by both, so removing the
// host must not take either while the plugin is still installed. The same setup runs twice, and
// only the plugin uninstaller's exit code differs.
TEST(BulkUninstall, AFindingTwoProgramsClaimGoesOnlyWhenBothAreUninstalled) {
    for (const bool pluginDeclines : {true, false}) {
        SCOPED_TRACE(pluginDeclines ? "the plugin's uninstaller declines" : "both complete");
        TempFolder temp("bulkshare");
        TestProgram host("Qbkh", temp / "host-done.txt");
        // A plugin with an entry of its own, installed inside the host's folder; its Start-menu
        // shortcut leads into both programs' folders.
        const std::string pluginName = UniqueName("Qbkp");
        const std::string pluginFolder = host.Folder + "\\Plugins\\" + pluginName;
        const std::string pluginExe = pluginFolder + "\\" + pluginName + ".exe";
        const std::string pluginEntry = std::string(kUninstallKey) + "\\" + pluginName;
        const std::string shortcut = SpecialFolderPath(CSIDL_PROGRAMS) + "\\" + pluginName + ".lnk";
        // Must come before the copies: CopyFileA creates no folders, and no other step here makes
        // the plugin's folder.
        ASSERT_TRUE(WriteFileText(pluginFolder + "\\plugin.ini", "[p]\n"));
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "fixture_child.exe").c_str(), pluginExe.c_str(), FALSE));
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "fixture_uninstaller.exe").c_str(), (pluginFolder + "\\unins000.exe").c_str(), FALSE));
        ASSERT_TRUE(MakeShortcut(shortcut, pluginExe));
        TempRegKey entryKey(HKEY_LOCAL_MACHINE, pluginEntry);
        {
            // The inner block limits the life of this key handle to the writing, so the test does
            // not hold the entry open while the run works on it.
            RegKey entry;
            ASSERT_EQ(entry.Create(HKEY_LOCAL_MACHINE, pluginEntry), ERROR_SUCCESS);
            const std::string uninstaller = "\"" + pluginFolder + "\\unins000.exe\"";
            entry.WriteString("DisplayName", pluginName + " Plugin");
            entry.WriteString("InstallLocation", pluginFolder);
            entry.WriteString("UninstallString", uninstaller);
            // The declining pass adds --exit 1 to the end of this command, and the run then
            // reports the plugin as NotUninstalled. Without it the plugin counts as Completed.
            entry.WriteString("QuietUninstallString", uninstaller + " --relaunch --entry \"" + pluginEntry + "\" --done \"" +
                                                          (temp / "plugin-done.txt") + "\"" +
                                                          (pluginDeclines ? " --exit 1" : ""));
            entry.WriteString("Inno Setup: App Path", pluginFolder);
        }

        Bulk u(temp);
        u.view.WantsReview = true;
        // The host goes in first and the plugin is appended, which makes the host index 0 and the
        // plugin index 1 in the results. The plugin's record is picked by its key name from the
        // full program list.
        std::vector<ProgramRecord> both = ListedRecords({&host});
        for (const ProgramRecord& r : ReadProgramRecords())
            if (r.SubKeyName == pluginName) both.push_back(r);
        // Stops here if the plugin's entry was not read or was listed twice, as the positions
        // below would then be wrong.
        ASSERT_EQ(both.size(), 2u);
        const BulkUninstallResult result = u.Run(both);
        ASSERT_EQ(result.Programs.size(), 2u);
        EXPECT_EQ(result.Programs[0].Outcome, UninstallOutcome::Completed);
        EXPECT_EQ(result.Programs[1].Outcome, pluginDeclines ? UninstallOutcome::NotUninstalled : UninstallOutcome::Completed);

        // The review named both programs on the shortcut's row.
        ASSERT_EQ(u.view.Reviewed.size(), 1u);
        const auto& rows = u.view.Reviewed[0].Items;
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const ReviewItem& r) { return AsciiSameText(r.Text, shortcut); });
        // Must stop the test when the row is missing, because the next line dereferences the
        // iterator.
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->Program, host.DisplayName + " and " + pluginName + " Plugin");

        if (pluginDeclines) {
            EXPECT_TRUE(FileExists(shortcut)) << "claimed by the plugin too, which stays";
            EXPECT_TRUE(FileExists(pluginExe));
            EXPECT_TRUE(FileExists(pluginFolder + "\\plugin.ini"));
            EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, pluginEntry));
            EXPECT_FALSE(FolderExists(host.AppData)) << "what the host alone owned went";
            EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\" + host.Name));
            // The refusal is looked for in the host's report, the program whose removal wanted the
            // shortcut. All three conditions must hold for one and the same item, so a refusal of
            // something else does not count.
            const auto& items = u.session.Reports[0].Items;
            const bool told = std::any_of(items.begin(), items.end(), [&](const ReportItem& i) {
                return AsciiSameText(i.Text, shortcut) && i.Result == ItemResult::Refused &&
                       i.Reason.find("which was not uninstalled") != std::string::npos;
            });
            EXPECT_TRUE(told) << ReportText(u.session.Reports[0]);
        } else {
            EXPECT_FALSE(FileExists(shortcut));
            // With both gone the host's folder disappears whole, including the plugin's folder
            // inside it.
            EXPECT_FALSE(FolderExists(host.Folder)) << ReportText(u.session.Reports[0]);
            EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, pluginEntry));
        }
        // The shortcut survives the declining pass and would otherwise stay in the Start menu. In
        // the other pass it is already gone and the failed call does no harm.
        DeleteFileA(shortcut.c_str());
    }
}

TEST(BulkUninstall, CancelDuringTheFirstUninstallerLetsItFinishAndStopsBeforeTheNext) {
    TempFolder temp("bulkcancel");
    TestProgram first("Qbkc", temp / "first.txt", 1500), second("Qbkc", temp / "second.txt"),
        third("Qbkc", temp / "third.txt");
    Bulk u(temp);
    // The cancel is requested from inside the run, at the moment the first uninstaller phase
    // begins. The check on CancelRequested keeps it to a single request should the phase be
    // announced again.
    u.session.OnPhase = [&](UninstallPhase phase) {
        if (phase == UninstallPhase::Uninstaller && !u.session.CancelRequested) u.session.RequestCancel();
    };
    const BulkUninstallResult result = u.Run(ListedRecords({&first, &second, &third}));

    // Completed alone does not mean every program had its turn; CancelledPart tells a run that
    // stopped early from a full one.
    EXPECT_EQ(result.Outcome, UninstallOutcome::Completed);
    EXPECT_TRUE(result.CancelledPart);
    ASSERT_EQ(result.Programs.size(), 3u);
    EXPECT_EQ(result.Programs[0].Outcome, UninstallOutcome::Completed);
    EXPECT_EQ(result.Programs[1].Outcome, UninstallOutcome::Cancelled);
    EXPECT_EQ(result.Programs[2].Outcome, UninstallOutcome::Cancelled);
    std::string what;
    EXPECT_TRUE(FileExists(temp / "first.txt")) << "the running uninstaller ran to its end";
    EXPECT_TRUE(first.NoLeftoverPresent(what)) << what << ReportText(u.session.Reports[0]);
    for (const TestProgram* p : {&second, &third}) {
        EXPECT_TRUE(p->AllLeftoversPresent(what)) << what;
        EXPECT_FALSE(u.Listed(p->DisplayName)) << "its backup went with its turn";
    }
    // The uninstaller leaves this file when it is done, as first.txt shows, so its absence is a
    // sign that the second one did not run to its end.
    EXPECT_FALSE(FileExists(temp / "second.txt"));
    EXPECT_TRUE(u.Listed(first.DisplayName));
    EXPECT_NE(u.session.Reports[1].Note.find("cancelled before its turn"), std::string::npos) << u.session.Reports[1].Note;
}

// A selected program whose uninstaller is gone is asked about before the one confirmation, as when
// it is uninstalled alone: its leftovers go with the others only when the user says so.
TEST(BulkUninstall, AProgramWithoutItsUninstallerGoesOnlyWhenTheUserAgrees) {
    for (const int answer : {tmAnswerYes, tmAnswerNo}) {
        SCOPED_TRACE(answer == tmAnswerYes ? "agreed" : "left out");
        TempFolder temp("bulkmissing");
        TestProgram whole("Qbkw", temp / "whole.txt"), broken("Qbkx", temp / "broken.txt");
        // Only the uninstaller goes. The entry and the other leftovers stay, so the program can
        // still be listed and selected.
        ASSERT_TRUE(DeleteFileA(broken.Uninstaller.c_str()));
        Bulk u(temp);
        // Answers are used in the order the questions come: the first goes to the missing
        // uninstaller, the second to the confirmation, which is always yes here.
        u.view.Answers = {answer, tmAnswerYes};
        const BulkUninstallResult result = u.Run(ListedRecords({&whole, &broken}));

        EXPECT_EQ(u.view.QuestionIds(), (std::vector<QuestionId>{QuestionId::RemoveLeftoversAnyway, QuestionId::ConfirmUninstall}));
        // Compares two truths: the confirmation must name the broken program after a yes and must
        // not name it after a no.
        EXPECT_EQ(u.view.Questions[1].Content.find(broken.DisplayName) != std::string::npos, answer == tmAnswerYes);
        // A program that was left out keeps its place in the results as Declined but gets no
        // report. Results and reports therefore share positions only when all go on, and
        // Reports[1] may be read only in the agreed case.
        ASSERT_EQ(result.Programs.size(), 2u);
        EXPECT_EQ(result.Programs[0].Outcome, UninstallOutcome::Completed);
        EXPECT_EQ(result.Programs[1].Name, broken.DisplayName);
        EXPECT_EQ(result.Programs[1].Outcome, answer == tmAnswerYes ? UninstallOutcome::Completed : UninstallOutcome::Declined);
        std::string what;
        EXPECT_TRUE(whole.NoLeftoverPresent(what)) << what;
        if (answer == tmAnswerYes) {
            EXPECT_TRUE(broken.NoLeftoverPresent(what)) << what;
            EXPECT_EQ(u.session.Reports[1].UninstallerOutcome, "missing");
        } else {
            EXPECT_TRUE(broken.AllLeftoversPresent(what)) << what;
            EXPECT_EQ(u.session.Reports.size(), 1u) << "only the programs that went on are reported";
        }
    }
}
