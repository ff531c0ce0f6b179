// Whether an entry's uninstaller exists, against real files and real Uninstall entries.
#include <gtest/gtest.h>

#include "inventory/InstallCheck.h"
#include "support/TestSupport.h"
#include "win/RegKey.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// An Uninstall entry with the given UninstallString, tested as the list tests it.
bool CheckCommand(const std::string& command) {
    // The entry is a real one in the registry and goes when `entry` leaves scope, so the check
    // must run inside this function. The unique name keeps it apart from entries the machine
    // already has.
    SeededUninstallEntry entry(UniqueName("QmCheck"), {{"DisplayName", "Check"}, {"UninstallString", command}});
    ProgramRecord record;
    // Just the path is filled in; the record's root and view keep their default values.
    record.KeyPath = entry.KeyPath();
    return IsCorrectlyInstalled(record);
}

}  // namespace

TEST(IsCorrectlyInstalled, CommandForms) {
    TempFolder dir("check");
    // The folder ends in a backslash, so file names are appended directly. Spaces in both the
    // folder and `unins 000.exe` mean an unquoted command does not show where its path ends.
    const std::string app = dir / "My App\\";
    ASSERT_TRUE(WriteFileText(app + "unins 000.exe", "MZ"));
    ASSERT_TRUE(WriteFileText(app + "plain.exe", "MZ"));
    TempFolder pathDir("path");
    ASSERT_TRUE(WriteFileText(pathDir / "pathtool.exe", "MZ"));
    // The Windows folders stay on the list because MsiExec.exe lives there; `pathtool` can be
    // found through the last folder alone.
    ScopedEnvironment path("PATH", "C:\\windows\\system32;C:\\windows;" + pathDir.Path());
    // The value ends in a backslash too, so `%QM_APP_DIR%unins 000.exe` expands to a full path
    // with no separator in between.
    ScopedEnvironment appDir("QM_APP_DIR", app);

    std::string doubled;
    // Each backslash becomes two, so `C:\a` turns into `C:\\a`. Both branches build a std::string
    // because the conditional needs one common type.
    for (char c : app + "unins 000.exe") doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);

    const struct { std::string command; bool correct; } cases[] = {
        {"\"" + app + "unins 000.exe\"", true},                 // quoted path with spaces
        {"\"" + app + "unins 000.exe\" /S /LOG=\"x y\"", true},  // quoted, then switches
        {app + "unins 000.exe /S", true},                        // unquoted with spaces and a switch
        {app + "plain.exe", true},
        {"pathtool /uninstall all", true},                       // bare name on PATH, no .exe
        {"pathtool.exe /uninstall", true},
        {"MsiExec.exe /X{11111111-2222-3333-4444-555555555555}", true},
        {"%QM_APP_DIR%unins 000.exe /quiet", true},              // %NAME% expanded first
        {doubled, true},                                         // doubled backslashes made single
        {"\\\"" + app + "plain.exe\"", true},                    // a stray leading backslash goes
        {"\\\\?\\" + app + "plain.exe", true},                   // a path starting with two backslashes
        {"   ", false},
        {"", false},
        {app + "missing.exe", false},
        {"\"" + app + "missing.exe\" /S", false},
        {"nosuchtool /x", false},
    };
    // The command is printed on failure, since the loop gives no other hint which case went wrong.
    for (const auto& c : cases) EXPECT_EQ(CheckCommand(c.command), c.correct) << c.command;
}

TEST(IsCorrectlyInstalled, EntryStates) {
    TempFolder dir("state");
    ASSERT_TRUE(WriteFileText(dir / "u.exe", "MZ"));
    ProgramRecord record;

    // Nothing was created under this name, so opening the key fails.
    record.KeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + UniqueName("QmMissing");
    EXPECT_TRUE(IsCorrectlyInstalled(record)) << "an entry that cannot be opened counts as correct";

    SeededUninstallEntry noCommand(UniqueName("QmNoCmd"), {{"DisplayName", "No command"}});
    record.KeyPath = noCommand.KeyPath();
    EXPECT_TRUE(IsCorrectlyInstalled(record)) << "no UninstallString value";

    {
        RegKey key;
        // The entry had no UninstallString so far. Taken as the text 7, the number would name no
        // file and the check would turn false, so the result below shows that the value's type
        // matters.
        key.Open(HKEY_LOCAL_MACHINE, noCommand.KeyPath(), KEY_ALL_ACCESS);
        key.WriteDword("UninstallString", 7);
    }
    EXPECT_TRUE(IsCorrectlyInstalled(record)) << "a number under the name counts as absent";

    SeededUninstallEntry deleted(UniqueName("QmDel"), {{"DisplayName", "Del"}, {"UninstallString", dir / "u.exe"}});
    record.KeyPath = deleted.KeyPath();
    EXPECT_TRUE(IsCorrectlyInstalled(record));
    // The registry entry and the record stay as they were, so the change from true to false can
    // come from the disk alone.
    DeleteFileA((dir / "u.exe").c_str());
    EXPECT_FALSE(IsCorrectlyInstalled(record)) << "re-read from disk at each call";
}

TEST(NormaliseUninstallCommand, Cases) {
    const struct { const char* raw; const char* normal; } cases[] = {
        {"\"C:\\A B\\u.exe\"", "C:\\A B\\u.exe"},
        {"\"C:\\A B\\u.exe\" /S", "C:\\A B\\u.exe\" /S"},
        {"\\\"C:\\u.exe\"", "C:\\u.exe"},
        {"  C:\\u.exe  ", "C:\\u.exe"},
        {"C:\\\\A\\\\u.exe", "C:\\A\\u.exe"},
        {"\\\\server\\share\\u.exe", "\\\\server\\share\\u.exe"},
        {"\\\\\\\\server\\\\share\\\\u.exe", "\\\\server\\share\\u.exe"},
        {"\"\\\\server\\share\\u.exe\"", "\\\\server\\share\\u.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormaliseUninstallCommand(c.raw), c.normal) << c.raw;
}

TEST(FileProbe, AnswersLikeTheFileSystem) {
    TempFolder dir("probe");
    ASSERT_TRUE(WriteFileText(dir / "Tool.exe", "MZ"));
    ASSERT_TRUE(WriteFileText(dir / "sub\\inner.exe", "MZ"));
    // The name is written as UTF-8 bytes; the escape ends before `p`, which is no hex digit.
    ASSERT_TRUE(WriteFileText(dir / "\xC3\x84pfel.exe", "MZ"));  // Äpfel.exe
    const std::string d = dir.Path();
    // The spellings on which a lookup in a folder listing could differ from Windows: case (also of
    // a non-ASCII letter), a trailing dot or space, a forward slash, a short name, a stream, stray
    // quotes, a folder, a relative name. No answers are listed, as the uncached IsExistingFile
    // supplies them.
    const std::string paths[] = {
        d + "Tool.exe", d + "TOOL.EXE", d + "tool.exe.", d + "tool.exe ", d + "sub", d + "sub\\", d + "sub\\inner.exe",
        d + "sub\\missing.exe", d + "missing.exe", d + "sub/inner.exe", d + "\"Tool.exe\"", d + "Tool.exe\" /S",
        d + "Tool.exe /S", d + "\xC3\x84pfel.exe", d + "\xC3\xA4pfel.exe", d + "TOOL~1.EXE", d + "Tool.exe:stream",
        d + "C:\\Tool.exe", "Tool.exe", d,
    };
    FileProbe listed;
    listed.CacheFolders({d, d + "sub\\"});
    listed.ListFoldersOnDemand();
    for (const std::string& p : paths) {
        EXPECT_EQ(listed.IsExistingFile(p), IsExistingFile(p)) << p;
        // A new probe for each path starts with no folder cached, so no earlier answer can help
        // it.
        EXPECT_EQ(FileProbe().IsExistingFile(p), IsExistingFile(p)) << p;
    }
}
