// A program installed under a folder named in Greek, Cyrillic and Japanese letters: the list shows
// it as correctly installed and its uninstall command runs whole. Every call that reports a size
// goes through the wide interface, so such paths are never cut short.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "ChildProcess.h"
#include "inventory/InstallCheck.h"
#include "inventory/ProgramEntries.h"
#include "support/TestSupport.h"
#include "system/RunProgram.h"
#include "win/EnvironmentText.h"
#include "win/ShellFolders.h"

namespace quelmar {
namespace {

using test::CopyChildProgram;
using test::SeededUninstallEntry;
using test::UniqueName;

// Removes the folder the test made in Program Files, with the one program in it.
struct InstalledFolder {
    std::string path, exe;
    explicit InstalledFolder(std::string p) : path(std::move(p)), exe(path + "\\uninst.exe") {
        CreateDirectoryA(path.c_str(), nullptr);
    }
    ~InstalledFolder() {
        DeleteFileA(exe.c_str());
        RemoveDirectoryA(path.c_str());
    }
};

TEST(NonAsciiInstallFolder, IsListedAsInstalledAndItsUninstallerRunsWhole) {
    // "Ωmega Жук 日本": three bytes a character in UTF-8 for the Japanese, two for the others.
    const std::string name = "\xCE\xA9mega \xD0\x96\xD1\x83\xD0\xBA \xE6\x97\xA5\xE6\x9C\xAC " + UniqueName("");
    const InstalledFolder folder(ProgramFilesFolder() + "\\" + name);
    ASSERT_TRUE(CopyChildProgram(folder.exe));
    // As installers write it: through %ProgramFiles%, which the list expands.
    const std::string command = "\"%ProgramFiles%\\" + name + "\\uninst.exe\" 0 7";
    EXPECT_EQ(ExpandEnvironmentText("%ProgramFiles%\\" + name), folder.path);
    const std::string subKey = UniqueName("quelmar-omega");
    const SeededUninstallEntry entry(subKey, {{"DisplayName", name}, {"UninstallString", command},
                                              {"InstallLocation", folder.path}});

    bool listed = false;
    for (const ProgramRow& row : ReadProgramEntries().Rows) {
        if (row.SubKeyName != subKey) continue;
        listed = true;
        EXPECT_EQ(row.Caption, name);
        EXPECT_EQ(row.Record.InstallLocation, folder.path);
        EXPECT_FALSE(row.Record.Broken) << row.UninstallCommand;
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(IsCorrectlyInstalled(ProgramRecord{HKEY_LOCAL_MACHINE, entry.KeyPath()}));

    // The program started by the whole path ends with the code it was given.
    std::atomic<bool> cancel{false};
    EXPECT_EQ(RunHiddenAndWait(ExpandEnvironmentText(command), cancel), 7);
}

}  // namespace
}  // namespace quelmar
