// The process snapshot on real child processes started from C:\ paths.
#include <gtest/gtest.h>

#include <algorithm>

#include "ChildProcess.h"
#include "base/AsciiText.h"
#include "system/ProcessList.h"
#include "support/TestSupport.h"

namespace quelmar {
namespace {

using test::ChildProcess;
using test::RunningCopy;
using test::TempFolder;

// The result points into the list and must not outlive it. Searching by id rather than by name
// keeps other instances of the same program out.
const RunningProcess* Find(const ProcessList& list, DWORD id) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->ProcessId == id) return list.Items(i);
    return nullptr;
}

// The folder must be given with its closing backslash, since LoadedModule keeps the separator in
// FilePath.
bool HasModule(const RunningProcess& p, const std::string& folder, const std::string& name) {
    return std::any_of(p.Modules.begin(), p.Modules.end(), [&](const LoadedModule& m) {
        return AsciiSameText(m.FilePath, folder) && AsciiSameText(m.FileName, name);
    });
}

TEST(ProcessList, ListsARunningChildWithItsExecutableAndModules) {
    RunningCopy copy("listed child.exe");
    const ChildProcess& child = copy.process;
    const TempFolder& folder = copy.folder;
    ASSERT_TRUE(child.Running());

    ProcessList list;
    const RunningProcess* p = Find(list, child.Id());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->FileName, "listed child.exe");
    EXPECT_TRUE(AsciiSameText(p->FilePath, folder.Path())) << p->FilePath;
    EXPECT_NE(p->Handle(), nullptr);
    // The executable is itself one of the process's modules, beside the libraries it loaded.
    EXPECT_TRUE(HasModule(*p, folder.Path(), "listed child.exe"));
    EXPECT_TRUE(std::any_of(p->Modules.begin(), p->Modules.end(),
                            [](const LoadedModule& m) { return AsciiSameText(m.FileName, "kernel32.dll"); }));

    const RunningProcess* self = Find(list, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    // The test program must be built under this name.
    EXPECT_EQ(self->FileName, "test_processcontrol.exe");

    // Count() is one past the last index; indexes out of range on either side give nullptr instead
    // of raising an error.
    EXPECT_EQ(list.Items(list.Count()), nullptr);
    EXPECT_EQ(list.Items(-1), nullptr);
    EXPECT_NE(list.Items(0), nullptr);
}

TEST(ProcessList, SnapshotServiceListsTheSameChild) {
    RunningCopy copy("snap.exe");
    const ChildProcess& child = copy.process;
    ASSERT_TRUE(child.Running());

    // Loading comes first, so a missing snapshot service fails here and not as an empty list
    // below.
    ASSERT_TRUE(LoadToolHelp());
    ProcessList list(ProcessSource::Snapshot);
    const RunningProcess* p = Find(list, child.Id());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AsciiSameText(p->FileName, "snap.exe")) << p->FileName;
    EXPECT_TRUE(HasModule(*p, copy.folder.Path(), "snap.exe"));
}

TEST(ProcessList, IdentifiersAndModulesAreReadWhateverTheirNumber) {
    // A buffer that starts too small must grow until the list is complete, not cut it.
    RunningCopy copy("grow.exe");
    const ChildProcess& child = copy.process;
    ASSERT_TRUE(child.Running());

    // The argument is the starting size of the buffer. With room for one id, a result of more than
    // two shows that it grew.
    const std::vector<DWORD> ids = EnumerateProcessIds(1);
    EXPECT_GT(ids.size(), 2u);
    EXPECT_NE(std::find(ids.begin(), ids.end(), GetCurrentProcessId()), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), child.Id()), ids.end());

    const std::vector<HMODULE> all = EnumerateProcessModules(GetCurrentProcess());
    // Both calls read this same process with no work between them, so even the order of the
    // modules must agree.
    const std::vector<HMODULE> grown = EnumerateProcessModules(GetCurrentProcess(), 1);
    EXPECT_GT(all.size(), 3u);
    EXPECT_EQ(grown, all);
}

TEST(ProcessList, ProcessExistsOnlyForOpenableProcesses) {
    EXPECT_TRUE(ProcessExists(GetCurrentProcessId()));
    // The tests use 0xFFFFFFF0 as an id that no process has.
    EXPECT_FALSE(ProcessExists(0xFFFFFFF0));
    EXPECT_TRUE(LoadPsapi());
    EXPECT_TRUE(LoadPsapi());  // kept loaded
}

TEST(ProcessList, AProcessThatCannotBeOpenedIsABadProcessId) {
    try {
        // The error must come from the constructor. ADD_FAILURE records its failure without
        // throwing, so the handler below does not catch it.
        RunningProcess p(0xFFFFFFF0);
        ADD_FAILURE() << "no error raised";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Bad Process ID");
    }
}

TEST(ProcessList, ModulePathsSplitAtTheLastBackslashOrColon) {
    // In each case folder and name joined give the path back, as the separator stays with the
    // folder: "C:app.exe" splits into "C:" and "app.exe". With no separator the folder is empty.
    // The accented case shows that bytes of multi-byte letters are not taken for separators.
    const struct { const char* path; const char* folder; const char* name; } cases[] = {
        {"C:\\Program Files\\App\\app.exe", "C:\\Program Files\\App\\", "app.exe"},
        {"C:app.exe", "C:", "app.exe"},
        {"app.exe", "", "app.exe"},
        {"C:\\Données\\été.dll", "C:\\Données\\", "été.dll"},
    };
    for (const auto& c : cases) {
        const LoadedModule m(c.path);
        EXPECT_EQ(m.FilePath, c.folder) << c.path;
        EXPECT_EQ(m.FileName, c.name) << c.path;
    }
}

}  // namespace
}  // namespace quelmar
