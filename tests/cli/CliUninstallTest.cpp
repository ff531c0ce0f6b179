// The console's uninstall and folder-uninstall on programs installed into the test prefix: a dry
// run that changes nothing, an unattended uninstall, and each way it can end for a script.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliOutput.h"
#include "app/cli/UninstallCommands.h"
#include "engine/BackupRestore.h"
#include "support/BulkDecoy.h"
#include "support/ProgramBackups.h"
#include "support/Shortcuts.h"
#include "support/CapturedRun.h"
#include "support/TestProgram.h"
#include "support/TestSupport.h"
#include "win/IniFile.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"
#include "win/WideText.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

struct Ran {
    int code;
    std::string out;
    std::string err;
};

// JSON's spelling of a path: each backslash doubled.
std::string EscapedForJson(const std::string& text) {
    std::string escaped;
    for (const char c : text) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

Ran Cli(const std::vector<std::string>& args) {
    CapturedOutput out;
    const int code = RunCli(args, out);
    return {code, out.out, out.err};
}



}  // namespace

TEST(CliUninstall, ADryRunPrintsTheReviewListAndChangesNothing) {
    TempFolder temp("cli-dry");
    TestProgram program("Qmcld", temp / "done.txt");
    const std::set<std::string> before = TreeBelow(program.Folder);
    const auto backupsBefore = ProgramBackupStore().ReadIndex().size();

    const Ran r = Cli({"uninstall", program.Name, "--dry-run"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("remove  Folder           " + program.Folder), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(program.AppData), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("HKEY_LOCAL_MACHINE\\Software\\" + program.Name), std::string::npos) << r.out;

    std::string what;
    EXPECT_TRUE(program.AllLeftoversPresent(what)) << what;
    EXPECT_EQ(TreeBelow(program.Folder), before);
    EXPECT_FALSE(FileExists(temp / "done.txt")) << "the uninstaller never ran";
    EXPECT_EQ(ProgramBackupStore().ReadIndex().size(), backupsBefore) << "no backup was made";
}

TEST(CliUninstall, WithYesTheProgramGoesAndTheScriptReadsDone) {
    TempFolder temp("cli-yes");
    TestProgram program("Qmcly", temp / "done.txt");
    TestProgram other("Qmclo", temp / "other.txt");

    const Ran r = Cli({"uninstall", program.DisplayName, "--yes", "--no-restore-point"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("remove  "), std::string::npos) << "the review list is printed: " << r.out;
    EXPECT_NE(r.out.find("Uninstalled; the backup is listed as \"" + program.DisplayName + "\""), std::string::npos);
    std::string what;
    EXPECT_TRUE(FileExists(temp / "done.txt"));
    EXPECT_TRUE(program.NoLeftoverPresent(what)) << what;
    EXPECT_TRUE(other.AllLeftoversPresent(what)) << what;
    DropProgramBackup(program.DisplayName);
}

TEST(CliUninstall, EachWayItEndsHasItsExitCode) {
    TempFolder temp("cli-codes");
    TestProgram a("Qmcla", temp / "a.txt");
    TestProgram b("Qmclb", temp / "b.txt");
    // Two entries of one display name: the script must choose by subkey.
    SeededUninstallEntry twin(UniqueName("QmclTwin"), {{"DisplayName", a.DisplayName}, {"UninstallString", "x.exe"}});

    const Ran missing = Cli({"uninstall", "QmclNoSuchProgram", "--yes"});
    EXPECT_EQ(missing.code, 3);
    EXPECT_NE(missing.err.find("no listed program is named \"QmclNoSuchProgram\""), std::string::npos) << missing.err;

    const Ran ambiguous = Cli({"uninstall", a.DisplayName, "--yes"});
    EXPECT_EQ(ambiguous.code, 1);
    EXPECT_NE(ambiguous.err.find("  " + twin.SubKey() + "\n"), std::string::npos) << ambiguous.err;
    EXPECT_NE(ambiguous.err.find("  " + a.Name + "\n"), std::string::npos) << ambiguous.err;

    // Without --yes the question is asked on the console; an empty answer is No.
    const CapturedRun declined = RunCaptured(L"\"" + ToWide(ProgramFolder()) + L"quelmar-cli.exe\" uninstall " +
                                             ToWide(b.Name) + L" --no-restore-point");
    EXPECT_EQ(declined.exitCode, 4u) << declined.err;
    EXPECT_NE(declined.err.find("Confirm Uninstall"), std::string::npos) << declined.err;
    std::string what;
    EXPECT_TRUE(b.AllLeftoversPresent(what)) << what;

    // The warning about the system maker's programs is never answered by --yes.
    const std::string maker = temp / UniqueName("QmclMaker");
    ASSERT_TRUE(WriteFileText(maker + "\\readme.txt", "x"));
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    ASSERT_TRUE(CopyFileA((std::string(system) + "\\kernel32.dll").c_str(), (maker + "\\setup.exe").c_str(), FALSE));
    const Ran warned = Cli({"folder-uninstall", maker, "--yes", "--no-restore-point"});
    EXPECT_EQ(warned.code, 4) << warned.err;
    EXPECT_NE(warned.err.find("Legitimate Applications Detected"), std::string::npos) << warned.err;
    EXPECT_TRUE(FileExists(maker + "\\setup.exe"));

    const Ran refused = Cli({"folder-uninstall", "C:\\Windows", "--yes"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("will not uninstall the folder"), std::string::npos) << refused.err;
}

// The program's own uninstaller is cancelled: an unattended run removes nothing and exits 1 with
// the line, --yes never agrees to more, and only --remove-leftovers-anyway goes on. The dry run
// names each phase, and --no-restore-point prints no restore-point line.
TEST(CliUninstall, ACancelledUninstallerStopsTheScriptUnlessTheLeftoversAreWantedAnyway) {
    TempFolder temp("cli-cancel");
    TestProgram program("Qmclc", temp / "done.txt");
    {
        RegKey entry;
        ASSERT_EQ(entry.Open(HKEY_LOCAL_MACHINE, program.EntryPath, KEY_ALL_ACCESS), ERROR_SUCCESS);
        entry.WriteString("Inno Setup: App Path", program.Folder);
    }
    program.AddUninstallerArguments("--exit 1");

    const Ran dry = Cli({"uninstall", program.Name, "--dry-run"});
    EXPECT_EQ(dry.code, 0) << dry.err;
    for (const char* phase : {"Searching for the program's leftovers...", "Looking for the libraries only the program uses...",
                              "Listing what would be backed up and removed..."})
        EXPECT_NE(dry.err.find(phase), std::string::npos) << dry.err;

    const Ran kept = Cli({"uninstall", program.Name, "--yes", "--no-restore-point"});
    EXPECT_EQ(kept.code, 1) << kept.err;
    EXPECT_NE(kept.err.find("\"" + program.DisplayName + "\" did not finish uninstalling (exit code 1). Nothing was removed."),
              std::string::npos)
        << kept.err;
    EXPECT_NE(kept.err.find("Not confirmed by --yes"), std::string::npos) << kept.err;
    EXPECT_EQ(kept.err.find("Restore"), std::string::npos) << "no restore-point line: " << kept.err;
    std::string what;
    EXPECT_TRUE(program.AllLeftoversPresent(what)) << what;
    EXPECT_FALSE(IniFile(ProgramBackupStore().IndexFile()).ReadString("Backups", program.DisplayName).has_value())
        << "the backup of a declined uninstall is deleted";

    const Ran anyway = Cli({"uninstall", program.Name, "--yes", "--no-restore-point", "--remove-leftovers-anyway", "--json"});
    EXPECT_EQ(anyway.code, 0) << anyway.err;
    EXPECT_FALSE(FolderExists(program.Folder));
    EXPECT_FALSE(FolderExists(program.AppData));
    // Standard output is the report's document alone; the list went to standard error.
    ASSERT_FALSE(anyway.out.empty());
    EXPECT_EQ(anyway.out.front(), '{') << anyway.out;
    for (const std::string& part :
         {std::string("\"subkey\": \"") + program.Name + "\"", std::string("\"installer\": \"inno\""),
          std::string("\"outcome\": \"declined\""), std::string("\"exitCode\": 1,"), std::string("\"removedAnyway\": true"),
          std::string("\"result\": \"complete\""), std::string("\"result\": \"removed\"")})
        EXPECT_NE(anyway.out.find(part), std::string::npos) << part << "\n" << anyway.out;
    EXPECT_NE(anyway.err.find("remove  "), std::string::npos) << anyway.err;
    DropProgramBackup(program.DisplayName);
}

TEST(CliUninstall, FolderUninstallOfAnUnlistedFolder) {
    TempFolder temp("cli-folder");
    const std::string folder = temp / UniqueName("QmclDir");
    ASSERT_TRUE(WriteFileText(folder + "\\data\\state.bin", "x"));
    ASSERT_TRUE(WriteFileText(temp / "keep.txt", "not in the folder"));

    const Ran r = Cli({"folder-uninstall", folder, "--yes", "--no-restore-point"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(FolderExists(folder));
    EXPECT_TRUE(FileExists(temp / "keep.txt"));
    DropProgramBackup("Quelpurge of \"" + folder.substr(folder.rfind('\\') + 1) + "\"");
}

// A program is named by its subkey, its display name, or its display name without the version
// its installer added; a name that fits several picks none of them alone.
TEST(CliUninstall, ProgramsAreNamedWithOrWithoutTheVersionTheirInstallerAdded) {
    const auto record = [](const char* subKey, const char* name) {
        ProgramRecord r;
        r.SubKeyName = subKey;
        r.DisplayName = name;
        return r;
    };
    const std::vector<ProgramRecord> listed = {
        record("Harbor_is1", "Harbor version 1.4.2"), record("Notes64", "Notes 2.0 (x64)"),
        record("Notes32", "Notes 2.0"), record("Tool", "Tool"), record("Tool2", "Tool 2"),
    };
    const struct {
        const char* name;
        std::vector<std::string> picked;
    } cases[] = {
        {"Harbor", {"Harbor_is1"}},
        {"harbor version 1.4.2", {"Harbor_is1"}},
        {"Harbor_is1", {"Harbor_is1"}},
        {"Notes", {"Notes64", "Notes32"}},   // two programs: the caller lists them and fails
        {"Tool", {"Tool"}},                // the exact name wins over "Tool 2"
        {"Harb", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> picked;
        for (const ProgramRecord& p : ProgramsNamed(c.name, listed)) picked.push_back(p.SubKeyName);
        EXPECT_EQ(picked, c.picked) << c.name;
    }
}

// Several names: one run for all of them, a line per program, the progress on standard error and
// one JSON array of the reports; the program whose uninstaller declines keeps everything, and so
// does its maker's sibling that was not named.
TEST(CliUninstall, SeveralNamesGoTogetherAndEachProgramIsReportedOnItsOwn) {
    TempFolder temp("cli-bulk");
    BulkDecoy m(temp);
    const Ran r = Cli({"uninstall", m.First.Name, m.Second.DisplayName, m.Declining.Name, "--yes", "--no-restore-point",
                       "--json"});
    EXPECT_EQ(r.code, 5) << "one program was not uninstalled: " << r.err;
    EXPECT_NE(r.err.find("Program 2 of 3: " + m.Second.DisplayName + " \xE2\x80\x94 running its uninstaller"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("\n" + m.First.DisplayName + ":\n"), std::string::npos) << "the list is grouped: " << r.err;
    EXPECT_NE(r.err.find(m.First.DisplayName + ": Uninstall Complete"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(m.Declining.DisplayName + ": \"" + m.Declining.DisplayName + "\" did not finish uninstalling"),
              std::string::npos)
        << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.front(), '[') << r.out;
    size_t reports = 0;
    for (size_t at = r.out.find("\"program\""); at != std::string::npos; at = r.out.find("\"program\"", at + 1)) ++reports;
    EXPECT_EQ(reports, 3u) << r.out;

    std::string what;
    EXPECT_TRUE(m.First.NoLeftoverPresent(what)) << what;
    EXPECT_TRUE(m.Second.NoLeftoverPresent(what)) << what;
    EXPECT_TRUE(m.Declining.AllLeftoversPresent(what)) << what;
    EXPECT_TRUE(m.Sibling.AllLeftoversPresent(what)) << what;
    EXPECT_TRUE(FolderExists(m.DataOf(m.Sibling)));
    EXPECT_FALSE(FolderExists(m.DataOf(m.First)));
    DropProgramBackup(m.First.DisplayName);
    DropProgramBackup(m.Second.DisplayName);
}

// `leftovers` lists what a removed program left (a shortcut and a file type naming its missing
// program are certain; its old folder is likely), and --remove --yes takes only the certain ones,
// into a backup listed as "Leftovers of <date>".
TEST(CliUninstall, LeftoversAreListedAndOnlyTheCertainOnesGoUnattended) {
    TempFolder temp("cli-left");
    const std::string gone = UniqueName("QmclGone");
    const std::string folder = ProgramFilesFolder() + "\\" + gone, exe = folder + "\\gone.exe";
    const std::string shortcut = SpecialFolderPath(CSIDL_PROGRAMS) + "\\" + gone + ".lnk";
    const std::string fileType = "Software\\Classes\\" + gone + ".Doc";
    ASSERT_TRUE(WriteFileText(exe, "x"));
    ASSERT_TRUE(MakeShortcut(shortcut, exe));
    ASSERT_TRUE(DeleteFileA(exe.c_str()));
    ASSERT_TRUE(WriteFileText(folder + "\\settings.ini", "x"));
    TempRegKey type(HKEY_CURRENT_USER, fileType);
    {
        RegKey command;
        ASSERT_EQ(command.Create(HKEY_CURRENT_USER, fileType + "\\shell\\open\\command"), ERROR_SUCCESS);
        command.WriteString("", "\"" + exe + "\" \"%1\"");
    }

    const Ran listed = Cli({"leftovers", "--json", "--min-age", "0"});
    EXPECT_EQ(listed.code, 0) << listed.err;
    for (const std::string& item : {shortcut, folder, "HKEY_CURRENT_USER\\" + fileType})
        EXPECT_NE(listed.out.find(EscapedForJson(item)), std::string::npos) << item << "\n" << listed.out;
    EXPECT_NE(listed.out.find("\"certain\": false"), std::string::npos) << listed.out;

    const Ran removed = Cli({"leftovers", "--remove", "--yes", "--min-age", "0"});
    EXPECT_EQ(removed.code, 0) << removed.err;
    EXPECT_FALSE(FileExists(shortcut));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, fileType));
    EXPECT_TRUE(FileExists(folder + "\\settings.ini")) << "a likely leftover goes only when the user ticks it";
    EXPECT_NE(removed.out.find("the backup is listed as \"Leftovers of "), std::string::npos) << removed.out;
    for (const auto& entry : ProgramBackupStore().ReadIndex())
        if (entry.Name.rfind("Leftovers of ", 0) == 0) DropProgramBackup(entry.Name);
    RemoveMadeTree(folder);
}
