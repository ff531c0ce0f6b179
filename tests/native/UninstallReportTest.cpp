// What an uninstall did, item by item: the counts, the finish page's title and the log kept with
// the backup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TextLines.h"
#include "engine/UninstallReport.h"

using namespace quelmar;

namespace {

// Reason comes before evidence, so a row that has only evidence must pass an empty reason first.
// Swapping the two would still compile, as both are plain text.
ReportItem Item(ItemResult result, const char* kind, const char* text, const char* reason = "",
                const char* evidence = "") {
    return ReportItem{result, kind, text, reason, evidence};
}

// Sets just what the title and the problem check are tested on; date, mode, command and the rest
// stay at their defaults. The outcome defaults to "completed", which alone is enough for a
// "complete" title, so cases about removed items pass another one.
UninstallReport Report(std::vector<ReportItem> items, const char* outcome = "completed") {
    UninstallReport r;
    r.Program = "Acme Tool";
    r.UninstallerOutcome = outcome;
    r.Items = std::move(items);
    return r;
}

// A thorough uninstall of an NSIS program: its uninstaller completed, and the leftovers it left
// were removed, apart from one the user kept, one a rule refused and one the system refused.
UninstallReport Realistic() {
    UninstallReport r;
    r.Program = "Acme Tool 2.1";
    r.Date = "2026-12-15 18:03:11";
    r.Mode = "Thorough";
    r.Installer = "NSIS";
    r.RestorePoint = "made";
    r.Command = "\"C:\\Program Files\\Acme\\uninst.exe\" /S";
    // A code of 0 is not the same as no code: the log writes a line for this one, and leaves the
    // line out for a folder uninstall that never sets it.
    r.ExitCode = 0;
    r.UninstallerOutcome = "completed";
    r.Backup = "Acme Tool 2.1";
    // The count test and the log test both depend on these seven items and their order, so a
    // change here must be followed in both. The refused and the failed item carry a reason as well
    // as evidence, to show which of the two the log prints.
    r.Items = {
        Item(ItemResult::Removed, "Process", "C:\\Program Files\\Acme\\acmetray.exe (1234)"),
        Item(ItemResult::Removed, "Folder", "C:\\Program Files\\Acme", "", "Acme"),
        Item(ItemResult::AlreadyGone, "File", "C:\\Users\\Ann\\Desktop\\Acme Tool.lnk", "", "Acme Tool"),
        Item(ItemResult::Removed, "Registry key", "HKEY_CURRENT_USER\\Software\\Acme", "", "Acme"),
        Item(ItemResult::KeptByUser, "Registry value",
             "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\AcmeTray", "", "Acme"),
        Item(ItemResult::Refused, "Folder", "C:\\Users\\Ann\\Documents\\Acme", "the user's documents", "Acme"),
        Item(ItemResult::Failed, "File", "C:\\Windows\\System32\\acmehook.dll", "Access is denied.", "Acme"),
    };
    return r;
}

}  // namespace

TEST(UninstallReport, CountsAndProblems) {
    const UninstallReport r = Realistic();
    const ReportCounts c = r.Counts();
    // The process, the folder and the registry key. An ended process counts as removed, although
    // its log line says "ended".
    EXPECT_EQ(c.Removed, 3);
    EXPECT_EQ(c.AlreadyGone, 1);
    EXPECT_EQ(c.KeptByUser, 1);
    EXPECT_EQ(c.Refused, 1);
    EXPECT_EQ(c.NotBackedUp, 0);
    EXPECT_EQ(c.Failed, 1);

    // Only what should have gone and did not is a problem; what the user or a rule kept is not.
    const struct { ItemResult result; bool problem; } cases[] = {
        {ItemResult::Removed, false},    {ItemResult::KeptByUser, false}, {ItemResult::Refused, false},
        {ItemResult::AlreadyGone, false}, {ItemResult::NotBackedUp, true}, {ItemResult::Failed, true},
    };
    // The inner c hides the counts above. The first item is always a removed one, which is no
    // problem by itself, so the answer depends on the second item alone.
    for (const auto& c : cases) {
        const UninstallReport one = Report({Item(ItemResult::Removed, "File", "a"), Item(c.result, "File", "b")});
        EXPECT_EQ(one.AnyProblem(), c.problem) << ItemResultId(c.result);
    }
    EXPECT_FALSE(Report({}).AnyProblem());
}

TEST(ReportTitle, CompleteIncompleteOrNothingRemoved) {
    const ReportItem removed = Item(ItemResult::Removed, "File", "a");
    const ReportItem gone = Item(ItemResult::AlreadyGone, "File", "b");
    const ReportItem kept = Item(ItemResult::KeptByUser, "File", "c");
    const ReportItem refused = Item(ItemResult::Refused, "File", "d", "a protected folder");
    const ReportItem failed = Item(ItemResult::Failed, "File", "e", "Access is denied.");
    const ReportItem notBackedUp = Item(ItemResult::NotBackedUp, "File", "f");
    // The rows fix an order of checks. A failed or not backed up item gives "Incomplete" first,
    // even after a decline. Otherwise a removed item or a completed uninstaller gives "Complete".
    // What is left is "Nothing Was Removed". The item that was gone already shows the difference:
    // with a completed uninstaller the title is "Complete", with "not run" it is not, since
    // nothing was removed by either.
    const struct {
        const char* name;
        UninstallReport report;
        const char* title;
    } cases[] = {
        {"uninstaller completed, no leftovers", Report({}), "Uninstall Complete"},
        {"uninstaller completed, leftovers gone already", Report({gone}), "Uninstall Complete"},
        {"leftovers removed, some kept", Report({removed, kept, refused}), "Uninstall Complete"},
        {"folder uninstall removed something", Report({removed}, "not run"), "Uninstall Complete"},
        {"removed anyway after a decline", Report({removed}, "declined"), "Uninstall Complete"},
        {"one failure", Report({removed, failed}), "Uninstall Incomplete"},
        {"one not backed up", Report({removed, notBackedUp}), "Uninstall Incomplete"},
        {"failed after a decline", Report({failed}, "declined"), "Uninstall Incomplete"},
        {"declined", Report({}, "declined"), "Nothing Was Removed"},
        {"unclear", Report({}, "unclear"), "Nothing Was Removed"},
        {"uninstaller missing", Report({}, "missing"), "Nothing Was Removed"},
        {"everything kept", Report({kept, refused}, "not run"), "Nothing Was Removed"},
        {"everything gone already", Report({gone}, "not run"), "Nothing Was Removed"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportTitle(c.report), c.title) << c.name;
}

TEST(CountsText, InTheFinishPagesOrderLeavingOutNones) {
    // Designated initializers must follow the order in which the members are declared, so the rows
    // list AlreadyGone last while the text puts it second. The order of the text is therefore its
    // own and must not be taken from the struct. When all counts are zero there is nothing to
    // join, and "no leftovers" stands in for an empty text.
    const struct { ReportCounts counts; const char* text; } cases[] = {
        {{}, "no leftovers"},
        {{.Removed = 12}, "12 removed"},
        {{.Removed = 12, .KeptByUser = 1, .NotBackedUp = 2, .Refused = 1, .Failed = 1, .AlreadyGone = 3},
         "12 removed, 3 already gone, 1 kept by you, 1 kept by a safety rule, 2 not backed up, 1 failed"},
        {{.Failed = 4, .AlreadyGone = 1}, "1 already gone, 4 failed"},
    };
    for (const auto& c : cases) EXPECT_EQ(CountsText(c.counts), c.text) << c.text;
}

TEST(ReportItemLine, ResultKindItemThenReasonOrEvidence) {
    // The columns have fixed widths: 14 characters for the result and 16 for the kind, so "not
    // backed up" (13) and "Registry value" (14) still leave a blank before the next column. Three
    // blanks separate the item from what follows it. A removed process is shown as "ended", the
    // one kind here that changes the result's word.
    const struct { ReportItem item; const char* line; } cases[] = {
        {Item(ItemResult::Removed, "Folder", "C:\\Program Files\\Acme", "", "Acme"),
         "removed       Folder          C:\\Program Files\\Acme   [found by \"Acme\"]"},
        {Item(ItemResult::Removed, "Process", "acmetray.exe (1234)"), "ended         Process         acmetray.exe (1234)"},
        {Item(ItemResult::NotBackedUp, "Registry value", "HKEY_CURRENT_USER\\Software\\Acme\\Path"),
         "not backed up Registry value  HKEY_CURRENT_USER\\Software\\Acme\\Path"},
        // The reason says why it is still there, which matters more than how it was found.
        {Item(ItemResult::Failed, "File", "C:\\Windows\\acme.dll", "Access is denied.", "Acme"),
         "failed        File            C:\\Windows\\acme.dll   (Access is denied.)"},
        {Item(ItemResult::Refused, "Folder", "C:\\Users\\Ann\\Documents", "the user's documents"),
         "refused       Folder          C:\\Users\\Ann\\Documents   (the user's documents)"},
        {Item(ItemResult::KeptByUser, "Shortcut", "C:\\Users\\Ann\\Desktop\\Acme.lnk"),
         "kept          Shortcut        C:\\Users\\Ann\\Desktop\\Acme.lnk"},
        {Item(ItemResult::AlreadyGone, "Registry key", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Acme"),
         "already gone  Registry key    HKEY_LOCAL_MACHINE\\SOFTWARE\\Acme"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportItemLine(c.item), c.line) << c.item.Text;
}

TEST(ReportLogText, HeaderBlankLineThenOneLinePerItem) {
    // Labels are padded to 16 characters so that the values line up. The result line joins the
    // title, a colon and the counts text, which means that a change to either of those shows up
    // here too. The AcmeTray line is written as two adjacent literals without a comma between
    // them, so they make one element.
    const std::vector<std::string> expected = {
        "Quelmar uninstall log",
        "Program:        Acme Tool 2.1",
        "Date:           2026-12-15 18:03:11",
        "Mode:           Thorough",
        "Installer:      NSIS",
        "Restore point:  made",
        "Uninstaller:    \"C:\\Program Files\\Acme\\uninst.exe\" /S",
        "Exit code:      0",
        "Outcome:        completed",
        "Backup:         Acme Tool 2.1",
        "Result:         Uninstall Incomplete: 3 removed, 1 already gone, 1 kept by you, 1 kept by a safety rule, 1 failed",
        "",
        "ended         Process         C:\\Program Files\\Acme\\acmetray.exe (1234)",
        "removed       Folder          C:\\Program Files\\Acme   [found by \"Acme\"]",
        "already gone  File            C:\\Users\\Ann\\Desktop\\Acme Tool.lnk   [found by \"Acme Tool\"]",
        "removed       Registry key    HKEY_CURRENT_USER\\Software\\Acme   [found by \"Acme\"]",
        "kept          Registry value  HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\AcmeTray   "
        "[found by \"Acme\"]",
        "refused       Folder          C:\\Users\\Ann\\Documents\\Acme   (the user's documents)",
        "failed        File            C:\\Windows\\System32\\acmehook.dll   (Access is denied.)",
    };
    const std::string text = ReportLogText(Realistic());
    // An assertion that stops the test, because back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    // Checked by itself, since the comparison by lines below would not show whether the last line
    // is ended.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(SplitLines(text), expected);
}

TEST(ReportLogText, LeavesOutWhatDidNotHappen) {
    // The uninstaller crashed, the user removed the leftovers anyway, and no restore point was
    // made: the crash code in hex, the choice on the outcome line, no restore-point line.
    UninstallReport r = Realistic();
    // Starting from the full report, an empty text takes the whole line out of the log; the label
    // does not stay behind with nothing after it.
    r.RestorePoint = "";
    // The log shows this code in hex, while the JSON document gives the same code as a decimal
    // number.
    r.ExitCode = 0xC0000005u;
    r.UninstallerOutcome = "unclear";
    r.RemovedAnyway = true;
    // Replaces the whole list, so the failed item is gone too. With one removed item and no
    // problem the result is "Complete", despite the unclear outcome.
    r.Items = {Item(ItemResult::Removed, "Folder", "C:\\Program Files\\Acme", "", "Acme")};
    EXPECT_EQ(ReportLogText(r),
              "Quelmar uninstall log\n"
              "Program:        Acme Tool 2.1\n"
              "Date:           2026-12-15 18:03:11\n"
              "Mode:           Thorough\n"
              "Installer:      NSIS\n"
              "Uninstaller:    \"C:\\Program Files\\Acme\\uninst.exe\" /S\n"
              "Exit code:      0xC0000005\n"
              "Outcome:        unclear (leftovers removed at your request)\n"
              "Backup:         Acme Tool 2.1\n"
              "Result:         Uninstall Complete: 1 removed\n"
              "\n"
              "removed       Folder          C:\\Program Files\\Acme   [found by \"Acme\"]\n");

    // A folder uninstall: no uninstaller ran, so no command, exit code or outcome.
    UninstallReport folder;
    // Only these three fields are set. The outcome stays empty, so its line is left out, and
    // without items the result is "Nothing Was Removed: no leftovers". The blank line after the
    // header is written even though no item follows it.
    folder.Program = "C:\\Tools\\Acme";
    folder.Date = "2026-12-15 18:03:11";
    folder.Mode = "Standard";
    EXPECT_EQ(ReportLogText(folder),
              "Quelmar uninstall log\n"
              "Program:        C:\\Tools\\Acme\n"
              "Date:           2026-12-15 18:03:11\n"
              "Mode:           Standard\n"
              "Result:         Nothing Was Removed: no leftovers\n"
              "\n");
}
