// The uninstall session without a window: each step runs on the session's lists, waits for its
// worker and reports to a view that only records what it is told.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/UninstallSession.h"
#include "support/RecordingView.h"
#include "support/TestSupport.h"
#include "win/RegKey.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// Root and path must match in the same entry; comparing the path alone would also accept a key of
// that path under another root.
bool HasKey(const RegFindingList& list, HKEY root, const std::string& path) {
    return std::any_of(list.begin(), list.end(), [&](const RegFinding& f) { return f.Root == root && f.KeyPath == path; });
}

}  // namespace

// Nothing here ends the run by hand: the throw unwinds the try block and destroys running, so the
// checks after the catch depend on that destruction clearing Busy and turning navigation back on.
TEST(UninstallSession, RunningMarksBusyAndTurnsNavigationOffUntilItEndsEvenByAnError) {
    RecordingView view;
    UninstallSession session(view);
    // Set beforehand so the check after Begin proves a reset and not just a default value.
    session.CancelRequested = true;
    try {
        // The result needs a name: a discarded temporary would be destroyed at the semicolon,
        // before Busy is checked.
        auto running = session.Begin();
        EXPECT_TRUE(session.Busy);
        EXPECT_FALSE(session.CancelRequested) << "each uninstall starts uncancelled";
        throw std::runtime_error("a failing step");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(session.Busy);
    // The whole list is compared, so switching navigation off or on twice would fail too.
    EXPECT_EQ(view.Navigation, (std::vector<bool>{false, true}));

    // No run is active at this point, yet the request still sets the flag and writes a status.
    session.RequestCancel();
    EXPECT_TRUE(session.CancelRequested);
    EXPECT_EQ(view.Statuses.back(), "Please wait, stopping scan...");
}

TEST(UninstallSession, RestorePointStepShowsItsStatusWhileItsWorkerRuns) {
    RecordingView view;
    UninstallSession session(view);
    // Both live outside the lambda, which captures them by reference, and they are read only after
    // MakeRestorePoint has returned.
    std::string description, statusDuring;
    // The request runs on the worker while the main thread waits; the view is not written meanwhile.
    session.RestorePointRequest = [&](const std::string& d) {
        description = d;
        // Calling back() on an empty list is undefined, so this relies on the step posting its
        // status before the request starts.
        statusDuring = view.Statuses.back();
        return std::string();
    };
    // An empty result means success. The program name reaches the request wrapped: "Acme Tool"
    // becomes "Quelmar [ Acme Tool ]".
    EXPECT_EQ(session.MakeRestorePoint("Acme Tool"), "");
    EXPECT_EQ(description, "Quelmar [ Acme Tool ]");
    EXPECT_EQ(statusDuring, "Creating System Restore checkpoint...");
    EXPECT_EQ(view.Statuses.back(), "Currently scanning:");

    // System Restore turned off: the reason stays on the status line, and nothing is asked.
    session.RestorePointRequest = [](const std::string&) { return std::string("Couldn't set restore point."); };
    EXPECT_EQ(session.MakeRestorePoint("Acme Tool"), "Couldn't set restore point.");
    EXPECT_EQ(view.Statuses.back(), "Couldn't set restore point.");
    EXPECT_TRUE(view.Questions.empty());
}

TEST(UninstallSession, ScansFillTheFoundListsAndShowTheirProgressAsDetails) {
    // File, folder and registry key all carry this one term, so a single search term has to find
    // all three.
    const std::string term = UniqueName("QmSession");
    TempFolder dir("session");
    ASSERT_TRUE(WriteFileText(dir / (term + ".txt"), "x"));
    // Only the folder's name holds the term, inside.bin does not, so the folder itself is the
    // expected match.
    ASSERT_TRUE(WriteFileText(dir / (term + " Data\\inside.bin"), "x"));
    ASSERT_TRUE(WriteFileText(dir / "unrelated.txt", "x"));
    TempRegKey key(HKEY_CURRENT_USER, "Software\\" + term);

    RecordingView view;
    UninstallSession session(view);
    // Keeps the file scan to the temporary folder added as a search root below.
    session.WalkStandardFolders = false;
    session.SearchRoots.Add(dir.Path());
    session.SearchTerms.Add(term);
    // Leftovers are planted in two lists. The check that FoundRegValues is empty passes only if
    // the old value is dropped and no new one is found.
    session.FoundFiles.Add("C:\\from an earlier uninstall.txt");
    session.FoundRegValues.AddValue(HKEY_CURRENT_USER, "Software\\Earlier", "Earlier");

    session.ScanFilesAndRegistry();
    EXPECT_TRUE(session.FoundFiles.Contains(dir / (term + ".txt")));
    EXPECT_FALSE(session.FoundFiles.Contains(dir / "unrelated.txt"));
    EXPECT_FALSE(session.FoundFiles.Contains("C:\\from an earlier uninstall.txt")) << "the step starts empty";
    EXPECT_TRUE(session.FoundFolders.Contains(dir / (term + " Data")));
    EXPECT_TRUE(HasKey(session.FoundRegKeys, HKEY_CURRENT_USER, "Software\\" + term));
    EXPECT_TRUE(session.FoundRegValues.Empty());
    // Both workers reported into the detail line, through their status strings.
    EXPECT_TRUE(view.AnyDetailStartingWith("Directory: " + dir.Path())) << "file scan";
    EXPECT_TRUE(view.AnyDetailStartingWith("Registry: ")) << "registry scan";
}

TEST(UninstallSession, LibraryAnalysisAddsTheLibrariesToTheFoundFiles) {
    TempFolder dir("sessionlibs");
    // The three form a chain: acmeapp.exe imports acmecore.dll, which imports acmebase.dll. The
    // last is found only by following the imports of a library already found.
    for (const char* name : {"acmeapp.exe", "acmecore.dll", "acmebase.dll"})
        ASSERT_TRUE(CopyFileA((ProgramFolder() + name).c_str(), (dir / name).c_str(), FALSE)) << name;
    // Found through the PATH; the current folder, searched first, holds none of them.
    ScopedEnvironment path("PATH", dir.Path() + ";C:\\windows\\system32;C:\\windows");
    // Declared before cwd and so destroyed after it: Windows does not remove a directory that is
    // still a process's current one.
    TempFolder empty("sessioncwd");
    ScopedCurrentFolder cwd(empty.Path());

    RecordingView view;
    UninstallSession session(view);
    session.LibraryFindings.Add("C:\\from an earlier uninstall.dll");
    // The executable is the only starting point; the analysis has to reach both libraries from it.
    session.FoundFiles.Add(dir / "acmeapp.exe");
    session.AnalyseLibraries();
    // Comparing the whole list also checks the order, acmebase before acmecore though the chain
    // meets acmecore first, and rules out the stale entry, the executable itself and system
    // imports such as KERNEL32.dll.
    EXPECT_EQ(std::vector<std::string>(session.LibraryFindings.begin(), session.LibraryFindings.end()),
              (std::vector<std::string>{dir / "acmebase.dll", dir / "acmecore.dll"}));
    for (const char* name : {"acmeapp.exe", "acmecore.dll", "acmebase.dll"})
        EXPECT_TRUE(session.FoundFiles.Contains(dir / name)) << name;
    EXPECT_TRUE(view.AnyDetailStartingWith("Analyzing Executable: "));
}

TEST(UninstallSession, RemovalTakesOnlyWhatAFinishedBackupHolds) {
    TempFolder dir("sessionremove");
    // The data folder is listed only as a folder; settings.ini inside it is never listed and has
    // to go with it.
    const std::string file = dir / "App\\tool.dat", data = dir / "App\\Data", late = dir / "App\\late.dat";
    ASSERT_TRUE(WriteFileText(file, "tool"));
    ASSERT_TRUE(WriteFileText(data + "\\settings.ini", "[a]"));
    ASSERT_TRUE(WriteFileText(late, "late"));
    TempRegKey key(HKEY_CURRENT_USER, "Software\\" + UniqueName("QmSessionKey"));

    RecordingView view;
    UninstallSession session(view);
    session.FoundFiles.Add(file);
    session.FoundFolders.Add(data);
    session.FoundRegKeys.AddKey(key.Root(), key.Path());

    // No backup yet: nothing is the only copy's to lose, so nothing goes.
    session.TerminateRelatedProcesses();
    session.RemoveRemnants();
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FolderExists(data));
    EXPECT_TRUE(KeyExists(key.Root(), key.Path()));

    // The store sits beside App, not inside it, so removing the findings cannot take the backup
    // along.
    const BackupStore store(dir / "Store\\Backups", dir / "Store\\Quelmar.ini");
    session.BackUpFindings(store, "Acme Tool", CurrentDateTime());
    // An assertion, because without a complete backup the next removal would take nothing and the
    // checks below would fail for a misleading reason.
    ASSERT_TRUE(session.Backup.Complete());
    EXPECT_EQ(session.Backup.IndexName, "Acme Tool");
    // Found after the backup: not in it, so it stays.
    session.FoundFiles.Add(late);

    // The same call as before now deletes. The late file is in FoundFiles as well, so it is the
    // backup's content, not the list, that decides what goes.
    session.RemoveRemnants();
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(FolderExists(data));
    EXPECT_FALSE(KeyExists(key.Root(), key.Path()));
    EXPECT_TRUE(FileExists(late));
    EXPECT_EQ(view.Statuses.back(), "Removing all program remnants...");
    EXPECT_TRUE(std::find(view.Details.begin(), view.Details.end(), "File: " + file) != view.Details.end());
}
