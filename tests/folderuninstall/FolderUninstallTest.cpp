// `Quelmar.exe <folder>` on folders of the test prefix: a program with its Uninstall entry, a folder
// no entry names, a folder holding a program of the system's maker, a sibling folder whose name
// begins with the folder's, and the protected folders; through a recording view and through the
// real window.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "app/MainWindow.h"
#include "engine/BackupRestore.h"
#include "engine/UninstallSequence.h"
#include "support/ProgramBackups.h"
#include "support/DialogDriver.h"
#include "support/MainWindowProbe.h"
#include "support/RecordingView.h"
#include "support/TestProgram.h"
#include "support/TestSupport.h"
#include "win/Controls.h"
#include "win/IniFile.h"
#include "win/ShellFolders.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// A view, a session and a backup store of the test's own; the restore points are counted.
struct FolderRun {
    explicit FolderRun(const TempFolder& temp)
        : session(view), setup{BackupStore(temp / "Backups", temp / "Quelmar.ini"), temp / "Quelmar.ign"} {
        // The lambda keeps a pointer to this object, so a FolderRun has to stay where it was
        // constructed. It records the label and does nothing else.
        session.RestorePointRequest = [this](const std::string& label) {
            restorePoints.push_back(label);
            return std::string();
        };
    }
    UninstallOutcome Run(const std::string& folder) { return RunFolderUninstall(session, folder, setup); }
    // Reads the store's index file afresh on each call and gives no value when the name is not in
    // its Backups section.
    std::optional<std::string> Listed(const std::string& name) const {
        return IniFile(setup.Store.IndexFile()).ReadString("Backups", name);
    }

    // The session is constructed from the view, and members are initialised in the order they are
    // declared, so the view has to stay above it.
    RecordingView view;
    UninstallSession session;
    UninstallSetup setup;
    std::vector<std::string> restorePoints;
};


}  // namespace

TEST(FolderUninstall, AProgramsFolderGoesWithItsEntryAndLeftoversThroughItsUninstaller) {
    TempFolder temp("fold");
    TestProgram program("Qmfold", temp / "done.txt");
    // A second installed program acts as the control: its leftovers must all still be there at the
    // end.
    TestProgram other("Qmfoth", temp / "other.txt");
    FolderRun run(temp);
    // One answer is enough, because the confirmation is the single question this run asks.
    run.view.Answers = {tmAnswerYes};

    EXPECT_EQ(run.Run(program.Folder), UninstallOutcome::Completed);
    EXPECT_EQ(run.view.Titles(), std::vector<std::string>{"Confirm Uninstall"});
    EXPECT_EQ(run.view.Questions[0].MainInstruction,
              "Are you sure you want to uninstall the program(s) installed in the folder \"" + program.Folder +
                  "\" from your computer?");
    // The label and the backup's name below carry the name of the program from its entry, although
    // the run was started with a folder.
    EXPECT_EQ(run.restorePoints, std::vector<std::string>{"Quelmar [ Quelpurge \"" + program.Name + "\" ]"});
    EXPECT_TRUE(run.view.AnyDetailStartingWith("Running default uninstall program for folder \"" + program.Folder));
    // This file is the trace the test program's uninstaller leaves, so it proves that the
    // uninstaller was really run and the folder not just deleted.
    EXPECT_TRUE(FileExists(temp / "done.txt")) << "its own uninstaller ran";
    std::string what;
    EXPECT_TRUE(program.NoLeftoverPresent(what)) << what;
    EXPECT_TRUE(run.Listed("Quelpurge of \"" + program.Name + "\"").has_value());
    EXPECT_TRUE(other.AllLeftoversPresent(what)) << what;
    EXPECT_EQ(run.view.Finished, std::vector<UninstallPage>{UninstallPage::Success});
}

TEST(FolderUninstall, AFolderNoEntryNamesGoesWithoutAnyUninstallerInEveryMode) {
    // Both modes go through the same steps, since with no entry there is no uninstaller to run in
    // either of them.
    for (const UninstallMode mode : {UninstallMode::Complete, UninstallMode::Standard}) {
        TempFolder temp("fold-plain");
        const std::string name = UniqueName("QmPlain");
        const std::string folder = temp / name;
        ASSERT_TRUE(WriteFileText(folder + "\\bin\\tool.dat", "x"));
        // A folder beside the target, in the same parent, shows that removal stays within the
        // folder that was named.
        ASSERT_TRUE(WriteFileText(temp / "Neighbour\\keep.txt", "x"));
        FolderRun run(temp);
        run.view.Mode = mode;
        run.view.Answers = {tmAnswerYes};

        EXPECT_EQ(run.Run(folder + "\\"), UninstallOutcome::Completed) << "a final backslash";
        // No entry supplies a program name, so the quotes stay empty here and in the backup's
        // name.
        EXPECT_EQ(run.restorePoints, std::vector<std::string>{"Quelmar [ Quelpurge \"\" ]"});
        EXPECT_FALSE(run.view.AnyDetailStartingWith("Running default uninstall program"));
        EXPECT_TRUE(FileExists(temp / "Neighbour\\keep.txt"));
        EXPECT_TRUE(run.Listed("Quelpurge of \"\"").has_value());

        // The second round passes the path without the final backslash. It gets a temporary folder
        // of its own, so its backups and index do not mix with those of the first round.
        TempFolder again("fold-plain");
        const std::string named = again / name;
        ASSERT_TRUE(WriteFileText(named + "\\bin\\tool.dat", "x"));
        FolderRun second(again);
        second.view.Mode = mode;
        second.view.Answers = {tmAnswerYes};
        EXPECT_EQ(second.Run(named), UninstallOutcome::Completed);
        EXPECT_FALSE(FolderExists(named)) << "removed also in the Standard mode";
    }
}

TEST(FolderUninstall, TheMakersProgramIsWarnedAboutAndNoLeavesEverythingWithoutARestorePoint) {
    TempFolder temp("fold-maker");
    const std::string folder = temp / UniqueName("QmMaker");
    ASSERT_TRUE(WriteFileText(folder + "\\tools\\readme.txt", "x"));
    ASSERT_TRUE(CopyFileA((SpecialFolderPath(CSIDL_SYSTEM) + "\\kernel32.dll").c_str(), (folder + "\\tools\\SETUP.EXE").c_str(), FALSE));

    // Both rounds use the same folder, which works because a declined run must leave it whole.
    for (const int answer : {tmAnswerNo, tmAnswerYes}) {
        FolderRun run(temp);
        // Yes to the warning, then No to the confirmation.
        run.view.Answers = {answer, tmAnswerNo};
        EXPECT_EQ(run.Run(folder), UninstallOutcome::Declined);
        EXPECT_EQ(run.view.Questions[0].Title, "Legitimate Applications Detected");
        // One question when the warning is declined, two when it is accepted and the confirmation
        // declined.
        EXPECT_EQ(run.view.Questions.size(), answer == tmAnswerYes ? 2u : 1u);
        // Even after Yes to the warning no restore point has been asked for, so that request has
        // to come after the confirmation.
        EXPECT_TRUE(run.restorePoints.empty());
        EXPECT_TRUE(FileExists(folder + "\\tools\\SETUP.EXE"));
        EXPECT_EQ(run.view.Finished, std::vector<UninstallPage>{UninstallPage::Programs});
        // A declined run must release the session just as a completed one does.
        EXPECT_FALSE(run.session.Busy);
    }
}

TEST(FolderUninstall, ASiblingsEntryIsNeverTakenForTheFolders) {
    TempFolder temp("fold-sib");
    TestProgram sibling("QmSib", temp / "sibling-done.txt");
    // "...\QmSib123" begins with "...\QmSib12": the folder that is the shorter name.
    const std::string folder = sibling.Folder.substr(0, sibling.Folder.size() - 1);
    ASSERT_TRUE(WriteFileText(folder + "\\own.dat", "x"));
    FolderRun run(temp);
    run.view.Answers = {tmAnswerYes};

    EXPECT_EQ(run.Run(folder), UninstallOutcome::Completed);
    EXPECT_FALSE(FileExists(temp / "sibling-done.txt")) << "the sibling's uninstaller never ran";
    // The sibling must be untouched in three ways: its uninstaller did not run, its registry entry
    // remains and its program file is still there.
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, sibling.EntryPath));
    EXPECT_TRUE(FileExists(sibling.Exe));
    EXPECT_FALSE(FolderExists(folder));
    // The checks above let the test go on after a failure, so the folder is cleared here in case
    // the run left it behind.
    RemoveMadeTree(folder);
}

TEST(FolderUninstall, ProtectedFoldersAreRefusedBeforeAnythingHappens) {
    TempFolder temp("fold-refuse");
    for (const int csidl : {CSIDL_PROGRAM_FILES, CSIDL_WINDOWS, CSIDL_PROFILE, CSIDL_COMMON_APPDATA}) {
        // A new FolderRun for each folder keeps the counts of questions, restore points and pages
        // from adding up across the loop.
        FolderRun run(temp);
        const std::string folder = SpecialFolderPath(csidl);
        EXPECT_EQ(run.Run(folder), UninstallOutcome::Refused) << folder;
        // The refusal reaches the view as a question too, told apart by its error icon, and
        // nothing else may be asked after it.
        EXPECT_EQ(run.view.Questions.size(), 1u);
        EXPECT_EQ(run.view.Questions[0].Icon, tmIconError);
        EXPECT_TRUE(run.restorePoints.empty());
        EXPECT_TRUE(run.view.Pages.empty()) << "not even the Scanning page";
        // These are the real folders of the prefix, so this confirms that the refusal came before
        // any removal.
        EXPECT_TRUE(FolderExists(folder));
    }
}

TEST(FolderUninstallWindow, TheCommandLinesFolderIsUninstalledThroughTheRealDialogs) {
    TempFolder temp("fold-win");
    TestProgram program("Qmfwin", temp / "done.txt");
    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    MainWindowProbe ui(form);
    // Replaces the window's own restore point request with one that does nothing; it has to be set
    // before the uninstall starts.
    form.Session().RestorePointRequest = [](const std::string&) { return std::string(); };
    SetChecked(ui->chkReview, false);

    // The dialogs open inside FolderUninstall, which does not return until they are answered, so
    // the driver that clicks Yes must already exist before that call.
    DialogDriver driver(ClickButton(IDYES));
    form.FolderUninstall(program.Folder);
    // Finish hands back the dialog the driver met, so its wording can be checked after it has
    // closed.
    const SeenDialog& confirm = driver.Finish();
    EXPECT_TRUE(confirm.HasText("Are you sure you want to uninstall the program(s) installed in the folder \"" +
                                program.Folder + "\" from your computer?"));
    EXPECT_EQ(form.ActivePage(), kSuccessPage);
    EXPECT_FALSE(form.Session().Busy);
    std::string what;
    EXPECT_TRUE(program.NoLeftoverPresent(what)) << what;
    // Unlike FolderRun, this window is not given a backup store under the temporary folder, so the
    // backup it made is dropped by name.
    DropProgramBackup("Quelpurge of \"" + program.Name + "\"");
}
