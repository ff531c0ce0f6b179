// Programs installed by real installers, built in the test build from Debian's packages (an NSIS
// installer by makensis, a Windows Installer package by wixl), each uninstalled by the sequence
// while the other stays whole: the NSIS uninstaller's re-launch from the temporary folder is
// waited for, and the Windows Installer entry's command runs as its silent removal.
#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/UninstallSequence.h"
#include "engine/UninstallerCommand.h"
#include "inventory/ProgramEntries.h"
#include "support/RealInstaller.h"
#include "support/RecordingView.h"
#include "support/TestProgram.h"
#include "support/TestSupport.h"
#include "win/Handle.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

constexpr const char* kWixCode = "{6B1F2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}";

bool ProcessRunning(const char* exeName) {
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry))
        if (lstrcmpiA(entry.szExeFile, exeName) == 0) return true;
    return false;
}

// Whatever the installers left is taken away after the test.
struct InstalledDemos {
    std::string nsisFolder = SpecialFolderPath(CSIDL_PROGRAM_FILES) + "\\QmNsisDemo";
    std::string wixFolder = SpecialFolderPath(CSIDL_PROGRAM_FILES) + "\\QmWixDemo";
    std::string nsisData = SpecialFolderPath(CSIDL_APPDATA) + "\\QmNsisDemo";
    ~InstalledDemos() {
        RunWaited("msiexec /x " + std::string(kWixCode) + " /qn");
        for (const std::string& f : {nsisFolder, wixFolder, nsisData}) RemoveMadeTree(f);
        DeleteFileA((SpecialFolderPath(CSIDL_PROGRAMS) + "\\QmNsisDemo.lnk").c_str());
        DeleteTree(HKEY_CURRENT_USER, "Software\\QmNsisDemo");
        DeleteTree(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\QmNsisDemo");
    }
};

UninstallOutcome Uninstall(const ProgramRecord& program, const TempFolder& temp, RecordingView& view) {
    UninstallSession session(view);
    session.RestorePointRequest = [](const std::string&) { return std::string(); };
    view.Answers = {tmAnswerYes};
    return RunUninstall(session, program, {BackupStore(temp / "Backups", temp / "Quelmar.ini"), temp / "Quelmar.ign"});
}

}  // namespace

TEST(InstallerTechnologies, NsisAndWindowsInstallerProgramsGoEachLeavingTheOtherWhole) {
    InstalledDemos demos;
    ASSERT_EQ(RunWaited("\"" + ProgramFolder() + "fixture_nsis_setup.exe\" /S"), 0u);
    ASSERT_EQ(RunWaited("msiexec /i \"" + ProgramFolder() + "fixture_wix.msi\" /qn"), 0u);
    const std::optional<ProgramRecord> nsis = Listed("QmNsisDemo");
    const std::optional<ProgramRecord> wix = Listed("QmWixDemo");
    ASSERT_TRUE(nsis && wix);
    ASSERT_TRUE(FileExists(demos.nsisFolder + "\\uninst.exe"));
    ASSERT_TRUE(FileExists(demos.nsisData + "\\settings.ini"));
    ASSERT_TRUE(FileExists(demos.wixFolder + "\\QmWixDemo.exe"));

    {
        SCOPED_TRACE("NSIS");
        TempFolder temp("inst");
        RecordingView view;
        EXPECT_EQ(Uninstall(*nsis, temp, view), UninstallOutcome::Completed);
        EXPECT_FALSE(ProcessRunning("Au_.exe")) << "the uninstaller's copy was waited for";
        EXPECT_FALSE(Listed("QmNsisDemo"));
        EXPECT_FALSE(FolderExists(demos.nsisFolder));
        EXPECT_FALSE(FolderExists(demos.nsisData)) << "the leftover the uninstaller kept";
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\QmNsisDemo"));
        EXPECT_TRUE(FileExists(demos.wixFolder + "\\QmWixDemo.exe"));
        EXPECT_TRUE(Listed("QmWixDemo"));
    }
    {
        SCOPED_TRACE("Windows Installer");
        // The entry Windows Installer wrote names msiexec and the product code; it runs silently.
        EXPECT_TRUE(SilentWindowsInstallerCommand(wix->UninstallString).has_value()) << wix->UninstallString;
        TempFolder temp("inst");
        RecordingView view;
        EXPECT_EQ(Uninstall(*wix, temp, view), UninstallOutcome::Completed);
        EXPECT_FALSE(Listed("QmWixDemo"));
        EXPECT_FALSE(FileExists(demos.wixFolder + "\\QmWixDemo.exe"));
        EXPECT_FALSE(FolderExists(demos.wixFolder));
        EXPECT_EQ(view.Titles(), std::vector<std::string>{"Confirm Uninstall"});
    }
}

// An NSIS entry without a quiet command of its own: asked for quiet uninstalls, its uninstaller
// runs hidden with NSIS's "/S" and no window waits for an answer.
TEST(InstallerTechnologies, AQuietUninstallGivesAnNsisUninstallerItsSilentSwitch) {
    InstalledDemos demos;
    ASSERT_EQ(RunWaited("\"" + ProgramFolder() + "fixture_nsis_setup.exe\" /S"), 0u);
    {
        RegKey entry;
        ASSERT_EQ(entry.Open(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\QmNsisDemo", KEY_SET_VALUE), ERROR_SUCCESS);
        entry.DeleteValue("QuietUninstallString");
    }
    const std::optional<ProgramRecord> nsis = Listed("QmNsisDemo");
    ASSERT_TRUE(nsis);
    TempFolder temp("inst");
    RecordingView view;
    view.QuietUninstall = true;
    UninstallSession session(view);
    session.RestorePointRequest = [](const std::string&) { return std::string(); };
    view.Answers = {tmAnswerYes};
    EXPECT_EQ(RunUninstall(session, *nsis, {BackupStore(temp / "Backups", temp / "Quelmar.ini"), temp / "Quelmar.ign"}),
              UninstallOutcome::Completed);
    EXPECT_EQ(session.Report.Command, "\"" + demos.nsisFolder + "\\uninst.exe\" /S");
    EXPECT_EQ(session.Report.Installer, "NSIS");
    EXPECT_FALSE(Listed("QmNsisDemo"));
    EXPECT_FALSE(FolderExists(demos.nsisFolder));
}
