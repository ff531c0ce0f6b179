// Ending the processes that run from the folders a backup saved, before the folders are removed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "base/StringList.h"
#include "engine/RemnantRemoval.h"
#include "support/TestSupport.h"
#include "system/ProcessList.h"
#include "system/ProtectedPlaces.h"
#include "system/ProtectedProcesses.h"
#include "win/ShellFolders.h"

namespace quelmar {
namespace {

using test::ChildProcess;
using test::CopyChildProgram;
using test::ProgramFolder;
using test::TempFolder;

BackupResult SavedFolders(std::initializer_list<std::string> folders, bool finished = true) {
    BackupResult backup;
    for (const std::string& f : folders) backup.Folders.Add(f);
    backup.Finished = finished;
    return backup;
}

TEST(TerminateRelatedProcesses, EndsWhatRunsFromASavedFolderOnly) {
    TempFolder saved("related"), unsaved("unrelated");
    const std::string exe = saved / "acme.exe", upper = saved / "Bin\\TRAY.EXE", critical = saved / "svchost.exe",
                      elsewhere = unsaved / "acme.exe";
    ASSERT_TRUE(CreateDirectoryA((saved / "Bin").c_str(), nullptr));
    for (const std::string& f : {exe, upper, critical, elsewhere}) ASSERT_TRUE(CopyChildProgram(f)) << f;
    ChildProcess first(exe), second(exe), tray(upper), named(critical), other(elsewhere);
    for (const ChildProcess* p : {&first, &second, &tray, &named, &other}) ASSERT_TRUE(p->Running());
    const ProtectedPlaces places = ProtectedPlaces::Current();

    // A backup that did not run to its end ends nothing.
    TerminateRelatedProcesses(SavedFolders({saved.Path()}, false), places, {});
    for (const ChildProcess* p : {&first, &second, &tray, &named, &other}) EXPECT_TRUE(p->Running());

    std::vector<std::string> status;
    TerminateRelatedProcesses(SavedFolders({saved.Path()}), places, {[&](const std::string& s) { status.push_back(s); }, {}});
    EXPECT_EQ(status, std::vector<std::string>{"Terminating all related processes..."});
    EXPECT_FALSE(first.Running());
    EXPECT_FALSE(second.Running());   // a second instance would keep the folder in use
    EXPECT_FALSE(tray.Running());     // in a subfolder too
    EXPECT_TRUE(named.Running());     // a system process's name is never ended
    EXPECT_TRUE(other.Running());     // the same name elsewhere is another program's

    // With its processes ended the folder can be removed.
    EXPECT_TRUE(ShellDeleteFile(exe, places));
}

// Whatever the lists say, the system's processes and this program run on.
TEST(TerminateRelatedProcesses, NeverTheSystemsProcesses) {
    const std::vector<DWORD> before = test::SystemProcessIds();
    ASSERT_FALSE(before.empty());
    const ProtectedPlaces places = ProtectedPlaces::Current();
    TerminateRelatedProcesses(SavedFolders({WindowsFolder(), SystemFolder(), "C:\\", ProgramFolder()}), places, {});
    for (DWORD id : before) EXPECT_TRUE(ProcessExists(id)) << id;
    const ProcessList list;
    for (int i = 0; i < list.Count(); ++i) {
        const RunningProcess* p = list.Items(i);
        EXPECT_TRUE(IsProtectedProcess(p->ProcessId, p->FilePath + p->FileName, places) ||
                    !IsSameOrInside(NormalFolderPath(p->FilePath), NormalFolderPath(WindowsFolder())))
            << p->FilePath << p->FileName;
    }
    EXPECT_TRUE(IsProtectedProcess(GetCurrentProcessId(), ProgramFolder() + "test_processcontrol.exe", places));
    EXPECT_TRUE(IsProtectedProcess(1234, "C:\\Tools\\winlogon.exe", places));
    EXPECT_TRUE(IsProtectedProcess(1234, "", places));
    EXPECT_FALSE(IsProtectedProcess(1234, "C:\\Tools\\acme.exe", places));
}

}  // namespace
}  // namespace quelmar
