// The console's uninstall --json: the report as one document, with the program as list --json
// writes it, or the folder of a folder uninstall.
#include <gtest/gtest.h>

#include <string>

#include "app/cli/UninstallReportJson.h"

using namespace quelmar;

namespace {

// The install date is left unset on purpose: the document must show it as null, not leave the name
// out. The two \x escapes are the UTF-8 bytes of one Greek letter, which must come through
// unescaped.
ListedProgram AcmeProgram() {
    ListedProgram p;
    p.Name = "Acme \xCE\xA9 Tool";
    p.Publisher = "Acme";
    p.Version = "2.1";
    p.Source = "machine";
    p.SubKey = "{0B3E2C6A-1D5F-4E8B-9A7C-2F4D6E8A0B1C}";
    p.UninstallCommand = "MsiExec.exe /I{0B3E2C6A-1D5F-4E8B-9A7C-2F4D6E8A0B1C}";
    // This is already the short id that the document uses, while the report below holds the
    // display name "Windows Installer". Both end up as "msi", one copied and one translated.
    p.Installer = "msi";
    return p;
}

// Its Windows Installer package completed and wants a restart; one leftover could not be removed.
UninstallReport AcmeReport() {
    UninstallReport r;
    r.Program = "Acme \xCE\xA9 Tool";
    // The document puts a T where this blank is. The backup's name below also holds a date with a
    // blank, and that one must stay as it is, because it is a name and not a date field.
    r.Date = "2026-12-15 18:03:11";
    r.Mode = "Thorough";
    r.Installer = "Windows Installer";
    r.RestorePoint = "made";
    // Differs from the program's own command (/X with silent switches against /I), so the test can
    // tell the command that was run from the one the entry holds.
    r.Command = "MsiExec.exe /X{0B3E2C6A-1D5F-4E8B-9A7C-2F4D6E8A0B1C} /qn /norestart";
    r.ExitCode = 3010;
    r.UninstallerOutcome = "completed";
    r.Backup = "Acme \xCE\xA9 Tool (2026-12-15 18:03)";
    // Each item is result, kind, text, reason, evidence. Every result but NotBackedUp occurs,
    // which gives the counts 2, 1, 1, 1, 0 and 1 and shows that a zero count is still written. The
    // quotes in the registry value are there for the escaping, and the last two items have both a
    // reason and evidence because the document keeps both.
    r.Items = {
        {ItemResult::Removed, "Process", "C:\\Program Files\\Acme\\acmetray.exe (1234)", "", ""},
        {ItemResult::Removed, "Folder", "C:\\Program Files\\Acme", "", "Acme"},
        {ItemResult::AlreadyGone, "Shortcut", "C:\\Users\\Ann\\Desktop\\Acme.lnk", "", "Acme"},
        {ItemResult::KeptByUser, "Registry value", "HKEY_CURRENT_USER\\Software\\Acme\\\"Path\"", "", "Acme"},
        {ItemResult::Refused, "Folder", "C:\\Users\\Ann\\Documents\\Acme", "the user's documents", "Acme"},
        {ItemResult::Failed, "File", "C:\\Windows\\System32\\acmehook.dll", "Access is denied.", "Acme"},
    };
    return r;
}

}  // namespace

// Scripts depend on these names and forms: a change here breaks them.
TEST(UninstallReportJson, TheWholeDocument) {
    const ListedProgram program = AcmeProgram();
    // The whole text is compared, so the order of names, the indent, the commas and the final line
    // end are all part of the contract. Backslashes are escaped twice, once for JSON and once for
    // C++: four in this literal are two in the document and one in the path. The result is
    // "incomplete" because of the single failed item; the kept and refused ones would not cause
    // it.
    EXPECT_EQ(UninstallReportJson(AcmeReport(), &program),
              "{\n"
              "  \"program\": {\n"
              "    \"name\": \"Acme \xCE\xA9 Tool\",\n"
              "    \"publisher\": \"Acme\",\n"
              "    \"version\": \"2.1\",\n"
              "    \"installDate\": null,\n"
              "    \"source\": \"machine\",\n"
              "    \"subkey\": \"{0B3E2C6A-1D5F-4E8B-9A7C-2F4D6E8A0B1C}\",\n"
              "    \"uninstallCommand\": \"MsiExec.exe /I{0B3E2C6A-1D5F-4E8B-9A7C-2F4D6E8A0B1C}\",\n"
              "    \"correctlyInstalled\": true,\n"
              "    \"installer\": \"msi\"\n"
              "  },\n"
              "  \"result\": \"incomplete\",\n"
              "  \"date\": \"2026-12-15T18:03:11\",\n"
              "  \"mode\": \"thorough\",\n"
              "  \"installer\": \"msi\",\n"
              "  \"restorePoint\": \"made\",\n"
              "  \"uninstaller\": {\n"
              "    \"command\": \"MsiExec.exe /X{0B3E2C6A-1D5F-4E8B-9A7C-2F4D6E8A0B1C} /qn /norestart\",\n"
              "    \"exitCode\": 3010,\n"
              "    \"outcome\": \"completed\",\n"
              "    \"note\": null\n"
              "  },\n"
              "  \"removedAnyway\": false,\n"
              "  \"backup\": \"Acme \xCE\xA9 Tool (2026-12-15 18:03)\",\n"
              "  \"counts\": {\n"
              "    \"removed\": 2,\n"
              "    \"alreadyGone\": 1,\n"
              "    \"kept\": 1,\n"
              "    \"refused\": 1,\n"
              "    \"notBackedUp\": 0,\n"
              "    \"failed\": 1\n"
              "  },\n"
              "  \"items\": [\n"
              "    {\n"
              "      \"result\": \"removed\",\n"
              "      \"kind\": \"Process\",\n"
              "      \"item\": \"C:\\\\Program Files\\\\Acme\\\\acmetray.exe (1234)\",\n"
              "      \"reason\": null,\n"
              "      \"evidence\": null\n"
              "    },\n"
              "    {\n"
              "      \"result\": \"removed\",\n"
              "      \"kind\": \"Folder\",\n"
              "      \"item\": \"C:\\\\Program Files\\\\Acme\",\n"
              "      \"reason\": null,\n"
              "      \"evidence\": \"Acme\"\n"
              "    },\n"
              "    {\n"
              "      \"result\": \"alreadyGone\",\n"
              "      \"kind\": \"Shortcut\",\n"
              "      \"item\": \"C:\\\\Users\\\\Ann\\\\Desktop\\\\Acme.lnk\",\n"
              "      \"reason\": null,\n"
              "      \"evidence\": \"Acme\"\n"
              "    },\n"
              "    {\n"
              "      \"result\": \"kept\",\n"
              "      \"kind\": \"Registry value\",\n"
              "      \"item\": \"HKEY_CURRENT_USER\\\\Software\\\\Acme\\\\\\\"Path\\\"\",\n"
              "      \"reason\": null,\n"
              "      \"evidence\": \"Acme\"\n"
              "    },\n"
              "    {\n"
              "      \"result\": \"refused\",\n"
              "      \"kind\": \"Folder\",\n"
              "      \"item\": \"C:\\\\Users\\\\Ann\\\\Documents\\\\Acme\",\n"
              "      \"reason\": \"the user's documents\",\n"
              "      \"evidence\": \"Acme\"\n"
              "    },\n"
              "    {\n"
              "      \"result\": \"failed\",\n"
              "      \"kind\": \"File\",\n"
              "      \"item\": \"C:\\\\Windows\\\\System32\\\\acmehook.dll\",\n"
              "      \"reason\": \"Access is denied.\",\n"
              "      \"evidence\": \"Acme\"\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

// A folder uninstall has no entry and no uninstaller: the folder is named instead of the program,
// and what is not known is null.
TEST(UninstallReportJson, AFolderUninstall) {
    // Installer, restore point, command, exit code and note stay unset, and each must come out as
    // null. For the exit code this matters most: an unset code must not turn into 0, which would
    // read as success.
    UninstallReport r;
    r.Program = "C:\\Tools\\Acme";
    r.Date = "2026-12-15 18:03:11";
    r.Mode = "Standard";
    // Unlike the null fields around it, the outcome has a value here, and it is written as it
    // stands.
    r.UninstallerOutcome = "not run";
    r.Backup = "Acme (2026-12-15 18:03)";
    r.Items = {{ItemResult::Removed, "Folder", "C:\\Tools\\Acme", "", ""}};
    // A null program makes the report's Program text appear under "folder", a name the document
    // with a program does not have. One removed item is enough for "complete", although no
    // uninstaller ran.
    EXPECT_EQ(UninstallReportJson(r, nullptr),
              "{\n"
              "  \"program\": null,\n"
              "  \"folder\": \"C:\\\\Tools\\\\Acme\",\n"
              "  \"result\": \"complete\",\n"
              "  \"date\": \"2026-12-15T18:03:11\",\n"
              "  \"mode\": \"standard\",\n"
              "  \"installer\": null,\n"
              "  \"restorePoint\": null,\n"
              "  \"uninstaller\": {\n"
              "    \"command\": null,\n"
              "    \"exitCode\": null,\n"
              "    \"outcome\": \"not run\",\n"
              "    \"note\": null\n"
              "  },\n"
              "  \"removedAnyway\": false,\n"
              "  \"backup\": \"Acme (2026-12-15 18:03)\",\n"
              "  \"counts\": {\n"
              "    \"removed\": 1,\n"
              "    \"alreadyGone\": 0,\n"
              "    \"kept\": 0,\n"
              "    \"refused\": 0,\n"
              "    \"notBackedUp\": 0,\n"
              "    \"failed\": 0\n"
              "  },\n"
              "  \"items\": [\n"
              "    {\n"
              "      \"result\": \"removed\",\n"
              "      \"kind\": \"Folder\",\n"
              "      \"item\": \"C:\\\\Tools\\\\Acme\",\n"
              "      \"reason\": null,\n"
              "      \"evidence\": null\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

// The fields that translate the report's words for scripts: the result, the installer as its id,
// a crash's exit code as the number it is, the date without its blank.
TEST(UninstallReportJson, ReportWordsAsScriptValues) {
    const ListedProgram program = AcmeProgram();
    // Returns one top-level line of the document without its indent. The line end and exactly two
    // blanks in the search text keep it from finding a nested name: "installer" also occurs inside
    // "program", four blanks deep.
    const auto line = [](const std::string& doc, const std::string& key) {
        const size_t at = doc.find("\n  \"" + key + "\": ");
        return at == std::string::npos ? std::string("<none>") : doc.substr(at + 3, doc.find('\n', at + 1) - at - 3);
    };
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*change)(UninstallReport&);
        const char* key;
        const char* shown;
    };
    const Case cases[] = {
        {"declined, nothing removed",
         [](UninstallReport& r) {
             r.UninstallerOutcome = "declined";
             r.ExitCode = 1602;
             // Needed for this result: the fixture's removed and failed items would otherwise make
             // it "incomplete", whatever the uninstaller did.
             r.Items.clear();
         },
         "result", "\"result\": \"nothingRemoved\","},
        {"removed anyway",
         [](UninstallReport& r) {
             r.UninstallerOutcome = "unclear";
             r.RemovedAnyway = true;
         },
         "removedAnyway", "\"removedAnyway\": true,"},
        {"Inno Setup", [](UninstallReport& r) { r.Installer = "Inno Setup"; }, "installer", "\"installer\": \"inno\","},
        {"NSIS", [](UninstallReport& r) { r.Installer = "NSIS"; }, "installer", "\"installer\": \"nsis\","},
        {"Other", [](UninstallReport& r) { r.Installer = "Other"; }, "installer", "\"installer\": \"other\","},
        {"a kind not known here", [](UninstallReport& r) { r.Installer = "Wise"; }, "installer",
         "\"installer\": \"Wise\","},
        {"no date", [](UninstallReport& r) { r.Date.clear(); }, "date", "\"date\": null,"},
        {"no restore point", [](UninstallReport& r) { r.RestorePoint = "System Restore is off"; }, "restorePoint",
         "\"restorePoint\": \"System Restore is off\","},
        {"no backup", [](UninstallReport& r) { r.Backup.clear(); }, "backup", "\"backup\": null,"},
    };
    for (const Case& c : cases) {
        // A fresh report for each case, so that no change carries over into the next one. The
        // program stays "msi" throughout, which proves that the top-level installer comes from the
        // report.
        UninstallReport r = AcmeReport();
        c.change(r);
        EXPECT_EQ(line(UninstallReportJson(r, &program), c.key), c.shown) << c.name;
    }

    UninstallReport kept = AcmeReport();
    kept.UninstallerOutcome = "declined";
    kept.Note = "\"Acme\" did not finish uninstalling (exit code 1). Nothing was removed.";
    // The helper above sees only names two blanks deep, so the nested note is searched for
    // directly. There is no comma after it because it is the last name in its object.
    EXPECT_NE(UninstallReportJson(kept, &program)
                  .find("    \"note\": \"\\\"Acme\\\" did not finish uninstalling (exit code 1). Nothing was removed.\"\n"),
              std::string::npos);

    UninstallReport crashed = AcmeReport();
    crashed.ExitCode = 0xC0000005u;
    // The code must be written as unsigned: 0xC0000005 is 3221225477, while a signed 32-bit value
    // would give -1073741819. The comma in the search text makes sure that the number ends there.
    EXPECT_NE(UninstallReportJson(crashed, &program).find("\"exitCode\": 3221225477,"), std::string::npos);
}
