// 32-bit programs installed by real installers: their folders in Program Files (x86), their keys
// and Uninstall entries in the 32-bit registry view. Each program goes with exactly its own
// leftovers (what its uninstaller left: settings, keys, a file type, a desktop shortcut) while a
// sibling of the same maker, installed into the same maker folders, stays whole, and the backup
// brings back what was removed. A 32-bit Windows Installer package goes through its entry's silent
// removal. The setups that are 32-bit programs (Inno Setup's, NSIS's x86 one) are made only where
// 32-bit Wine runs; their cases are skipped elsewhere.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/AsciiText.h"
#include "engine/BackupRestore.h"
#include "engine/UninstallerCommand.h"
#include "support/MachineSnapshot.h"
#include "support/RealInstaller.h"
#include "support/TestProgram.h"
#include "support/TestSupport.h"
#include "support/UnattendedUninstall.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

constexpr const char* kWix32Code = "{3D7E9A21-6C4B-4F8E-9A1D-2B5C7E0F4A63}";
const std::string kWow = "Software\\Wow6432Node\\";

// A setup of a program and the setup of its sibling (see wow32demo.nsi and innodemo.iss).
struct RealSetup {
    const char* Technology;
    const char* Setup;          // in the test build's folder
    const char* SiblingSetup;
    const char* Silent;         // the setup's own silent arguments
    const char* Maker;
    const char* Program;        // also its executable's name, and the file type's in lower case
    const char* Sibling;
    const char* EntrySuffix;    // the Uninstall entry's key is the program's name and this
    bool UninstallerTakesShortcut;   // Inno Setup's takes what [Icons] made
};

const RealSetup kSetups[] = {
    {"Nsis64", "fixture_wow_setup.exe", "fixture_wow_sibling_setup.exe", "/S", "QmWowMakers", "QmWowDemo",
     "QmWowSibling", "", false},
    {"Nsis32", "fixture_wow_x86_setup.exe", "fixture_wow_sibling_setup.exe", "/S", "QmWowMakers", "QmWowDemo",
     "QmWowSibling", "", false},
    {"InnoSetup", "fixture_inno_QmInnoDemo.exe", "fixture_inno_QmInnoSibling.exe",
     "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART", "QmInnoMakers", "QmInnoDemo", "QmInnoSibling", "_is1", true},
};

void PrintTo(const RealSetup& setup, std::ostream* out) { *out << setup.Technology; }

// What a setup wrote for one program of the maker, in the snapshot's spelling.
struct Installed {
    const RealSetup& s;
    std::string Name;
    std::string EntryName() const { return Name + s.EntrySuffix; }
    std::string MakerFolder() const { return SpecialFolderPath(CSIDL_PROGRAM_FILESX86) + "\\" + s.Maker; }
    std::string MakerData() const { return SpecialFolderPath(CSIDL_APPDATA) + "\\" + s.Maker; }
    std::string Folder() const { return MakerFolder() + "\\" + Name; }
    std::string Settings() const { return MakerData() + "\\" + Name; }
    std::string Shortcut() const { return SpecialFolderPath(CSIDL_DESKTOPDIRECTORY) + "\\" + Name + ".lnk"; }
    std::string Entry() const {
        return KeyItem(HKEY_LOCAL_MACHINE, kWow + "Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + EntryName());
    }
    std::string MachineKey() const { return KeyItem(HKEY_LOCAL_MACHINE, kWow + s.Maker + "\\" + Name); }
    std::string UserKey() const { return KeyItem(HKEY_CURRENT_USER, std::string("Software\\") + s.Maker + "\\" + Name); }
    // The file type and ProgID a 32-bit setup writes lie in the 32-bit view's classes,
    // Software\Classes\Wow6432Node, which Wine also shows as Software\Wow6432Node\Classes: the
    // snapshot holds each key under both names.
    std::vector<std::string> FileTypeKeys() const { return {"." + AsciiLowerCase(Name), Name + ".Document"}; }
    std::vector<std::string> FileType() const {
        std::vector<std::string> items;
        for (const std::string& key : FileTypeKeys())
            for (const char* classes : {"Software\\Classes\\Wow6432Node\\", "Software\\Wow6432Node\\Classes\\"})
                items.push_back(KeyItem(HKEY_LOCAL_MACHINE, classes + key));
        return items;
    }

    // Whatever the setups left is taken away after the test.
    void Remove() const {
        DeleteFileA(Shortcut().c_str());
        DeleteTree(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + EntryName(), KEY_WOW64_32KEY);
        for (const std::string& key : FileTypeKeys()) DeleteTree(HKEY_LOCAL_MACHINE, "Software\\Classes\\Wow6432Node\\" + key);
    }
};

struct InstalledMaker {
    Installed program, sibling;
    ~InstalledMaker() {
        program.Remove();
        sibling.Remove();
        RemoveMadeTree(program.MakerFolder());
        RemoveMadeTree(program.MakerData());
        DeleteTree(HKEY_CURRENT_USER, std::string("Software\\") + program.s.Maker);
        DeleteTree(HKEY_LOCAL_MACHINE, std::string("Software\\") + program.s.Maker, KEY_WOW64_32KEY);
    }
};

bool Present(const MachineSnapshot& snapshot, const std::string& item) {
    for (const auto& entry : snapshot.Items)
        if (Covers(item, entry.first)) return true;
    return false;
}

// An NSIS uninstaller schedules its temporary copy for deletion at the next start.
const std::string kPendingRenames =
    ValueItem(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", "PendingFileRenameOperations");

// What the uninstall added or changed, besides the uninstaller's own scheduling.
std::vector<std::string> AddedOrChanged(const SnapshotChanges& changes) {
    std::vector<std::string> items;
    for (const auto* list : {&changes.Added, &changes.Changed})
        for (const std::string& item : *list)
            if (!AsciiSameText(item, kPendingRenames)) items.push_back(item);
    return items;
}

bool CoveredByAny(const std::vector<std::string>& items, const std::string& item) {
    for (const std::string& i : items)
        if (Covers(i, item)) return true;
    return false;
}

// Installs the sibling, then the program, and uninstalls the program unattended, with a snapshot
// of the machine before and the changes after.
class RealSetups32 : public ::testing::TestWithParam<RealSetup> {
protected:
    void SetUp() override {
        if (!FileExists(ProgramFolder() + GetParam().Setup))
            GTEST_SKIP() << GetParam().Setup << " is made only where 32-bit Wine runs";
    }

    void InstallAndUninstall() {
        const RealSetup& s = GetParam();
        ASSERT_EQ(RunWaited("\"" + ProgramFolder() + s.SiblingSetup + "\" " + s.Silent), 0u);
        ASSERT_EQ(RunWaited("\"" + ProgramFolder() + s.Setup + "\" " + s.Silent), 0u);
        // Inno Setup's default display name, "<name> version <x.y.z>".
        const std::optional<ProgramRecord> record = Listed(std::string(s.Program) + " version 1.2.3");
        ASSERT_TRUE(record);
        EXPECT_EQ(record->KeyView, REGSAM(KEY_WOW64_32KEY));

        const Installed& program = installed.program;
        uninstallersOwn = {program.Folder(), program.MachineKey(), program.Entry()};
        leftovers = program.FileType();
        leftovers.insert(leftovers.end(), {program.Settings(), program.UserKey()});
        (s.UninstallerTakesShortcut ? uninstallersOwn : leftovers).push_back(program.Shortcut());
        before = MachineSnapshot::Take(skipped);
        for (const auto* items : {&uninstallersOwn, &leftovers})
            for (const std::string& item : *items) ASSERT_TRUE(Present(before, item)) << "the setup did not make " << item;
        ASSERT_TRUE(Present(before, installed.sibling.Folder()) && Present(before, installed.sibling.Entry()));

        ASSERT_EQ(u.Run(*record), UninstallOutcome::Completed) << ReportText(u.session.Report);
        changes = Compare(before, MachineSnapshot::Take(skipped));
    }

    const InstalledMaker installed{{GetParam(), GetParam().Program}, {GetParam(), GetParam().Sibling}};
    TempFolder temp{"wow"};
    const std::vector<std::string> skipped = {temp.Path()};
    UnattendedUninstall u{temp};
    std::vector<std::string> uninstallersOwn, leftovers;
    MachineSnapshot before;
    SnapshotChanges changes;
};

}  // namespace

TEST_P(RealSetups32, ProgramGoesWithItsOwnLeftoversWhileItsSiblingInTheSameMakerFoldersStaysWhole) {
    ASSERT_NO_FATAL_FAILURE(InstallAndUninstall());
    EXPECT_TRUE(AddedOrChanged(changes).empty()) << changes.Text();
    for (const std::string& removed : changes.Removed)
        EXPECT_TRUE(CoveredByAny(uninstallersOwn, removed) || CoveredByAny(leftovers, removed))
            << "removed, but not the program's: " << removed;
    for (const std::string& leftover : leftovers) {
        bool gone = false;
        for (const std::string& removed : changes.Removed) gone = gone || AsciiSameText(removed, leftover);
        EXPECT_TRUE(gone) << "left behind: " << leftover << ReportText(u.session.Report);
    }

    // The backup brings back, byte for byte, all that went after the uninstaller.
    ASSERT_FALSE(u.session.Backup.IndexName.empty());
    EXPECT_TRUE(RestoreBackup(u.setup.Store, u.session.Backup.IndexName, u.session.Backup.Folder).Complete());
    const SnapshotChanges restored = Compare(before, MachineSnapshot::Take(skipped));
    EXPECT_TRUE(AddedOrChanged(restored).empty()) << "after the restore:\n" << restored.Text();
    for (const std::string& missing : restored.Removed)
        EXPECT_TRUE(CoveredByAny(uninstallersOwn, missing)) << "not restored: " << missing;
}

INSTANTIATE_TEST_SUITE_P(RealInstallers32, RealSetups32, ::testing::ValuesIn(kSetups),
                         [](const ::testing::TestParamInfo<RealSetup>& info) { return std::string(info.param.Technology); });

TEST(RealInstallers32, WindowsInstallerPackageGoesThroughItsEntrysSilentRemoval) {
    struct Installed {
        ~Installed() {
            RunWaited("msiexec /x " + std::string(kWix32Code) + " /qn");
            RemoveMadeTree(SpecialFolderPath(CSIDL_PROGRAM_FILESX86) + "\\QmWix32Demo");
        }
    } installed;
    ASSERT_EQ(RunWaited("msiexec /i \"" + ProgramFolder() + "fixture_wix32.msi\" /qn"), 0u);
    const std::string folder = SpecialFolderPath(CSIDL_PROGRAM_FILESX86) + "\\QmWix32Demo";
    ASSERT_TRUE(FileExists(folder + "\\QmWix32Demo.exe"));
    ASSERT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kWow + "QmWix32Demo"));
    const std::optional<ProgramRecord> package = Listed("QmWix32Demo");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->KeyView, REGSAM(KEY_WOW64_32KEY));
    EXPECT_TRUE(SilentWindowsInstallerCommand(package->UninstallString).has_value()) << package->UninstallString;

    TempFolder temp("wix32");
    UnattendedUninstall u(temp);
    EXPECT_EQ(u.Run(*package), UninstallOutcome::Completed) << ReportText(u.session.Report);
    EXPECT_FALSE(Listed("QmWix32Demo"));
    EXPECT_FALSE(FolderExists(folder));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kWow + "QmWix32Demo"));
    EXPECT_EQ(u.view.Titles(), std::vector<std::string>{"Confirm Uninstall"});
}
