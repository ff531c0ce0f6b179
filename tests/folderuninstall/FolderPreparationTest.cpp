// The folder uninstall before its sequence: which folders it refuses, which Uninstall entry it
// takes for the folder, what it searches for, and when it warns about the system maker's programs.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>

#include "engine/FolderUninstall.h"
#include "engine/UninstallSession.h"
#include "support/RecordingView.h"
#include "support/TestSupport.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// Calls the preparation steps one by one, without running an uninstall. FolderUninstallRefusal
// yields a notice or nothing, FindFolderEntry picks one record from a list, SetFolderTermsAndRoots
// fills the session's SearchTerms and SearchRoots, and FolderHoldsSystemMakersProgram searches a
// tree under a stop flag. The records come from Entry and live in memory, so matching is tested
// without registry entries. KnownFolder asks the shell for the real folders, so the protected
// paths follow the prefix the tests run in.
std::string KnownFolder(int csidl) {
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

ProgramRecord Entry(const std::string& subKey, const std::string& location, const std::string& command,
                         const std::string& name = "Acme") {
    ProgramRecord e;
    e.SubKeyName = subKey;
    e.InstallLocation = location;
    e.UninstallString = command;
    e.DisplayName = name;
    return e;
}

}  // namespace

TEST(FolderPreparation, ProtectedAndMissingFoldersAreRefused) {
    TempFolder temp("folder-refusal");
    const std::string windows = KnownFolder(CSIDL_WINDOWS);
    // The list mixes spellings and places: a drive with and without its backslash, a folder below
    // Windows, Program Files with a final backslash, the user's own folders, the folder the tests
    // run from and one that does not exist.
    const std::string refused[] = {
        "C:\\", "C:", windows, windows + "\\system32", KnownFolder(CSIDL_PROGRAM_FILES), KnownFolder(CSIDL_PROGRAM_FILES) + "\\",
        KnownFolder(CSIDL_COMMON_APPDATA), KnownFolder(CSIDL_PROFILE), KnownFolder(CSIDL_PERSONAL),
        KnownFolder(CSIDL_APPDATA), ProgramFolder(), temp / "missing",
    };
    for (const std::string& folder : refused) {
        const auto notice = FolderUninstallRefusal(folder);
        ASSERT_TRUE(notice) << folder;
        // The notice must repeat the folder exactly as it was passed, final backslash included.
        EXPECT_NE(notice->MainInstruction.find(folder), std::string::npos) << notice->MainInstruction;
    }
    // The counterpart to the refusals: an ordinary existing folder passes in both spellings.
    ASSERT_TRUE(WriteFileText(temp / "Acme\\acme.exe", "x"));
    EXPECT_FALSE(FolderUninstallRefusal(temp / "Acme"));
    EXPECT_FALSE(FolderUninstallRefusal(temp / "Acme\\"));
}

TEST(FolderPreparation, TheFoldersEntryIsTheFirstOnAPathBoundary) {
    const std::string folder = "C:\\Apps\\Acme";
    // "C:\Apps\Acme Tools" starts with the folder's path, but a space follows where a backslash or
    // the end is needed. "C:\Apps" merely contains the folder. "First" has no install location and
    // matches through its uninstall command alone; "Second" matches too but stands later in the
    // list.
    const std::vector<ProgramRecord> listed = {
        Entry("Sibling", "C:\\Apps\\Acme Tools", "\"C:\\Apps\\Acme Tools\\unins000.exe\""),
        Entry("Parent", "C:\\Apps", ""),
        Entry("First", "", "\"C:\\Apps\\Acme\\unins000.exe\" /x"),
        Entry("Second", "C:\\Apps\\Acme\\", ""),
    };
    const auto found = FindFolderEntry(folder, listed);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->SubKeyName, "First");
    // With the two matching records left out, neither the sibling nor the parent may be taken as a
    // substitute.
    EXPECT_FALSE(FindFolderEntry(folder, {listed[0], listed[1]}));
}

TEST(FolderPreparation, TermsAndRootsFromTheFolderAndItsEntry) {
    RecordingView view;
    UninstallSession session(view);
    TempFolder temp("folder-terms");
    const std::string folder = temp / "Acme";
    ASSERT_TRUE(WriteFileText(folder + "\\bin\\unins000.exe", "x"));

    // Without an entry: the folder's name and the folder; with a final backslash no name at all.
    SetFolderTermsAndRoots(session, folder, nullptr);
    EXPECT_EQ(session.SearchTerms.Items(), std::vector<std::string>{"Acme"});
    EXPECT_EQ(session.SearchRoots.Items(), std::vector<std::string>{folder});
    SetFolderTermsAndRoots(session, folder + "\\", nullptr);
    EXPECT_TRUE(session.SearchTerms.Items().empty());

    // A vanished install folder is a term, never a root; the uninstaller's folder is a root.
    const ProgramRecord gone = Entry("{1234-AB}", "C:\\Gone\\Acme Old\\", folder + "\\bin\\unins000.exe",
                                         "Acme Uninstall");
    SetFolderTermsAndRoots(session, folder, &gone);
    // The key "{1234-AB}" gives "1234AB" and, reversed, "BA4321". "Acme " is the display name
    // without the word Uninstall, its space kept. The install location gives its last part and its
    // whole path without the final backslash, and "Acme" is the folder's own name. The list is
    // sorted.
    EXPECT_EQ(session.SearchTerms.Items(),
              (std::vector<std::string>{"1234AB", "Acme", "Acme ", "Acme Old", "BA4321", "C:\\Gone\\Acme Old"}));
    // The uninstaller's folder keeps its final backslash, unlike the folder passed in.
    EXPECT_EQ(session.SearchRoots.Items(), (std::vector<std::string>{folder, folder + "\\bin\\"}));
}

TEST(FolderPreparation, TheSystemMakersProgramsAreNoticedAtAnyDepth) {
    TempFolder temp("folder-maker");
    const std::string system = KnownFolder(CSIDL_SYSTEM);
    std::atomic<bool> stop{false};
    ASSERT_TRUE(WriteFileText(temp / "Own\\acme.exe", "not a program"));
    ASSERT_TRUE(WriteFileText(temp / "Own\\sub\\readme.txt", "x"));
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "acmeapp.exe").c_str(), (temp / "Own\\sub\\acmeapp.exe").c_str(), FALSE));
    EXPECT_FALSE(FolderHoldsSystemMakersProgram(temp / "Own", stop));

    ASSERT_TRUE(WriteFileText(temp / "Mixed\\a\\b\\readme.txt", "x"));
    // kernel32.dll serves as a file whose version resource names Microsoft. The new name gives it
    // a program's extension, in capitals, and it lies two folders down.
    ASSERT_TRUE(CopyFileA((system + "\\kernel32.dll").c_str(), (temp / "Mixed\\a\\b\\SETUP.EXE").c_str(), FALSE));
    EXPECT_TRUE(FolderHoldsSystemMakersProgram(temp / "Mixed", stop));
    // A library of the system's maker is no program of it.
    ASSERT_TRUE(CopyFileA((system + "\\kernel32.dll").c_str(), (temp / "Own\\kernel32.dll").c_str(), FALSE));
    EXPECT_FALSE(FolderHoldsSystemMakersProgram(temp / "Own", stop));

    // The same folder gave true above, so false here is the stop flag's doing: false can also mean
    // that the search was cut short.
    stop = true;
    EXPECT_FALSE(FolderHoldsSystemMakersProgram(temp / "Mixed", stop));
}
