// What the program's own uninstaller did decides what the uninstall does next: a table of real
// ends of the fixture uninstaller (run as its entry's quiet command, relaunched from the temporary
// folder, so the exit code is read from the copy that worked), the entry whose uninstaller is
// missing, and the report and log of what was removed, kept and failed.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/UninstallSequence.h"
#include "support/RecordingView.h"
#include "support/RunningProgram.h"
#include "support/TestProgram.h"
#include "support/TestSupport.h"
#include "win/Handle.h"
#include "win/IniFile.h"
#include "win/RegKey.h"
#include "win/TextFile.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// View, session and backup store for one run, all files inside the temporary folder. The view
// comes first among the members because the session is constructed from it. No answers are set
// here, so each test gives its own before calling Run.
struct Uninstall {
    explicit Uninstall(const TempFolder& temp)
        : session(view), setup{BackupStore(temp / "Backups", temp / "Quelmar.ini"), temp / "Quelmar.ign"} {
        session.RestorePointRequest = [](const std::string&) { return std::string(); };
    }
    UninstallOutcome Run(const ProgramRecord& program) { return RunUninstall(session, program, setup); }
    // Tells only whether the index lists a backup under the name; the folder itself is read from
    // the session where a test needs it.
    bool Listed(const std::string& name) const {
        return IniFile(setup.Store.IndexFile()).ReadString("Backups", name).has_value();
    }

    RecordingView view;
    UninstallSession session;
    UninstallSetup setup;
};

// Up to 150 looks 100 ms apart, about 15 seconds, and no sleep at all if the file is already
// there.
bool WaitForFile(const std::string& path) {
    for (int waited = 0; waited < 150 && !FileExists(path); ++waited) Sleep(100);
    return FileExists(path);
}

enum class Kind { Other, InnoSetup, WindowsInstaller };

// Writes into the entry the value by which an installer of that kind can be recognised; Other gets
// none. A failed assertion leaves only this function, not the test that called it.
void MarkKind(const TestProgram& program, Kind kind) {
    RegKey entry;
    ASSERT_EQ(entry.Open(HKEY_LOCAL_MACHINE, program.EntryPath, KEY_ALL_ACCESS), ERROR_SUCCESS);
    if (kind == Kind::InnoSetup) entry.WriteString("Inno Setup: App Path", program.Folder);
    if (kind == Kind::WindowsInstaller) entry.WriteDword("WindowsInstaller", 1);
}

}  // namespace

TEST(UninstallerEnd, OnlyACompletedUninstallerLetsTheLeftoversGo) {
    struct Case {
        const char* name;
        Kind kind;
        const char* arguments;   // added to the uninstaller's command; "" for a plain successful run
        bool cannotStart;        // the quiet command names a program that does not exist
        int removeAnyway;        // the answer to "remove the leftovers anyway?"
        UninstallOutcome outcome;
        // The word the report and the log use for how the uninstaller ended: "completed",
        // "declined" or "unclear".
        const char* verdict;
        bool removed;            // the leftovers went and the program's process was ended
        // False only where the uninstaller declined and nothing was removed. An unclear end keeps
        // the backup even though the leftovers stay, since the uninstaller may have removed
        // something itself.
        bool backupKept;
    };
    // The same exit code means different things for different installers: 1 is "declined" for Inno
    // Setup but "unclear" for another kind. Not every code other than 0 is a refusal either: 1605
    // and 3010 from Windows Installer count as completed. The last row repeats an earlier one with
    // the other answer, to show that the user's choice alone lets the leftovers go.
    const Case cases[] = {
        {"exit 0", Kind::Other, "", false, tmAnswerNo, UninstallOutcome::Completed, "completed", true, true},
        {"exit 0 leaving its entry", Kind::Other, "--keep-entry", false, tmAnswerNo, UninstallOutcome::Completed,
         "completed", true, true},
        {"Inno Setup cancelled (1)", Kind::InnoSetup, "--exit 1", false, tmAnswerNo, UninstallOutcome::NotUninstalled,
         "declined", false, false},
        {"Inno Setup aborted (2)", Kind::InnoSetup, "--exit 2", false, tmAnswerNo, UninstallOutcome::NotUninstalled,
         "declined", false, false},
        {"Windows Installer cancelled (1602)", Kind::WindowsInstaller, "--exit 1602", false, tmAnswerNo,
         UninstallOutcome::NotUninstalled, "declined", false, false},
        {"Windows Installer: product already gone (1605)", Kind::WindowsInstaller, "--exit 1605", false, tmAnswerNo,
         UninstallOutcome::Completed, "completed", true, true},
        {"Windows Installer: restart wanted (3010)", Kind::WindowsInstaller, "--exit 3010", false, tmAnswerNo,
         UninstallOutcome::Completed, "completed", true, true},
        {"another kind's 1", Kind::Other, "--exit 1", false, tmAnswerNo, UninstallOutcome::NotUninstalled, "unclear",
         false, true},
        {"cannot start", Kind::Other, "", true, tmAnswerNo, UninstallOutcome::NotUninstalled, "declined", false, false},
        {"Inno Setup cancelled, leftovers removed anyway", Kind::InnoSetup, "--exit 1", false, tmAnswerYes,
         UninstallOutcome::Completed, "declined", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp("end");
        const std::string done = temp / "done.txt";
        TestProgram program("Qmend", done);
        MarkKind(program, c.kind);
        if (c.cannotStart) {
            RegKey entry;
            ASSERT_EQ(entry.Open(HKEY_LOCAL_MACHINE, program.EntryPath, KEY_ALL_ACCESS), ERROR_SUCCESS);
            // The quiet command is the one that gets run, so pointing it at a missing program
            // makes the start itself fail.
            entry.WriteString("QuietUninstallString", "\"" + (temp / "missing\\unins000.exe") + "\" /S");
        } else if (*c.arguments) {
            program.AddUninstallerArguments(c.arguments);
        }
        // A live process of the program, started before the run, shows from outside whether the
        // uninstall ended it. The check below makes sure that it was running at all.
        const RunningProgram running(program.Exe);
        ASSERT_TRUE(running.Running());

        Uninstall u(temp);
        // The second answer is used only if the uninstaller did not complete; otherwise the
        // confirmation is the only question.
        u.view.Answers = {tmAnswerYes, c.removeAnyway};
        EXPECT_EQ(u.Run(program.Record()), c.outcome);
        EXPECT_EQ(u.session.Report.UninstallerOutcome, c.verdict);
        if (!c.cannotStart) {
            EXPECT_TRUE(WaitForFile(done)) << "the uninstaller ran to its end";
        }

        // Every verdict but "completed" must lead to the question about the leftovers, and
        // "completed" must not.
        const bool asked = std::string(c.verdict) != "completed";
        std::vector<QuestionId> questions{QuestionId::ConfirmUninstall};
        if (asked) questions.push_back(QuestionId::RemoveLeftoversAnyway);
        EXPECT_EQ(u.view.QuestionIds(), questions);
        if (asked) {
            const UserQuestion& question = u.view.Questions[1];
            EXPECT_EQ(question.DefaultAnswer, tmAnswerNo);
            // The exit code is cut from the arguments: "--exit " has 7 characters, so "--exit
            // 1602" gives "1602". The row that cannot start has no arguments to cut and takes the
            // other branch; "--keep-entry" completes and never gets here.
            const std::string said =
                c.cannotStart ? "The uninstaller of \"" + program.DisplayName + "\" could not be started. Nothing was removed."
                              : "\"" + program.DisplayName + "\" did not finish uninstalling (exit code " +
                                    std::string(c.arguments).substr(7) + "). Nothing was removed.";
            EXPECT_EQ(question.MainInstruction, said);
            // When the user leaves it at that, the report's note repeats the sentence from the
            // question.
            if (c.removeAnyway == tmAnswerNo) {
                EXPECT_EQ(u.session.Report.Note, said);
            }
            EXPECT_EQ(u.session.Report.RemovedAnyway, c.removeAnyway == tmAnswerYes);
        }

        if (c.removed) {
            EXPECT_TRUE(running.EndsSoon()) << "the program's process was ended";
            EXPECT_FALSE(FolderExists(program.AppData));
            EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\" + program.Name));
            EXPECT_EQ(u.view.Finished, std::vector<UninstallPage>{UninstallPage::Success});
            ASSERT_EQ(u.view.Reports.size(), 1u);
            EXPECT_EQ(ReportTitle(u.view.Reports[0]), "Uninstall Complete");
        } else {
            // The process must be untouched as well as the files: ending the program belongs to
            // the removal, which is not reached here.
            EXPECT_TRUE(running.Running()) << "no process is ended";
            std::string what;
            EXPECT_TRUE(program.AllLeftoversPresent(what)) << what;
            EXPECT_EQ(u.view.Finished, std::vector<UninstallPage>{UninstallPage::Programs});
            EXPECT_TRUE(u.session.Report.Items.empty());
        }
        EXPECT_EQ(u.Listed(program.DisplayName), c.backupKept);
        if (c.backupKept) {
            std::string log;
            EXPECT_EQ(ReadTextFile(u.session.Backup.Folder + "\\uninstall-log.txt", log, 1 << 20), DWORD(ERROR_SUCCESS));
            // The labels in the log are padded to 16 characters, so the verdict begins in the same
            // column as the other values.
            EXPECT_NE(log.find("Outcome:        " + std::string(c.verdict)), std::string::npos) << log;
        }
    }
}

// An entry whose uninstaller is gone says so before anything starts, and offers only the removal
// of what is found.
TEST(UninstallerEnd, AMissingUninstallerIsToldFirstAndItsLeftoversGoOnlyWhenChosen) {
    for (const int answer : {tmAnswerNo, tmAnswerYes}) {
        SCOPED_TRACE(answer);
        TempFolder temp("end");
        const std::string done = temp / "done.txt";
        TestProgram program("Qmmiss", done);
        // Nothing creates the "gone" folder, so the path cannot exist. It is written to the
        // registry and to the record, so both tell the same story.
        const std::string missing = "\"" + program.Folder + "\\gone\\uninst.exe\"";
        {
            RegKey entry;
            ASSERT_EQ(entry.Open(HKEY_LOCAL_MACHINE, program.EntryPath, KEY_ALL_ACCESS), ERROR_SUCCESS);
            entry.WriteString("UninstallString", missing);
        }
        ProgramRecord record = program.Record();
        record.UninstallString = missing;

        Uninstall u(temp);
        u.view.Answers = {answer};
        bool anyPhase = false;
        u.session.OnPhase = [&](UninstallPhase) { anyPhase = true; };
        EXPECT_EQ(u.Run(record), answer == tmAnswerYes ? UninstallOutcome::Completed : UninstallOutcome::Declined);
        // The usual confirmation does not appear: this question takes its place and is the only
        // one. The assertion also guards the index used on the next lines.
        ASSERT_EQ(u.view.QuestionIds(), std::vector<QuestionId>{QuestionId::RemoveLeftoversAnyway});
        EXPECT_EQ(u.view.Questions[0].Title, "Uninstaller Missing");
        EXPECT_EQ(u.view.Questions[0].DefaultAnswer, tmAnswerNo);
        Sleep(300);
        EXPECT_FALSE(FileExists(done)) << "no uninstaller ran";
        std::string what;
        if (answer == tmAnswerNo) {
            // A No ends the run before the first phase, so the remaining checks, which are about
            // the removal, are skipped for this round.
            EXPECT_FALSE(anyPhase);
            EXPECT_TRUE(program.AllLeftoversPresent(what)) << what;
            continue;
        }
        // With no uninstaller to do it, the program's own folder has to go in the removal of
        // leftovers too.
        EXPECT_FALSE(FolderExists(program.Folder));
        EXPECT_FALSE(FolderExists(program.AppData));
        EXPECT_EQ(u.session.Report.UninstallerOutcome, "missing");
        EXPECT_TRUE(u.session.Report.RemovedAnyway);
        EXPECT_TRUE(u.Listed(program.DisplayName));
    }
}

// A file the program still holds open keeps its folder: the folder is reported failed with the
// system's reason, the finish page says "Uninstall Incomplete", and the log lists every item.
TEST(UninstallerEnd, TheReportAndTheLogSayWhatWasRemovedKeptAndFailed) {
    TempFolder temp("end");
    TestProgram program("Qmlog", temp / "done.txt");
    const std::string held = program.Folder + "\\held.dat";
    ASSERT_TRUE(WriteFileText(held, "in use"));
    // Sharing for reading but not for deletion: the file can still be copied into the backup,
    // while deleting it fails as long as this handle is open.
    UniqueHandle open(CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(open);

    Uninstall u(temp);
    u.view.Answers = {tmAnswerYes};
    u.view.WantsReview = true;
    const std::string kept = "HKEY_CURRENT_USER\\Software\\" + program.Name;
    u.view.OnReview = [&](ReviewList& list) {
        for (ReviewItem& item : list.Items)
            if (item.Text == kept) item.Checked = false;
        return true;
    };
    // A failed item does not change the outcome of the run; it shows in the report's title and
    // counts.
    EXPECT_EQ(u.Run(program.Record()), UninstallOutcome::Completed);
    // Closed only after the run, which needed the file held, and before the test ends, so that the
    // file can be deleted again.
    open.Reset();
    ASSERT_EQ(u.view.Reports.size(), 1u);
    const UninstallReport& report = u.view.Reports[0];
    EXPECT_EQ(ReportTitle(report), "Uninstall Incomplete");

    // Returns a pointer into the report held by the view, or null when no item has that text. Each
    // use is therefore preceded by an assertion that it is not null.
    const auto find = [&](const std::string& text) -> const ReportItem* {
        for (const ReportItem& item : report.Items)
            if (item.Text == text) return &item;
        return nullptr;
    };
    const ReportItem* folder = find(program.Folder);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Result, ItemResult::Failed);
    // The reason has to name the file in the way, not just the folder that could not be removed.
    EXPECT_NE(folder->Reason.find(held), std::string::npos) << folder->Reason;
    const ReportItem* key = find(kept);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Result, ItemResult::KeptByUser);
    const ReportItem* data = find(program.AppData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Result, ItemResult::Removed);
    EXPECT_EQ(data->Evidence, program.Name);
    // The held file and its folder count as one failure, not two.
    EXPECT_EQ(report.Counts().Failed, 1);

    // The log, line by line: the header, a blank line, then one line per item.
    std::string log;
    ASSERT_EQ(ReadTextFile(u.session.Backup.Folder + "\\uninstall-log.txt", log, 1 << 20), DWORD(ERROR_SUCCESS));
    std::vector<std::string> lines;
    // Splits at '\n' and checks that each line still ends with '\r' before taking it off. Without
    // a further '\n', the rest of the text is the last line and the loop ends.
    for (size_t at = 0; at < log.size();) {
        const size_t end = log.find('\n', at);
        std::string line = log.substr(at, end - at);
        EXPECT_EQ(line.empty() ? '\0' : line.back(), '\r') << "Windows line ends: " << line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end == std::string::npos ? log.size() : end + 1;
    }
    // The header is 11 lines and a blank one, numbered 0 to 11. The assertion guards those indexes
    // and the start of the item lines at 12.
    ASSERT_GE(lines.size(), 12u) << log;
    EXPECT_EQ(lines[0], "Quelmar uninstall log");
    EXPECT_EQ(lines[1], "Program:        " + program.DisplayName);
    EXPECT_EQ(lines[2].substr(0, 16), "Date:           ");
    EXPECT_EQ(lines[3], "Mode:           Complete");
    EXPECT_EQ(lines[4], "Installer:      Other");
    EXPECT_EQ(lines[5], "Restore point:  made");
    // Compares 16 characters of label, the path and its two quotes, and ignores what follows, as
    // arguments may come after the program.
    EXPECT_EQ(lines[6].substr(0, 16 + program.Uninstaller.size() + 2), "Uninstaller:    \"" + program.Uninstaller + "\"");
    EXPECT_EQ(lines[7], "Exit code:      0");
    EXPECT_EQ(lines[8], "Outcome:        completed");
    EXPECT_EQ(lines[9], "Backup:         " + report.Backup);
    EXPECT_EQ(lines[10], "Result:         Uninstall Incomplete: " + CountsText(report.Counts()));
    EXPECT_EQ(lines[11], "");
    // Looks for each item anywhere after the header, so the order of the lines is left open. The
    // count below covers the other direction: no line may be there without an item.
    for (const ReportItem& item : report.Items)
        EXPECT_NE(std::find(lines.begin() + 12, lines.end(), ReportItemLine(item)), lines.end()) << ReportItemLine(item);
    EXPECT_EQ(lines.size(), 12 + report.Items.size() + (log.back() == '\n' ? 0 : 1)) << log;
}
