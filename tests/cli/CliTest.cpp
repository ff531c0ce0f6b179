// The console program: its commands run in-process against seeded Uninstall entries, and the real
// quelmar-cli.exe run as a script runs it, with non-ASCII arguments and captured output.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppPaths.h"
#include "app/ProductInfo.h"
#include "app/cli/CliCommands.h"
#include "app/cli/ConsoleArguments.h"
#include "app/cli/ConsoleCancel.h"
#include "app/cli/ConsoleOutput.h"
#include "app/cli/ListCommand.h"
#include "base/JsonWriter.h"
#include "support/CapturedRun.h"
#include "support/Snapshots.h"
#include "support/TestSupport.h"
#include "win/FileAttributes.h"
#include "win/Handle.h"
#include "win/IniFile.h"
#include "win/WideText.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

struct Result {
    int code;
    std::string out;
    std::string err;
};

// Runs a command in this process and catches both output streams, so a test can check exit code,
// output and error text together without starting the program.
Result RunCommand(const std::vector<std::string>& args) {
    CapturedOutput out;
    const int code = RunCli(args, out);
    return {code, out.out, out.err};
}

// The result points into the vector, so the vector must outlive it. Only the first entry with that
// subkey is found. When two sources share a subkey name, the list has to be walked instead.
const ListedProgram* Find(const std::vector<ListedProgram>& programs, const std::string& subKey) {
    auto it = std::find_if(programs.begin(), programs.end(), [&](const ListedProgram& p) { return p.SubKey == subKey; });
    return it == programs.end() ? nullptr : &*it;
}

// The path is quoted because the folder may contain spaces. ProgramFolder has to end in a
// backslash, since none is added before the program's name.
std::wstring CliCommandLine(const std::wstring& arguments) {
    return L"\"" + ToWide(ProgramFolder()) + L"quelmar-cli.exe\" " + arguments;
}

}  // namespace

TEST(CliList, ListsTheSeededEntriesWithTheWindowsRules) {
    TempFolder dir("cli");
    // The uninstaller only has to exist. That is what separates this entry, expected to be
    // correctly installed, from the one that points to "gone.exe".
    ASSERT_TRUE(WriteFileText(dir / "uninst.exe", "MZ"));
    SeededUninstallEntry full(UniqueName("QmCliFull"), {{"DisplayName", "Cli \xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC Tool"},
                                                        {"UninstallString", "\"" + dir / "uninst.exe\" /S"},
                                                        {"Publisher", "Acme \"Q\""},
                                                        {"DisplayVersion", "2.1"},
                                                        {"InstallDate", "20240115"}});
    SeededUninstallEntry broken(UniqueName("QmCliBroken"), {{"DisplayName", "Cli Broken"}, {"UninstallString", dir / "gone.exe"}});
    SeededUninstallEntry nameless(UniqueName("QmCliNameless"), {{"UninstallString", "x"}});

    const std::vector<ListedProgram> programs = ListedPrograms(false);
    const ListedProgram* f = Find(programs, full.SubKey());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Name, "Cli \xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC Tool");
    EXPECT_EQ(f->Publisher, "Acme \"Q\"");
    EXPECT_EQ(f->Version, "2.1");
    EXPECT_EQ(f->InstallDate, "20240115");
    EXPECT_EQ(f->Source, "machine");
    // The / binds tighter than the +, so the path is joined first and then gets its opening quote;
    // the closing quote is already in the second part.
    EXPECT_EQ(f->UninstallCommand, "\"" + dir / "uninst.exe\" /S");
    EXPECT_TRUE(f->CorrectlyInstalled);

    const ListedProgram* b = Find(programs, broken.SubKey());
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->CorrectlyInstalled);
    // A value that is not in the registry stays unset and does not become an empty string, and the
    // JSON output writes it as null.
    EXPECT_EQ(b->Publisher, std::nullopt);
    EXPECT_EQ(b->Version, std::nullopt);
    EXPECT_EQ(b->InstallDate, std::nullopt);
    EXPECT_EQ(Find(programs, nameless.SubKey()), nullptr) << "the window lists no entry without a name";

    const Result json = RunCommand({"list", "--json"});
    EXPECT_EQ(json.code, 0);
    EXPECT_EQ(json.err, "");
    EXPECT_NE(json.out.find("\"name\": " + JsonQuoted(f->Name)), std::string::npos);
    // Matches three neighbouring fields with their line breaks and indentation, so a change in
    // field order or layout breaks this test as well as a wrong value.
    EXPECT_NE(json.out.find("\"subkey\": " + JsonQuoted(broken.SubKey()) + ",\n      \"uninstallCommand\": " +
                            JsonQuoted(dir / "gone.exe") + ",\n      \"correctlyInstalled\": false"),
              std::string::npos)
        << json.out;

    const Result text = RunCommand({"list", "--all"});
    EXPECT_EQ(text.code, 0);
    EXPECT_NE(text.out.find(f->Name + "\n  Publisher:           Acme \"Q\"\n"), std::string::npos) << text.out;
}

TEST(CliList, EverySourceAndTheHiddenEntriesWithAll) {
    // One subkey name used under two roots, to show that programs are told apart by source and
    // subkey together.
    const std::string shared = UniqueName("QmCliTwice");
    SeededUninstallEntry machine32(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, shared, {{"DisplayName", "Cli 32"}});
    SeededUninstallEntry user(HKEY_CURRENT_USER, KEY_WOW64_64KEY, shared, {{"DisplayName", "Cli user"}});
    SeededUninstallEntry update(UniqueName("QmCliUpdate"), {{"DisplayName", "Cli update"}, {"ParentKeyName", "Acme"}});

    const std::vector<ListedProgram> programs = ListedPrograms(false);
    int twice = 0;
    for (const ListedProgram& p : programs) {
        // The entries are told apart by their display names, so the test does not depend on which
        // source is read first.
        if (p.SubKey != shared) continue;
        ++twice;
        EXPECT_EQ(p.Source, p.Name == "Cli 32" ? "machine32" : "user") << p.Name;
    }
    EXPECT_EQ(twice, 2) << "one subkey name, two sources, two programs";
    EXPECT_EQ(Find(programs, update.SubKey()), nullptr) << "an update of another entry is hidden";
    const std::vector<ListedProgram> all = ListedPrograms(true);
    ASSERT_NE(Find(all, update.SubKey()), nullptr) << "--all shows it";
    EXPECT_EQ(Find(all, update.SubKey())->Source, "machine");
}

TEST(CliUsage, ExitCodesAndALineOnStandardErrorForEveryFailure) {
    // Code 2 stands for a command line that cannot be understood, code 3 for a well-formed one
    // that names something not found. errPart is a whole line where the exact wording matters and
    // a fragment elsewhere.
    const struct { std::vector<std::string> args; int code; const char* errPart; } cases[] = {
        {{}, 2, "quelmar-cli: no command given (see \"quelmar-cli --help\")\n"},
        {{"lst"}, 2, "quelmar-cli: unknown command \"lst\" (see \"quelmar-cli --help\")\n"},
        {{"list", "--jason"}, 2, "quelmar-cli: unknown option \"--jason\" for list (see \"quelmar-cli list --help\")\n"},
        {{"list", "extra"}, 2, "too many operands"},
        {{"uninstall"}, 2, "missing <name|subkey>"},
        {{"uninstall", "Acme", "--mode", "quick"}, 2, "\"quick\" is not a value of --mode"},
        {{"folder-uninstall", "C:\\x", "--mode", "standard"}, 2, "is not a value of --mode"},
        {{"restore"}, 2, "missing <backup name>"},
        {{"uninstall", "QmNoSuchProgram", "--dry-run"}, 3, "no listed program is named \"QmNoSuchProgram\""},
        {{"folder-uninstall", "C:\\QmNoSuchFolder"}, 3, "quelmar-cli: C:\\QmNoSuchFolder: no such folder\n"},
        {{"restore", "QmNoSuchBackup"}, 3, "no backup is listed under \"QmNoSuchBackup\""},
        {{"delete-backup", "QmNoSuchBackup"}, 3, "no backup is listed under"},
        {{"restore-registry", "C:\\QmNoSuch.zip"}, 3, "C:\\QmNoSuch.zip: no such file"},
    };
    for (const auto& c : cases) {
        const Result r = RunCommand(c.args);
        EXPECT_EQ(r.code, c.code) << c.errPart;
        // Standard output stays empty on failure, so a script that reads it never takes an error
        // text for a result.
        EXPECT_EQ(r.out, "") << c.errPart;
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(CliUsage, HelpForTheProgramAndEachCommand) {
    const Result overview = RunCommand({"--help"});
    EXPECT_EQ(overview.code, 0);
    EXPECT_EQ(overview.err, "");
    for (const CliCommand& c : CliCommands()) {
        // The space after the name matters: without it, a search for "restore" would be satisfied
        // by the line for "restore-registry".
        EXPECT_NE(overview.out.find("\n  " + std::string(c.Definition.Name) + " "), std::string::npos) << c.Definition.Name;
        // Both ways of asking, "list --help" and "help list", must begin with the same usage line.
        for (const std::vector<std::string>& args : {std::vector<std::string>{std::string(c.Definition.Name), "--help"},
                                                     std::vector<std::string>{"help", std::string(c.Definition.Name)}}) {
            const Result r = RunCommand(args);
            EXPECT_EQ(r.code, 0) << c.Definition.Name;
            EXPECT_EQ(r.out.rfind("Usage: quelmar-cli " + std::string(c.Definition.Name), 0), 0u) << r.out;
        }
    }
    EXPECT_NE(overview.out.find("0 done, 1 failed, 2 bad usage, 3 not found, 4 cancelled or declined"), std::string::npos);
    const Result version = RunCommand({"--version"});
    EXPECT_EQ(version.out, std::string("quelmar-cli ") + kVersionText + "\n");
}

TEST(CliArguments, WideCommandLineArrivesWholeInUtf8) {
    // The program's own name is dropped from the result. The wide character 03A9 arrives as the
    // two bytes CE A9.
    EXPECT_EQ(ArgumentsFromCommandLine(L"quelmar-cli.exe uninstall \"\x03A9 Tool\" --mode=thorough"),
              (std::vector<std::string>{"uninstall", "\xCE\xA9 Tool", "--mode=thorough"}));
    // Two backslashes before a closing quote stand for one backslash and the end of the argument.
    // The pair D83D DE00 is one character, U+1F600, and has to come out as the four bytes F0 9F 98
    // 80, not as two converted halves.
    EXPECT_EQ(ArgumentsFromCommandLine(L"\"C:\\Program Files\\Quelmar\\quelmar-cli.exe\" \"C:\\My Apps\\\\\" \xD83D\xDE00"),
              (std::vector<std::string>{"C:\\My Apps\\", "\xF0\x9F\x98\x80"}));
    EXPECT_EQ(ArgumentsFromCommandLine(L"quelmar-cli.exe"), std::vector<std::string>{});
    EXPECT_EQ(ArgumentsFromCommandLine(L""), std::vector<std::string>{});
}

// The real program, started as a script starts it: its output goes to pipes, so it is UTF-8 bytes.
TEST(CliProgram, NonAsciiArgumentsAndOutputThroughPipes) {
    const CapturedRun bad = RunCaptured(CliCommandLine(L"list --bogus-\x03A9\x65E5"));
    // The exit code and texts mean something only if the program started and ended, so the test
    // stops here otherwise.
    ASSERT_TRUE(bad.started);
    ASSERT_TRUE(bad.finished);
    EXPECT_EQ(bad.exitCode, 2u);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "quelmar-cli: unknown option \"--bogus-\xCE\xA9\xE6\x97\xA5\" for list (see \"quelmar-cli list --help\")\n");

    const CapturedRun missing = RunCaptured(CliCommandLine(L"uninstall \"\x03A9 Tool\" --yes"));
    EXPECT_EQ(missing.exitCode, 3u);
    EXPECT_EQ(missing.err, "quelmar-cli: no listed program is named \"\xCE\xA9 Tool\" (see \"quelmar-cli list\")\n");

    // The entry is written to the registry itself, which is how the separate process can see it.
    SeededUninstallEntry entry(UniqueName("QmCliPipe"), {{"DisplayName", "Pipe \xCE\xA9 Program"}});
    const CapturedRun list = RunCaptured(CliCommandLine(L"list --json"));
    EXPECT_EQ(list.exitCode, 0u);
    EXPECT_EQ(list.err, "");
    EXPECT_NE(list.out.find("\"name\": \"Pipe \xCE\xA9 Program\",\n      \"publisher\": null"), std::string::npos) << list.out;

    const CapturedRun help = RunCaptured(CliCommandLine(L"list --help"));
    EXPECT_EQ(help.exitCode, 0u);
    EXPECT_EQ(help.out.rfind("Usage: quelmar-cli list [--json] [--all]\n", 0), 0u) << help.out;
}

// A script that sends the output to a full disk or a pipe nobody reads must not see success.
TEST(CliProgram, OutputThatCannotBeWrittenIsAFailure) {
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    ASSERT_TRUE(CreatePipe(&outRead, &outWrite, nullptr, 0));
    // The error lines are read only after the last run, so the pipe gets room for 65536 bytes. A
    // write into a full pipe would wait for a reader that has not started yet.
    ASSERT_TRUE(CreatePipe(&errRead, &errWrite, nullptr, 1 << 16));
    CloseHandle(outRead);   // nobody reads: every write fails
    // The wrappers close the three remaining ends when the test finishes. outRead is not among
    // them because it is closed already.
    UniqueHandle outWriteEnd(outWrite), errReadEnd(errRead), errWriteEnd(errWrite);

    for (const std::vector<std::string>& args : {std::vector<std::string>{"list", "--json"}, std::vector<std::string>{"--help"}}) {
        ConsoleOutput out(outWrite, errWrite);
        // Commands that did their work still return 1 when their text could not be delivered.
        EXPECT_EQ(RunCli(args, out), 1) << args[0];
        EXPECT_NE(out.OutFailure(), "");
    }
    // This run fails on its arguments before it has any output, and its message goes to the error
    // pipe, which still works.
    ConsoleOutput badUsage(outWrite, errWrite);
    EXPECT_EQ(RunCli({"lst"}, badUsage), 2) << "the first failure keeps its own exit code";

    // The last write end must be closed before reading. While it is open, ReadFile would wait for
    // more data once the pipe is empty; after this it fails and the loop ends.
    errWriteEnd.Reset();
    std::string err;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(errRead, buf, sizeof buf, &n, nullptr) && n > 0) err.append(buf, n);
    EXPECT_NE(err.find("quelmar-cli: the output could not be written: "), std::string::npos) << err;
    // One line for each run: two about output that could not be written and one about the unknown
    // command.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
}

TEST(ConsoleCancel, CtrlCAndCtrlBreakAskToCancelOnlyWhileAScopeLives) {
    EXPECT_FALSE(ConsoleCancel::Handle(CTRL_C_EVENT)) << "no scope: the system's handling ends the process";
    {
        ConsoleCancel cancel;
        EXPECT_FALSE(cancel.Requested());
        // A wait of 0 milliseconds returns at once and just reports whether the event is set.
        EXPECT_EQ(WaitForSingleObject(cancel.Event(), 0), DWORD(WAIT_TIMEOUT));
        // Closing the console is not treated as a request to cancel, so it is left to the system
        // even while a scope is alive.
        EXPECT_FALSE(ConsoleCancel::Handle(CTRL_CLOSE_EVENT));
        EXPECT_FALSE(cancel.Requested());
        EXPECT_TRUE(ConsoleCancel::Handle(CTRL_C_EVENT));
        EXPECT_TRUE(cancel.Requested());
        // The event is set along with the flag, so code that waits on handles wakes up and need
        // not poll Requested.
        EXPECT_EQ(WaitForSingleObject(cancel.Event(), 0), DWORD(WAIT_OBJECT_0));
    }
    {
        ConsoleCancel cancel;
        EXPECT_FALSE(cancel.Requested()) << "each scope starts afresh";
        EXPECT_TRUE(ConsoleCancel::Handle(CTRL_BREAK_EVENT));
        EXPECT_TRUE(cancel.Requested());
    }
    // The end of the scope also ends the handling, so a later key press is no longer swallowed.
    EXPECT_FALSE(ConsoleCancel::Handle(CTRL_BREAK_EVENT));
}

namespace {

// A backup in the program's store holding one file, as an uninstall leaves it: the copy "1" and
// its former path in Files.ini.
std::string MakeFileBackup(const std::string& name, const std::string& formerPath, const std::string& content) {
    // This is the program's own store, not a temporary one, so the tests that call this have to
    // get their backups removed again.
    const BackupStore store = ProgramBackupStore();
    const std::string folder = store.CreateBackupFolder();
    WriteFileText(folder + "\\1", content);
    IniFile(folder + "\\" + kBackupFilesIni).WriteString(kBackupFilesSection, "1", formerPath);
    // Returns the name the index really gave, which may carry a number when the wanted one is
    // taken.
    return store.AddToIndex(name, folder, CurrentDateTime());
}

}  // namespace

TEST(CliBackups, ListRestoreAndDeleteAsTheBackupsPageDoes) {
    TempFolder dir("cli-backups");
    const std::string restoredName = UniqueName("QmCliRestore");
    const std::string deletedName = UniqueName("QmCliDelete");
    const std::string restored = MakeFileBackup(restoredName, dir / "back.txt", "kept bytes");
    const std::string deleted = MakeFileBackup(deletedName, dir / "never.txt", "x");

    const Result list = RunCommand({"backups", "--json"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_NE(list.out.find("\"name\": \"" + restoredName + "\""), std::string::npos) << list.out;
    // The date has to begin with the four-digit year, here one that starts with 20.
    EXPECT_NE(list.out.find("\"date\": \"20"), std::string::npos) << "an ISO date: " << list.out;

    const Result restore = RunCommand({"restore", restoredName});
    EXPECT_EQ(restore.code, 0) << restore.err;
    EXPECT_EQ(ReadFileBytes(dir / "back.txt"), "kept bytes");

    const Result remove = RunCommand({"delete-backup", deletedName});
    EXPECT_EQ(remove.code, 0) << remove.err;
    // Deleting a backup throws its copy away and must not write the file back to its former place.
    EXPECT_FALSE(IsExistingFile(dir / "never.txt"));
    for (const auto& e : ProgramBackupStore().ReadIndex()) {
        // A complete restore takes the backup off the list by itself, while the other one went
        // through delete-backup.
        EXPECT_NE(e.Name, restored) << "a restored backup has done its work";
        EXPECT_NE(e.Name, deleted);
    }
}

TEST(CliBackups, ARestoreThatFailsIsPartlyDoneAndKeepsTheBackup) {
    TempFolder dir("cli-backups");
    const std::string name = UniqueName("QmCliReadOnly");
    ASSERT_TRUE(WriteFileText(dir / "locked.txt", "newer"));
    // The read-only mark makes the restore fail on a file that exists with newer content.
    SetFileAttributesA((dir / "locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    const std::string key = MakeFileBackup(name, dir / "locked.txt", "older");

    const Result r = RunCommand({"restore", name});
    // The mark is taken off right after the run, before the checks, so the temporary folder can be
    // deleted whatever they find.
    SetFileAttributesA((dir / "locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    // Code 5 is separate from the plain failure code 1: the command ran, but not everything was
    // put back.
    EXPECT_EQ(r.code, 5);
    EXPECT_NE(r.err.find("locked.txt"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(dir / "locked.txt"), "newer");
    bool listed = false;
    for (const auto& e : ProgramBackupStore().ReadIndex()) listed |= e.Name == key;
    EXPECT_TRUE(listed) << "the backup is still the only copy of the older file";
    // Removes the backup from the program's own store, where it would otherwise stay after the
    // test.
    EXPECT_EQ(RunCommand({"delete-backup", key}).code, 0);
}

TEST(CliBackups, RegistryBackupIntoAFolderThatCannotBeMadeFails) {
    TempFolder dir("cli-backups");
    ASSERT_TRUE(WriteFileText(dir / "file", "x"));
    // "file" is an ordinary file, so the folder "sub" cannot be made below it.
    const Result r = RunCommand({"backup-registry", dir / "file\\sub"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("sub"), std::string::npos) << r.err;
    // One failure gives one line, even though several root keys would have been written to that
    // folder.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}
