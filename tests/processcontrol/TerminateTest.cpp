// Terminating the process of an executable, on real children started from C:\ paths.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "base/AsciiText.h"
#include "system/ProcessControl.h"
#include "system/ProcessList.h"
#include "support/TestSupport.h"

namespace quelmar {
namespace {

using test::ChildProcess;
using test::CopyChildProgram;
using test::RunningCopy;
using test::TempFolder;

// The length returned excludes the closing zero, and a failed call gives an empty string. The path
// comes without a closing backslash, so the cases below add one.
std::string SystemFolder() {
    char buf[MAX_PATH * 4];
    return std::string(buf, GetSystemDirectoryA(buf, sizeof buf));
}

// Position of a process in a fresh snapshot, -1 when not listed.
int ListedAt(DWORD id) {
    ProcessList list;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->ProcessId == id) return i;
    return -1;
}

TEST(TerminateProcessByPath, EndsOneInstancePerCallFirstListedFirst) {
    TempFolder folder("kill2");
    const std::string exe = folder / "twice.exe";
    ASSERT_TRUE(CopyChildProgram(exe));
    ChildProcess a(exe), b(exe);
    ASSERT_TRUE(a.Running() && b.Running());
    // Process ids say nothing about list order, so a snapshot decides which child should go first.
    ChildProcess& first = ListedAt(a.Id()) < ListedAt(b.Id()) ? a : b;
    ChildProcess& second = &first == &a ? b : a;

    EXPECT_TRUE(TerminateProcessByPath(exe));
    // Running() does not wait, so the call itself must have waited for the process to end.
    EXPECT_FALSE(first.Running());
    EXPECT_TRUE(second.Running());
    // The child's destructor would have ended it with 1; the 0 comes from the call under test.
    EXPECT_EQ(first.WaitExitCode(), 0);

    EXPECT_TRUE(TerminateProcessByPath(exe));
    EXPECT_FALSE(second.Running());

    // With both instances gone there is nothing left to find.
    EXPECT_FALSE(TerminateProcessByPath(exe));
}

TEST(TerminateProcessByPath, FoldsOnlyAsciiLetters) {
    TempFolder folder("kcase");
    const std::string dir = folder / "été\\";
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    const std::string exe = dir + "Case.exe";
    ASSERT_TRUE(CopyChildProgram(exe));
    ChildProcess child(exe);
    ASSERT_TRUE(child.Running());

    // É and é are different bytes in UTF-8 and stay different, although the folder is the same one
    // to Windows.
    EXPECT_FALSE(TerminateProcessByPath(folder / "ÉTÉ\\Case.exe"));
    // A path that is only the beginning of the running one is no match.
    EXPECT_FALSE(TerminateProcessByPath(folder / "été\\Case.ex"));
    EXPECT_TRUE(child.Running());
    EXPECT_TRUE(TerminateProcessByPath(AsciiUpperCase(exe)));  // C:\QUELMAR-TESTS\...\éTé\CASE.EXE
    EXPECT_FALSE(child.Running());
}

TEST(TerminateProcessByPath, ProgramNotRunningIsNotFound) {
    TempFolder folder("knone");
    EXPECT_FALSE(TerminateProcessByPath(folder / "never-started.exe"));
    EXPECT_FALSE(TerminateProcessByPath(""));
}

TEST(TerminateProcessByPath, NeverEndsThisProgram) {
    // If the call did end this program, no result would be reported at all.
    char self[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    EXPECT_FALSE(TerminateProcessByPath(std::string(self, n)));
}

TEST(TerminateProcessByPath, TerminatedProgramCanBeDeletedRightAway) {
    // The caller deletes the found files next: the process must be gone, not just told to go.
    RunningCopy copy("busy.exe");
    ASSERT_TRUE(copy.process.Running());
    ASSERT_TRUE(TerminateProcessByPath(copy.exe));
    EXPECT_FALSE(copy.process.Running());
    // Windows refuses to delete the file of a running program, so success here needs the process
    // to be fully gone.
    EXPECT_TRUE(DeleteFileA(copy.exe.c_str())) << GetLastError();
}

TEST(CandidateExecutablePath, UsesTheSystemFolderWhenTheReportedFolderIsMissing) {
    TempFolder folder("kcand");
    const std::string system = SystemFolder();
    // A folder that exists is kept. The other three do not exist as given: one in the kernel's
    // notation, one never created, one empty. For these the name is looked for in the system
    // folder, so "gone\" with b.exe gives the system folder's b.exe.
    const struct { std::string path, name, candidate; } cases[] = {
        {folder.Path(), "a.exe", folder.Path() + "a.exe"},
        {"\\SystemRoot\\System32\\", "smss.exe", system + "\\smss.exe"},
        {folder.Path() + "gone\\", "b.exe", system + "\\b.exe"},
        {"", "c.exe", system + "\\c.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(CandidateExecutablePath(c.path, c.name), c.candidate) << c.path;
}

TEST(KillProcess, EndsTheProcessWithExitCodeZeroOrFailsSilently) {
    // The child would sleep for a minute and exit with 5, so an exit code of 0 can only come from
    // KillProcess.
    RunningCopy copy("pid.exe", 60000, 5);
    ASSERT_TRUE(copy.process.Running());
    EXPECT_TRUE(KillProcess(copy.process.Id()));
    // A timeout of 0 gives -1 for a process that has not ended yet.
    EXPECT_EQ(copy.process.WaitExitCode(0), 0);
    EXPECT_FALSE(KillProcess(0));
    EXPECT_FALSE(KillProcess(0xFFFFFFF0));
}

}  // namespace
}  // namespace quelmar
