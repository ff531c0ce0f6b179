// Ending the processes of found executables before their files are removed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "base/StringList.h"
#include "engine/RemnantRemoval.h"
#include "support/TestSupport.h"

namespace quelmar {
namespace {

using test::ChildProcess;
using test::CopyChildProgram;
using test::TempFolder;

TEST(TerminateRelatedProcesses, EndsEveryInstanceOfEachFoundExecutableOnly) {
    TempFolder folder("related");
    const std::string exe = folder / "acme.exe", upper = folder / "TRAY.EXE", backup = folder / "tool.exe.bak",
                      unlisted = folder / "other.exe";
    for (const std::string& f : {exe, upper, backup, unlisted}) ASSERT_TRUE(CopyChildProgram(f)) << f;
    ChildProcess first(exe), second(exe), tray(upper), bak(backup), other(unlisted);
    for (const ChildProcess* p : {&first, &second, &tray, &bak, &other}) ASSERT_TRUE(p->Running());

    StringList files = StringList::SortedUnique();
    for (const std::string& f : {exe, upper, backup, folder / "gone.exe"}) files.Add(f);
    std::vector<std::string> status;
    TerminateRelatedProcesses(files, {[&](const std::string& s) { status.push_back(s); }, {}});

    EXPECT_EQ(status, std::vector<std::string>{"Terminating all related processes..."});
    EXPECT_FALSE(first.Running());
    EXPECT_FALSE(second.Running());   // a second instance would keep the file in use
    EXPECT_FALSE(tray.Running());     // .EXE in capitals is an executable
    EXPECT_TRUE(bak.Running());       // .exe.bak is not
    EXPECT_TRUE(other.Running());     // not found, not ended

    // With its processes ended the executable can be removed.
    EXPECT_TRUE(ShellDeleteFile(exe));
    EXPECT_TRUE(ShellDeleteFile(upper));
}

TEST(TerminateRelatedProcesses, ExecutableNames) {
    const struct { const char* path; bool exe; } cases[] = {
        {"C:\\a\\b.exe", true}, {"C:\\a\\B.EXE", true}, {"C:\\a\\b.Exe", true}, {"C:\\a\\b.exe.bak", false},
        {"C:\\a.exe\\b", false}, {"C:\\a\\b", false}, {"C:\\a\\exe", false}, {"C:\\a\\b.exe ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsExecutableName(c.path), c.exe) << c.path;
}

}  // namespace
}  // namespace quelmar
