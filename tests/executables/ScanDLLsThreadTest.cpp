// The library analysis on real files: the Acme libraries built by the toolchain, found as the
// loader finds them (the importer's folder, the system folders, then PATH), and Wine's own
// libraries. The test's own folder holds the libraries too, so the importers are copied away.
#include <windows.h>

#include <gtest/gtest.h>

#include "discovery/ScanDLLsThread.h"
#include "inventory/CommandSearch.h"
#include "support/ImageBuilder.h"
#include "support/TestSupport.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

const std::string kSystem32 = "C:\\windows\\system32";

// Sets an environment variable for one test and puts the old value back.
class ScopedPath {
public:
    explicit ScopedPath(const std::string& value) {
        char old[32768];
        const DWORD n = GetEnvironmentVariableA("PATH", old, sizeof old);
        had_ = n > 0 && n < sizeof old;
        if (had_) old_.assign(old, n);
        SetEnvironmentVariableA("PATH", value.c_str());
    }
    ~ScopedPath() { SetEnvironmentVariableA("PATH", had_ ? old_.c_str() : nullptr); }

private:
    bool had_ = false;
    std::string old_;
};

void CopyFixture(const std::string& name, const std::string& folder) {
    ASSERT_TRUE(CopyFileA((ProgramFolder() + name).c_str(), (folder + name).c_str(), FALSE)) << name;
}

// acmeapp.exe, alone in `folder`.
std::string CopyApp(const TempFolder& folder) {
    const std::string app = folder / "acmeapp.exe";
    EXPECT_TRUE(CopyFileA((ProgramFolder() + "acmeapp.exe").c_str(), app.c_str(), FALSE));
    return app;
}

void WriteImage(const std::string& path, const Bytes& image) {
    ASSERT_TRUE(WriteFileText(path, std::string(image.begin(), image.end()))) << path;
}

struct Analysis {
    StringList Libraries = StringList::SortedUnique();
    std::vector<std::string> Statuses;
    std::atomic<bool> CancelRequested{false};
    std::function<void()> OnStatus;   // runs on the main thread after each status line

    void Run(const std::vector<std::string>& files) {
        StringList found = StringList::SortedUnique();
        found.SetSorted(false);        // analysed in the order given here
        for (const auto& f : files) found.Add(f);
        std::string status;
        ScanDLLsThread thread(found, Libraries, ScanContext{CancelRequested, false, status, [&] {
                                   Statuses.push_back(status);
                                   if (OnStatus) OnStatus();
                               }});
        thread.Start();
        WaitForWorker(thread);
        EXPECT_TRUE(thread.Done);
    }

    std::vector<std::string> Collected() const { return {Libraries.begin(), Libraries.end()}; }
};

std::string Status(const std::string& path) { return "Analyzing Executable: " + path; }

}  // namespace

TEST(ScanDLLs, CollectsTheNonMicrosoftLibrariesOfAProgram) {
    TempFolder tools("tools"), current("cwd"), data("data");
    CopyFixture("acmecore.dll", tools.Path());
    CopyFixture("acmebase.dll", tools.Path());
    ASSERT_TRUE(WriteFileText(data / "readme.txt", "acmecore.dll"));
    ScopedPath path(tools.Path() + ";" + kSystem32);
    ScopedCurrentFolder cwd(current.Path());

    Analysis a;
    a.Libraries.Add("C:\\left\\over\\from\\before.dll");
    const std::string app = CopyApp(data);
    a.Run({data / "readme.txt", app, data / "missing.exe"});
    // acmecore.dll is collected and analysed in turn; acmebase.dll, which it imports, imports
    // acmecore.dll back and is analysed once.
    EXPECT_EQ(a.Collected(), (std::vector<std::string>{tools / "acmebase.dll", tools / "acmecore.dll"}));
    EXPECT_EQ(a.Statuses,
              (std::vector<std::string>{Status(app), Status(tools / "acmecore.dll"), Status(tools / "acmebase.dll")}));
}

TEST(ScanDLLs, MicrosoftLibrariesAreLeftAlone) {
    TempFolder current("cwd");
    ScopedPath path(kSystem32);
    ScopedCurrentFolder cwd(current.Path());
    Analysis a;
    a.Run({ProgramFolder() + "kernel32_twice.exe", kSystem32 + "\\notepad.exe"});
    EXPECT_EQ(a.Collected(), std::vector<std::string>{});
    EXPECT_EQ(a.Statuses.size(), 2u);
}

TEST(ScanDLLs, TheImportersFolderWinsThenTheFirstPathFolderAndNeverTheCurrentFolder) {
    TempFolder first("first"), second("second"), current("cwd"), program("prog");
    for (const auto* folder : {&first, &second, &current}) {
        CopyFixture("acmecore.dll", folder->Path());
        CopyFixture("acmebase.dll", folder->Path());
    }
    ScopedPath path(first.Path() + ";" + second.Path() + ";" + kSystem32);
    ScopedCurrentFolder cwd(current.Path());
    const std::string app = CopyApp(program);
    {
        Analysis a;
        a.Run({app});
        EXPECT_EQ(a.Collected(), (std::vector<std::string>{first / "acmebase.dll", first / "acmecore.dll"}));
    }
    // A copy beside the program hides the others; what that copy imports is looked for beside it
    // first, then along PATH.
    CopyFixture("acmecore.dll", program.Path());
    Analysis a;
    a.Run({app});
    EXPECT_EQ(a.Collected(), (std::vector<std::string>{first / "acmebase.dll", program / "acmecore.dll"}));
}

TEST(ScanDLLs, AModuleWhoseNameLiesInsideAnothersIsItsOwn) {
    TempFolder tools("tools"), data("data");
    CopyFixture("acmecore.dll", tools.Path());
    CopyFixture("acmebase.dll", tools.Path());
    WriteImage(tools / "core.dll", PEImageImporting({Imports("kernel32.dll")}, true));
    WriteImage(data / "first.exe", PEImageImporting({Imports("acmecore.dll"), Imports("core.dll")}, true));
    WriteImage(data / "second.exe", PEImageImporting({Imports("core.dll"), Imports("acmecore.dll")}, true));
    ScopedPath path(tools.Path() + ";" + kSystem32);
    for (const char* exe : {"first.exe", "second.exe"}) {
        Analysis a;
        a.Run({data / exe});
        EXPECT_EQ(a.Collected(),
                  (std::vector<std::string>{tools / "acmebase.dll", tools / "acmecore.dll", tools / "core.dll"}))
            << exe;
    }
}

TEST(ScanDLLs, CancelKeepsWhatWasCollected) {
    TempFolder tools("tools"), program("prog");
    CopyFixture("acmecore.dll", tools.Path());
    CopyFixture("acmebase.dll", tools.Path());
    ScopedPath path(tools.Path() + ";" + kSystem32);
    const std::string app = CopyApp(program);

    Analysis before;
    before.Libraries.Add("C:\\left\\over.dll");
    before.CancelRequested = true;
    before.Run({app});
    EXPECT_EQ(before.Collected(), std::vector<std::string>{});
    EXPECT_EQ(before.Statuses.size(), 0u);

    // Cancelled while acmecore.dll is analysed: it stays collected, its imports are not followed.
    Analysis during;
    during.OnStatus = [&] {
        if (during.Statuses.size() == 2) during.CancelRequested = true;
    };
    during.Run({app, app});
    EXPECT_EQ(during.Collected(), std::vector<std::string>{tools / "acmecore.dll"});
    EXPECT_EQ(during.Statuses.size(), 2u);
}

TEST(ScanDLLs, ResolveModuleFindsFilesTheWayACommandSearchDoes) {
    TempFolder tools("tools"), current("cwd");
    CopyFixture("acmecore.dll", tools.Path());
    CopyFixture("acmebase.dll", current.Path());
    ScopedPath path("C:\\quelmar-tests\\nowhere;;" + tools.Path());
    ScopedCurrentFolder cwd(current.Path());
    const std::string found = tools / "acmecore.dll";
    const struct { std::string name; std::string result; } cases[] = {
        {"acmecore.dll", found},
        {"ACMECORE.DLL", tools / "ACMECORE.DLL"},
        {"acmecore.dll trailing words", found},               // cut before the last space, again
        {"\"" + found + "\"", found},                          // one pair of quotes is removed
        {found, found},
        {"acmebase.dll", "acmebase.dll"},                      // in the current folder, as named
        {"missing.dll", ""},
        {"   ", ""},
        {"", ""},
        {tools.Path(), ""},                                    // a folder is no file
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveModule(c.name), c.result) << c.name;
}
