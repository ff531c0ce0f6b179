// The file scan on fixture trees: its matching rules, the shortcut pass of the fast mode, the
// protected folders and the cancel.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <atomic>
#include <memory>
#include <functional>
#include <vector>

#include "base/AsciiText.h"
#include "base/StringList.h"
#include "discovery/ScanFilesThread.h"
#include "discovery/ShellLink.h"
#include "system/VersionInfo.h"
#include "support/TestSupport.h"
#include "win/ShellFolders.h"
#include "win/WideText.h"

using namespace quelmar;
using quelmar::test::TempFolder;
using quelmar::test::UniqueName;
using quelmar::test::WriteFileText;

namespace {

using Paths = std::vector<std::string>;

struct FileScan {
    StringList roots = StringList::SortedUnique();
    StringList terms = StringList::SortedUnique();
    StringList files = StringList::SortedUnique();
    StringList folders = StringList::SortedUnique();
    StringList shortcuts = StringList::SortedUnique();
    std::atomic<bool> cancel{false};
    std::string status;
    std::vector<std::string> shown;
    std::function<void()> onShow;

    void Run(bool fast, bool standardFolders) {
        ScanFilesThread scan(roots, terms, files, folders, shortcuts, ScanContext{cancel, fast, status, [this] {
                                  shown.push_back(status);
                                  if (onShow) onShow();
                              }});
        scan.WalkStandardFolders = standardFolders;
        scan.Start();
        WaitForWorker(scan);
        EXPECT_TRUE(scan.Done);
    }
};

Paths Items(const StringList& l) { return l.Items(); }

bool Has(const StringList& l, const std::string& s) { return l.Contains(s); }

// Writes a shortcut to target; false when the shell refused.
bool MakeShortcut(const std::string& link, const std::string& target) {
    IShellLinkA* sl = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, reinterpret_cast<void**>(&sl))))
        return false;
    IPersistFile* pf = nullptr;
    bool ok = SUCCEEDED(sl->SetPath(target.c_str())) &&
              SUCCEEDED(sl->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf))) &&
              SUCCEEDED(pf->Save(ToWide(link).c_str(), TRUE));
    if (pf) pf->Release();
    sl->Release();
    return ok;
}

// A file made for one test outside C:\quelmar-tests (the special folders the scan walks) and
// deleted afterwards.
struct TempFile {
    std::string path;
    explicit TempFile(std::string p) : path(std::move(p)) {}
    ~TempFile() { DeleteFileA(path.c_str()); }
};

}  // namespace

TEST(ScanFiles, MatchingRulesOnTheRoots) {
    TempFolder t("scan");
    const std::string tree = t / "Tree";
    for (const char* f : {"Acme Tools\\a.bin", "Zeta\\z.bin", "readme.txt", "tool", "longername.bin",
                          "x\\acme-readme-zeta.txt", "acme.lnk"})
        WriteFileText(tree + "\\" + f, "x");
    WriteFileText(t / "AcmeRoot\\inner.bin", "x");
    WriteFileText(t / "Quoted\\quoted-readme.md", "x");

    FileScan s;
    for (const char* term : {"acme", "Zeta Suite", "readme", "C:\\Program Files\\Tool Suite"}) s.terms.Add(term);
    s.roots.Add(tree);
    s.roots.Add(t / "AcmeRoot\\");                  // one trailing backslash is dropped
    s.roots.Add("\"" + t / "Quoted\\");            // as a quoted uninstall command leaves it
    s.roots.Add("");                                // a command that names no folder
    s.Run(false, false);

    EXPECT_EQ(Items(s.folders), (Paths{t / "AcmeRoot", tree + "\\Acme Tools"}));   // one way; the root itself
    EXPECT_EQ(Items(s.files), (Paths{t / "Quoted\\quoted-readme.md", tree + "\\acme.lnk", tree + "\\readme.txt",
                                     tree + "\\tool", tree + "\\x\\acme-readme-zeta.txt"}));
    EXPECT_EQ(Items(s.shortcuts), Paths{});   // outside the shortcut pass a .lnk is a file like any other
    ASSERT_FALSE(s.shown.empty());
    for (const std::string& line : s.shown)
        EXPECT_TRUE(line.rfind("Directory: " + t.Path(), 0) == 0 || line.rfind("File: " + t.Path(), 0) == 0) << line;
}

TEST(ScanFiles, ProtectedFoldersAreNeverFindings) {
    TempFolder t("scan");
    for (const char* f : {"Startup", "Desktop", "Start Menu", "Fonts Cache"}) CreateDirectoryA((t / f).c_str(), nullptr);
    const std::string tag = UniqueName("qmxkernel");
    WriteFileText(t / (tag + ".dll"), "x");
    // Terms equal to a folder every system has match nothing at all, not even elsewhere.
    FileScan names;
    for (const char* term : {"startup", "desktop", "documents", "Go", "C:"}) names.terms.Add(term);
    names.roots.Add(t.Path());
    names.Run(false, false);
    EXPECT_EQ(Items(names.folders), Paths{});
    // Usable terms find folders of those names elsewhere, but never a protected folder, what lies
    // in the system's subtrees, or a file the system's maker wrote.
    FileScan s;
    for (const char* term : {"menu", "font", "kernel"}) s.terms.Add(term);
    for (const std::string& root : {SpecialFolderPath(CSIDL_STARTMENU), SpecialFolderPath(CSIDL_COMMON_STARTMENU),
                                    WindowsFolder() + "\\Fonts", SystemFolder(), t.Path()})
        s.roots.Add(root);
    s.Run(false, false);
    EXPECT_TRUE(Has(s.folders, t / "Start Menu"));
    EXPECT_TRUE(Has(s.folders, t / "Fonts Cache"));
    EXPECT_TRUE(Has(s.files, t / (tag + ".dll")));
    for (int csidl : {CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU})
        EXPECT_FALSE(Has(s.folders, SpecialFolderPath(csidl))) << SpecialFolderPath(csidl);
    EXPECT_FALSE(Has(s.folders, WindowsFolder() + "\\Fonts"));
    EXPECT_FALSE(Has(s.files, SystemFolder() + "\\kernel32.dll"));
    // Wine's own files that carry no maker are findable like any program's; none of the maker's is.
    for (const std::string& f : s.files) EXPECT_FALSE(IsMicrosoftFile(f)) << f;
}

TEST(ScanFiles, CancelDuringTheFirstRootEndsTheWholeScan) {
    TempFolder t("scan");
    const std::string root = t / "C1";
    WriteFileText(root + "\\a\\acme1.txt", "x");
    WriteFileText(root + "\\b\\acme2.txt", "x");
    FileScan s;
    s.terms.Add("acme");
    s.roots.Add(root);
    s.onShow = [&] { s.cancel = true; };   // the first status shown is the folder a
    s.Run(false, true);                     // thorough: the whole drive would follow
    EXPECT_EQ(Items(s.files), Paths{root + "\\a\\acme1.txt"});
    for (const std::string& line : s.shown) EXPECT_NE(line.find(root), std::string::npos) << line;
}

TEST(ScanFiles, ShortcutTargets) {
    TempFolder t("scan");
    const std::string target = t / "App\\tool.exe";
    WriteFileText(target, "x");
    const std::string link = t / "tool.lnk";
    ASSERT_TRUE(MakeShortcut(link, target));
    EXPECT_TRUE(AsciiSameText(GetShortcutTarget(link), target)) << GetShortcutTarget(link);
    WriteFileText(t / "broken.lnk", "not a shortcut");
    EXPECT_EQ(GetShortcutTarget(t / "broken.lnk"), "");
    EXPECT_EQ(GetShortcutTarget(t / "missing.lnk"), "");
}

TEST(ScanFiles, FastModeReadsShortcutsInTheStartMenusAndStartupFolders) {
    TempFolder t("scan");
    const std::string tag = "AcmeQ" + UniqueName("");
    const std::string target = t / (tag + "\\tool.exe");
    WriteFileText(target, "x");
    // In the user's Start menu (inside the profile): tested by name and by target.
    TempFile user(SpecialFolderPath(CSIDL_STARTMENU) + "\\" + tag + " Tool.lnk");
    ASSERT_TRUE(MakeShortcut(user.path, target));
    // In the all-users Start menu (outside the profile): a shortcut that cannot be read is dropped
    // in the shortcut pass even though its name holds the term.
    TempFile broken(SpecialFolderPath(CSIDL_COMMON_STARTMENU) + "\\" + tag + " broken.lnk");
    ASSERT_TRUE(WriteFileText(broken.path, "not a shortcut"));
    // A target directly on the drive: its folder C: is in every term that is a path on C:, but a
    // name that short says nothing about whose the program is.
    const std::string driveTerm = "C:\\Program Files\\Tool Suite " + tag;
    TempFile drive(SpecialFolderPath(CSIDL_COMMON_STARTUP) + "\\" + UniqueName("qsetup") + ".lnk");
    ASSERT_TRUE(MakeShortcut(drive.path, "C:\\" + UniqueName("qsetup") + ".exe"));

    FileScan s;
    s.terms.Add(AsciiLowerCase(tag));
    s.terms.Add(driveTerm);
    s.Run(true, true);
    EXPECT_TRUE(Has(s.files, user.path));
    EXPECT_TRUE(Has(s.shortcuts, user.path));
    EXPECT_FALSE(Has(s.files, broken.path));
    EXPECT_FALSE(Has(s.shortcuts, broken.path));
    EXPECT_FALSE(Has(s.shortcuts, drive.path));
    EXPECT_FALSE(Has(s.files, drive.path));
}

TEST(ScanFiles, ReleasedRightAfterTerminate) {
    FileScan s;
    s.terms.Add("acme");
    auto scan = std::make_unique<ScanFilesThread>(s.roots, s.terms, s.files, s.folders, s.shortcuts,
                                                   ScanContext{s.cancel, false, s.status, [&] { s.shown.push_back(s.status); }});
    scan->Start();
    scan->Terminate();
    EXPECT_TRUE(scan->IsDone());
    scan.reset();   // the walk of the drive stops at its next report
    EXPECT_LE(s.shown.size(), 2u);
}
