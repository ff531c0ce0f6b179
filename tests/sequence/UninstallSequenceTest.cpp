// The uninstall sequence on a program installed into the test prefix, through a view that records
// what it is shown and answers as a user would: the whole uninstall with and without the review,
// Cancel at each stage, the Standard mode, a step that fails, and the Delete button's removal of
// an entry.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/BackupRestore.h"
#include "engine/EntryRemoval.h"
#include "engine/UninstallSequence.h"
#include "support/TestProgram.h"
#include "support/RecordingView.h"
#include "support/TestSupport.h"
#include "win/IniFile.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// Lists one level of the folder, with "." and ".." among the names. The result is a set, so two
// listings can be compared whatever order the file system returns them in. A search that cannot be
// opened gives an empty set and leaves no handle to close.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.insert(data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

// Looks every 100 ms, so the default limit comes to 150 looks. The last look after the loop
// catches a file that appears during the final sleep, and with a timeout of 0 it is the only look.
bool WaitForFile(const std::string& path, DWORD timeoutMs = 15000) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 100) {
        if (FileExists(path)) return true;
        Sleep(100);
    }
    return FileExists(path);
}

// A view, a session and a backup store of the test's own.
struct Uninstall {
    // The session is built from the view, and the setup names a backup folder, an index file and
    // an ignore file inside the test's temporary folder, so two tests never share a backup list.
    explicit Uninstall(const TempFolder& temp)
        : session(view), setup{BackupStore(temp / "Backups", temp / "Quelmar.ini"), temp / "Quelmar.ign"} {
        // Replaces the request with one that does nothing but return, so no run makes a real
        // restore point on the machine.
        session.RestorePointRequest = [](const std::string&) { return std::string(); };
        // One Yes is enough for a run that asks only for confirmation. Tests that expect another
        // question, or a No, replace the list before they call Run.
        view.Answers = {tmAnswerYes};
    }
    UninstallOutcome Run(const ProgramRecord& program) { return RunUninstall(session, program, setup); }
    // Looks the display name up in the "Backups" section of the index file. The value is the
    // backup's folder; no value means that no backup is listed under that name. The file is opened
    // anew at each call, so a test can ask in the middle of a run as well as after it.
    std::optional<std::string> Listed(const std::string& name) const {
        return IniFile(setup.Store.IndexFile()).ReadString("Backups", name);
    }

    // The order of these members matters: they are constructed from top to bottom, and the session
    // takes the view in its constructor. Destruction goes the other way, so the session is gone
    // before the view.
    RecordingView view;
    UninstallSession session;
    UninstallSetup setup;
};

}  // namespace

TEST(UninstallSequence, CompleteModeRemovesTheProgramAndItsLeftoversAndNothingElse) {
    // Both rounds install a fresh program and share the same checks. The only differences are that
    // the second is shown the review once and keeps one registry key that it unchecks there.
    for (const bool review : {false, true}) {
        SCOPED_TRACE(review ? "with the review" : "unattended");
        TempFolder temp("seq");
        const std::string done = temp / "done.txt";
        // The copy works long enough that a wait for the first process alone would miss it.
        TestProgram program("Qmseq", done, 1500);
        TestProgram other("Qmoth", temp / "other-done.txt");
        // The name starts with the program's own name, so a search by name has every reason to
        // find it. It lies in the real documents folder and not in the temporary one, which is why
        // the test deletes it itself at the end.
        const std::string document = SpecialFolderPath(CSIDL_PERSONAL) + "\\" + program.Name + " notes.txt";
        ASSERT_TRUE(WriteFileText(document, "mine"));
        const std::string system = SpecialFolderPath(CSIDL_SYSTEM);
        // Taken before the run and compared after it, so a file added to the system folder or
        // taken from it shows up as a difference in names.
        const std::set<std::string> systemBefore = Names(system);
        std::string what;
        // Without this check the later "no leftover present" could pass merely because the
        // leftovers were never there.
        ASSERT_TRUE(program.AllLeftoversPresent(what)) << what;

        Uninstall u(temp);
        u.view.WantsReview = review;
        const std::string keptKey = "HKEY_CURRENT_USER\\Software\\" + program.Name;
        // Called during Run, and only when the view wants the review, so the locals it captures by
        // reference are still alive. It edits the list in place, and returning true lets the
        // uninstall go on; the Cancel test below returns false here to stop it.
        u.view.OnReview = [&](ReviewList& list) {
            // The expectations inside the loop run only for an item that is in the list. The three
            // flags make a missing item fail too, instead of being passed over in silence.
            bool sawKey = false, sawDocument = false, sawFolderTerm = false;
            for (ReviewItem& item : list.Items) {
                if (item.Text == keptKey) {
                    sawKey = true;
                    EXPECT_TRUE(item.Checked);
                    item.Checked = false;
                }
                if (item.Text == document) {
                    sawDocument = true;
                    EXPECT_FALSE(item.Checked) << "the user's own file starts unchecked";
                    EXPECT_EQ(KindText(item), "File (your documents)");
                }
                if (item.Text == program.AppData) {
                    sawFolderTerm = true;
                    // The item carries the search term that found it, here the program's own name.
                    EXPECT_EQ(item.Term, program.Name);
                }
            }
            EXPECT_TRUE(sawKey && sawDocument && sawFolderTerm);
            return true;
        };
        EXPECT_EQ(u.Run(program.Record()), UninstallOutcome::Completed);

        // The uninstaller re-launched itself from the temporary folder; its copy was waited for.
        EXPECT_TRUE(FileExists(done));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, program.EntryPath));
        EXPECT_EQ(u.view.Titles(), std::vector<std::string>{"Confirm Uninstall"});
        EXPECT_EQ(u.view.Finished, std::vector<UninstallPage>{UninstallPage::Success});
        EXPECT_FALSE(u.session.Busy);
        // The last navigation change must switch it on again; otherwise the window would stay
        // locked after the run, as it would if Busy were still set.
        EXPECT_TRUE(u.view.Navigation.back());
        EXPECT_EQ(u.view.Reviewed.size(), review ? 1u : 0u);
        if (review) {
            // The key was unchecked in the review, so it has to outlive the run. The test then
            // deletes it, both to leave the user's registry as it was and to let the check for
            // leftovers below hold for the two rounds alike.
            EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\" + program.Name)) << "unchecked, so kept";
            DeleteTree(HKEY_CURRENT_USER, "Software\\" + program.Name);
        }
        EXPECT_TRUE(program.NoLeftoverPresent(what)) << what;

        // The backup is listed, with the copies and the registry files.
        const auto folder = u.Listed(program.DisplayName);
        // An assertion that ends the test, since the lines below dereference the optional.
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(*folder, u.session.Backup.Folder);
        EXPECT_TRUE(FileExists(*folder + "\\Dirs.ini"));
        EXPECT_FALSE(u.session.Backup.Folders.Empty());
        EXPECT_FALSE(u.session.Backup.RegKeys.Empty());
        EXPECT_TRUE(u.session.Backup.Complete());

        // Nothing else: another maker's program, the user's document, the system folder.
        EXPECT_TRUE(other.AllLeftoversPresent(what)) << what;
        EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, other.EntryPath));
        EXPECT_TRUE(FileExists(document));
        EXPECT_EQ(Names(system), systemBefore);
        DeleteFileA(document.c_str());
    }
}

TEST(UninstallSequence, CancelBeforeTheUninstallerStopsWithNothingRunOrRemovedAndCancelDuringItLeavesIt) {
    // The stages in which Cancel is tried, one fresh program for each. In the first five the
    // uninstaller has not been started yet; in the last one it has, and the expectations split on
    // that.
    const UninstallPhase stages[] = {UninstallPhase::RestorePoint, UninstallPhase::Scans, UninstallPhase::Libraries,
                                     UninstallPhase::Review, UninstallPhase::Backup, UninstallPhase::Uninstaller};
    for (const UninstallPhase stage : stages) {
        SCOPED_TRACE(int(stage));
        TempFolder temp("seq");
        const std::string done = temp / "done.txt";
        TestProgram program("Qmseq", done);
        Uninstall u(temp);
        u.session.WalkStandardFolders = false;
        u.view.WantsReview = true;
        // Cancel in the review is the view's own answer: false for that stage, true for the others
        // so that the run gets past the review to Backup and Uninstaller.
        u.view.OnReview = [&](ReviewList&) { return stage != UninstallPhase::Review; };
        // Asks for the cancel from inside the run, at the moment the stage is announced. That
        // makes the timing exact without a second thread. Review is left out because the view's
        // answer cancels it.
        u.session.OnPhase = [&](UninstallPhase phase) {
            if (phase == stage && stage != UninstallPhase::Review) u.session.RequestCancel();
        };
        EXPECT_EQ(u.Run(program.Record()), UninstallOutcome::Cancelled);
        EXPECT_EQ(u.view.Finished, std::vector<UninstallPage>{UninstallPage::Programs});
        EXPECT_FALSE(u.session.Busy);
        EXPECT_TRUE(u.view.Navigation.back());
        // Cancelling raises no further question: the confirmation at the start stays the only one.
        EXPECT_EQ(u.view.Titles(), std::vector<std::string>{"Confirm Uninstall"});
        std::string what;
        // Once the uninstaller is started, Cancel only gives up waiting for it. The done file
        // still appears, which shows that its process was not ended, and the leftovers stay
        // because the removal step is not reached. The backup is kept, as the uninstaller may have
        // taken things away by then.
        if (stage == UninstallPhase::Uninstaller) {
            // The uninstaller goes on by itself; nothing was ended or removed, the backup stays.
            EXPECT_TRUE(u.Listed(program.DisplayName).has_value());
            EXPECT_TRUE(WaitForFile(done));
            EXPECT_TRUE(FolderExists(program.AppData));
            EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\" + program.Name));
        } else {
            // That something did not happen can only be checked after a pause: an uninstaller
            // started by mistake gets half a second to write its done file.
            Sleep(500);
            EXPECT_FALSE(FileExists(done)) << "the uninstaller never ran";
            EXPECT_TRUE(program.AllLeftoversPresent(what)) << what;
            EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, program.EntryPath));
            EXPECT_FALSE(u.Listed(program.DisplayName).has_value()) << "a backup of nothing taken away is deleted";
        }
    }
}

TEST(UninstallSequence, StandardModeBacksUpTheRegistryThenLaunchesTheUninstallerAndRemovesNothing) {
    TempFolder temp("seq");
    const std::string done = temp / "done.txt";
    TestProgram program("Qmseq", done);
    {
        RegKey entry;
        // The command goes into the registry here and into the record below, so both name the same
        // uninstaller. The inner block closes the key before the run starts.
        ASSERT_EQ(entry.Open(HKEY_LOCAL_MACHINE, program.EntryPath, KEY_ALL_ACCESS), ERROR_SUCCESS);
        entry.WriteString("UninstallString", program.UninstallCommand);
    }
    ProgramRecord record = program.Record();
    record.UninstallString = program.UninstallCommand;
    Uninstall u(temp);
    u.session.WalkStandardFolders = false;
    u.view.Mode = UninstallMode::Standard;
    u.view.WantsReview = true;   // not shown in Standard mode: nothing is removed there
    // The registry backup is asked for a folder that cannot be made (a file is in its way): the
    // failure is shown, between the program's backup and its uninstaller, and the uninstall goes on.
    ASSERT_TRUE(WriteFileText(temp / "blocker", "x"));
    u.view.RegistryFolder = temp / "blocker\\Reg";
    bool backedUpFirst = false;
    // Reads the index at the moment the registry backup begins. The flag turns true only if the
    // program's own backup is already listed by then, which proves the order of the two backups.
    u.session.OnPhase = [&](UninstallPhase phase) {
        if (phase == UninstallPhase::RegistryBackup) backedUpFirst = u.Listed(program.DisplayName).has_value();
    };
    // One answer for each expected question, in the order of the titles checked below: Yes to the
    // confirmation, OK to the failed registry backup, OK to the notice that the uninstaller was
    // launched.
    u.view.Answers = {tmAnswerYes, tmButtonOK, tmButtonOK};
    EXPECT_EQ(u.Run(record), UninstallOutcome::Launched);
    EXPECT_TRUE(backedUpFirst);
    EXPECT_EQ(u.view.Titles(),
              (std::vector<std::string>{"Confirm Uninstall", "Backup Failed", "Uninstaller Launched"}));
    EXPECT_TRUE(u.view.Reviewed.empty());
    EXPECT_EQ(u.view.Finished, std::vector<UninstallPage>{UninstallPage::Success});
    EXPECT_TRUE(u.Listed(program.DisplayName).has_value());
    // The outcome is Launched and not Completed, so the uninstaller may still be at work when Run
    // returns. The test waits for its done file before it looks at the entry that the uninstaller
    // removes.
    EXPECT_TRUE(WaitForFile(done));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, program.EntryPath)) << "the program's own uninstaller took it";
    EXPECT_TRUE(FolderExists(program.AppData));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\" + program.Name));
}

TEST(UninstallSequence, AStepThatFailsEndsOnTheProgramListWithNothingRemoved) {
    // One step before the backup, the backup itself, and the start of the uninstaller after it.
    // With the last, a backup has already been made when the failure comes.
    for (const UninstallPhase failing : {UninstallPhase::Scans, UninstallPhase::Backup, UninstallPhase::Uninstaller}) {
        SCOPED_TRACE(int(failing));
        TempFolder temp("seq");
        const std::string done = temp / "done.txt";
        TestProgram program("Qmseq", done);
        Uninstall u(temp);
        u.session.WalkStandardFolders = false;
        // The exception is thrown inside the run as the step is announced. Run must catch it, turn
        // it into the Failed outcome and show its text to the user; if it escaped, the test would
        // end here.
        u.session.OnPhase = [&](UninstallPhase phase) {
            if (phase == failing) throw std::runtime_error("injected failure");
        };
        EXPECT_EQ(u.Run(program.Record()), UninstallOutcome::Failed);
        EXPECT_EQ(u.view.Finished, std::vector<UninstallPage>{UninstallPage::Programs});
        EXPECT_FALSE(u.session.Busy);
        EXPECT_TRUE(u.view.Navigation.back());
        // Has to be an assertion that stops the test, because the next line reads the second
        // question by its index.
        ASSERT_EQ(u.view.Titles(), (std::vector<std::string>{"Confirm Uninstall", "Uninstall Failed"}));
        EXPECT_NE(u.view.Questions[1].Content.find("injected failure"), std::string::npos);
        std::string what;
        EXPECT_TRUE(program.AllLeftoversPresent(what)) << what;
        // Holds for the failure at the uninstaller too, where the backup was complete: nothing was
        // taken away, so the backup is deleted again.
        EXPECT_FALSE(u.Listed(program.DisplayName).has_value());
        Sleep(300);
        EXPECT_FALSE(FileExists(done));
    }
}

TEST(UninstallSequence, DeclinedConfirmationChangesNothing) {
    TempFolder temp("seq");
    TestProgram program("Qmseq", temp / "done.txt");
    Uninstall u(temp);
    bool anyPhase = false;
    // A declined confirmation has to end the run before the first phase. Unlike Cancel, it shows
    // no finish page and never touches the navigation, since nothing was started that would need
    // undoing.
    u.session.OnPhase = [&](UninstallPhase) { anyPhase = true; };
    u.view.Answers = {tmAnswerNo};
    EXPECT_EQ(u.Run(program.Record()), UninstallOutcome::Declined);
    EXPECT_FALSE(anyPhase);
    EXPECT_TRUE(u.view.Navigation.empty());
    EXPECT_TRUE(u.view.Finished.empty());
}

TEST(EntryRemoval, TheEntryIsBackedUpThenRemovedWithItsSubkeys) {
    TempFolder temp("seq");
    TestProgram program("Qmseq", temp / "done.txt");
    {
        RegKey sub;
        // Two levels below the entry, because RegDeleteKey refuses a key that has subkeys. The
        // removal has to take the tree from the bottom up, and one level alone would not show that
        // it goes deeper.
        ASSERT_EQ(sub.Create(HKEY_LOCAL_MACHINE, program.EntryPath + "\\Nested\\Deeper"), ERROR_SUCCESS);
        sub.WriteString("x", "1");
    }
    Uninstall u(temp);

    u.view.Answers = {tmAnswerNo};
    EXPECT_EQ(RemoveProgramEntry(u.session, program.Record(), u.setup.Store), EntryRemovalOutcome::Declined);
    // After a No the deepest key is checked, so a removal that had begun with the subkeys would be
    // noticed.
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, program.EntryPath + "\\Nested\\Deeper"));
    ASSERT_EQ(u.view.Questions.size(), 1u);
    EXPECT_EQ(u.view.Questions[0].MainInstruction,
              "Are you sure you want to remove the program \"" + program.DisplayName + "\" from the list?");

    // Cleared so that the titles and indexes below count from this removal and not from the
    // declined one.
    u.view.Questions.clear();
    u.view.Answers = {tmAnswerYes, tmButtonOK};
    EXPECT_EQ(RemoveProgramEntry(u.session, program.Record(), u.setup.Store), EntryRemovalOutcome::Removed);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, program.EntryPath));
    EXPECT_EQ(u.view.Titles(), (std::vector<std::string>{"Confirm Removal", "Success"}));
    EXPECT_EQ(u.view.Questions[1].Content, "Program has been removed successfully!");
    // Only the entry went, and it can be put back from its backup.
    std::string what;
    EXPECT_TRUE(FolderExists(program.Folder));
    const auto folder = u.Listed(program.DisplayName);
    ASSERT_TRUE(folder.has_value());
    // Only the registry entry is backed up, so the backup has no list of files.
    EXPECT_FALSE(FileExists(*folder + "\\Files.ini"));
    EXPECT_TRUE(FileExists(*folder + "\\1.reg") || FileExists(*folder + "\\0.reg"));

    // Gone in the meantime: still "Success", and no empty backup is left.
    u.view.Questions.clear();
    // The entry no longer exists at this point, yet the record still describes it. The removal
    // counts as done, and since there was nothing to save, no second backup may appear under the
    // name with "(2)".
    EXPECT_EQ(RemoveProgramEntry(u.session, program.Record(), u.setup.Store), EntryRemovalOutcome::Removed);
    EXPECT_EQ(u.view.Titles(), (std::vector<std::string>{"Confirm Removal", "Success"}));
    EXPECT_FALSE(u.Listed(program.DisplayName + " (2)").has_value());
    EXPECT_FALSE(u.session.Busy);
}

TEST(EntryRemoval, AnEntryOfThe32BitViewIsBackedUpRemovedAndRestoredInItsOwnView) {
    TempFolder temp("seq32");
    const std::string name = UniqueName("Qmseq32");
    // The same path serves both registry views; only the KEY_WOW64_32KEY flag tells them apart.
    // Every access to the 32-bit entry in this test therefore has to carry the flag.
    const std::string inView = std::string(kUninstallKey) + "\\" + name;
    {
        RegKey entry;
        ASSERT_EQ(entry.Create(HKEY_LOCAL_MACHINE, inView, KEY_ALL_ACCESS | KEY_WOW64_32KEY), ERROR_SUCCESS);
        entry.WriteString("DisplayName", name + " (x86)");
    }
    // A same-named entry in the 64-bit view belongs to another program and stays.
    SeededUninstallEntry twin(name, {{"DisplayName", name + " (x64)"}});
    // Filled in by hand, with the view beside the root and path. Without KeyView the removal could
    // not tell this entry from its twin.
    ProgramRecord record;
    record.KeyRoot = HKEY_LOCAL_MACHINE;
    record.KeyView = KEY_WOW64_32KEY;
    record.KeyPath = inView;
    record.SubKeyName = name;
    record.DisplayName = name + " (x86)";
    const auto exists32 = [&] {
        RegKey key;
        return key.Open(HKEY_LOCAL_MACHINE, inView, KEY_READ | KEY_WOW64_32KEY) == ERROR_SUCCESS;
    };

    Uninstall u(temp);
    u.view.Answers = {tmAnswerYes, tmButtonOK};
    EXPECT_EQ(RemoveProgramEntry(u.session, record, u.setup.Store), EntryRemovalOutcome::Removed);
    EXPECT_FALSE(exists32());
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, twin.KeyPath()));

    const auto folder = u.Listed(record.DisplayName);
    ASSERT_TRUE(folder.has_value());
    // The key is gone when the restore starts, so finding it again through the 32-bit view shows
    // that the backup remembered which view it came from.
    EXPECT_TRUE(RestoreBackup(u.setup.Store, record.DisplayName, *folder).Complete());
    EXPECT_TRUE(exists32());
    // Needs the flag as well: without it a 64-bit process would reach the twin's key at the same
    // path.
    DeleteTree(HKEY_LOCAL_MACHINE, inView, KEY_WOW64_32KEY);
}

TEST(UninstallSequence, APrivateLibraryOnThePathGoesWithTheProgramThatImportsIt) {
    TempFolder temp("seqlib");
    TestProgram program("Qmlib", temp / "done.txt");
    // The program's own tool imports acmecore.dll, which its installer put into a folder on PATH.
    const std::string tool = program.Folder + "\\bin\\" + program.Name + "app.exe";
    const std::string libraries = temp / "QmSharedBin";
    // The two text files are written before the copies because CopyFileA creates no folders, and
    // nothing else in the test makes the library folder. The readme also shows later that only the
    // library is taken from there.
    ASSERT_TRUE(WriteFileText(program.Folder + "\\bin\\tool.txt", "x"));
    ASSERT_TRUE(WriteFileText(libraries + "\\readme.txt", "not a library"));
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "acmeapp.exe").c_str(), tool.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "acmecore.dll").c_str(), (libraries + "\\acmecore.dll").c_str(), FALSE));
    // Windows allows an environment variable no more than 32767 characters, so the buffer holds
    // any PATH. It starts zeroed and is therefore a valid empty text if the variable is not set.
    char path[32767] = {};
    GetEnvironmentVariableA("PATH", path, sizeof path);
    const ScopedEnvironment onPath("PATH", libraries + ";" + path);
    // Not the test's own folder, which holds a copy of the library too.
    const ScopedCurrentFolder away(temp.Path());

    Uninstall u(temp);
    EXPECT_EQ(u.Run(program.Record()), UninstallOutcome::Completed);
    EXPECT_TRUE(u.session.LibraryFindings.Contains(libraries + "\\acmecore.dll"))
        << "found: " << u.session.LibraryFindings.Count();
    EXPECT_FALSE(FileExists(libraries + "\\acmecore.dll")) << "backed up, then removed";
    EXPECT_TRUE(u.session.Backup.Files.Contains(libraries + "\\acmecore.dll"));
    EXPECT_TRUE(FileExists(libraries + "\\readme.txt"));
    // The original beside the test program has to survive; the next test copies it again.
    EXPECT_TRUE(FileExists(ProgramFolder() + "acmecore.dll"));
}

// A library the program imports that something else still loads stays: one in the system folder,
// one that SharedDLLs counts for two programs, and one that another listed program's executable
// loads; each is reported kept with its reason.
TEST(UninstallSequence, ALibraryOthersStillLoadStays) {
    enum class User { System, SharedDlls, OtherProgram };
    for (const User user : {User::System, User::SharedDlls, User::OtherProgram}) {
        SCOPED_TRACE(user == User::System ? "in the system folder"
                     : user == User::SharedDlls ? "counted twice in SharedDLLs" : "loaded by another program");
        TempFolder temp("seqlib2");
        TestProgram program("Qmlib", temp / "done.txt");
        const std::string tool = program.Folder + "\\bin\\" + program.Name + "app.exe";
        const std::string libraries = temp / "QmSharedBin";
        ASSERT_TRUE(WriteFileText(program.Folder + "\\bin\\tool.txt", "x"));
        ASSERT_TRUE(WriteFileText(libraries + "\\readme.txt", "x"));
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "acmeapp.exe").c_str(), tool.c_str(), FALSE));
        // For the first case the library lies in the system folder, which Windows searches before
        // PATH. The other two cases put it in the folder on PATH, where the previous test saw it
        // removed, so what keeps it here is the second user.
        const std::string library = (user == User::System ? SystemFolder() : libraries) + "\\acmecore.dll";
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "acmecore.dll").c_str(), library.c_str(), FALSE));
        const std::string sharedKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
        if (user == User::SharedDlls) {
            RegKey shared;
            ASSERT_EQ(shared.Create(HKEY_LOCAL_MACHINE, sharedKey), ERROR_SUCCESS);
            // SharedDLLs holds a count for each full path. With 2, one user remains after this
            // program is gone.
            shared.WriteDword(library, 2);
        }
        // Another maker's program whose executable imports the same library from PATH.
        const std::string otherFolder = temp / "QmOtherViewer";
        ASSERT_TRUE(CreateDirectoryA(otherFolder.c_str(), nullptr));
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "acmeapp.exe").c_str(), (otherFolder + "\\viewer.exe").c_str(), FALSE));
        // Optional, because the other program's files are there in all three cases but it is
        // listed as installed in only one. The entry lasts until the end of its round, after the
        // checks.
        std::optional<SeededUninstallEntry> other;
        if (user == User::OtherProgram)
            other.emplace(UniqueName("QmViewer"),
                          SeededUninstallEntry::Values{{"DisplayName", "Viewer"}, {"InstallLocation", otherFolder},
                                                       {"UninstallString", "\"" + otherFolder + "\\viewer.exe\""}});
        char path[32767] = {};
        GetEnvironmentVariableA("PATH", path, sizeof path);
        const ScopedEnvironment onPath("PATH", libraries + ";" + path);
        const ScopedCurrentFolder away(temp.Path());

        Uninstall u(temp);
        EXPECT_EQ(u.Run(program.Record()), UninstallOutcome::Completed);
        EXPECT_FALSE(u.session.LibraryFindings.Contains(library));
        EXPECT_TRUE(FileExists(library)) << "kept: something else loads it";
        // Being left out of the findings is not enough: the report must name the library as
        // refused and give a reason. If it is not mentioned at all, the flag stays false and the
        // check fails.
        bool reported = false;
        for (const ReportItem& item : u.session.Report.Items)
            if (item.Text == library) reported = item.Result == ItemResult::Refused && !item.Reason.empty();
        EXPECT_TRUE(reported);
        EXPECT_FALSE(FolderExists(program.Folder));
        // In the first case this is a file in the real system folder, outside the temporary one,
        // so the test must delete it. The count in SharedDLLs is removed next for the same reason.
        DeleteFileA(library.c_str());
        RegKey shared;
        if (shared.Open(HKEY_LOCAL_MACHINE, sharedKey, KEY_ALL_ACCESS) == ERROR_SUCCESS) shared.DeleteValue(library);
    }
}
