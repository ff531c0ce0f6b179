// The protected places: every entry of both tables is refused, and ordinary places are not.
#include <gtest/gtest.h>
#include <shlobj.h>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "system/ProtectedPlaces.h"
#include "support/TestSupport.h"
#include "win/SpecialFolders.h"

using namespace quelmar;

TEST(ProtectedPlaces, RegistryKeys) {
    const HKEY HKCR = HKEY_CLASSES_ROOT, HKCU = HKEY_CURRENT_USER, HKLM = HKEY_LOCAL_MACHINE, HKU = HKEY_USERS,
               HKCC = HKEY_CURRENT_CONFIG;
    const char* kUser = "S-1-5-21-1-2-3-1000";
    const struct { HKEY root; std::string path; bool protectedKey; } cases[] = {
        // Roots and hive-level keys.
        {HKCU, "", true}, {HKLM, "\\", true}, {HKCR, "", true}, {HKU, "", true}, {HKCC, "", true},
        {HKCU, "Software", true}, {HKCU, "Control Panel", true}, {HKLM, "SYSTEM", true}, {HKLM, "SOFTWARE\\", true},
        {HKCC, "Software", true}, {HKU, ".DEFAULT", true}, {HKU, kUser, true},
        {HKU, std::string(kUser) + "\\Software", true}, {HKU, ".DEFAULT\\Control Panel", true},
        {HKU, std::string(kUser) + "_Classes\\.acme", true},
        // Shared containers wherever they stand.
        {HKLM, "Software\\Microsoft", true}, {HKCU, "software\\microsoft\\", true},
        {HKU, std::string(kUser) + "\\Software\\Microsoft", true},
        {HKLM, "Software\\Classes", true}, {HKCU, "Software\\Classes", true}, {HKLM, "Software\\Policies", true},
        {HKLM, "Software\\Wow6432Node", true}, {HKCR, "Wow6432Node", true},
        {HKLM, "Software\\Wow6432Node\\Microsoft", true},
        {HKLM, "Software\\Microsoft\\Windows", true}, {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion", true},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", true},
        {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", true},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", true},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths", true},
        {HKU, std::string(kUser) + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", true},
        {HKLM, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", true},
        {HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion", true},
        {HKCR, "CLSID", true}, {HKCR, "Interface", true}, {HKCR, "TypeLib", true}, {HKCR, "Wow6432Node\\CLSID", true},
        {HKLM, "Software\\Classes\\CLSID", true}, {HKLM, "SYSTEM\\CurrentControlSet\\Services", true},
        {HKLM, "SYSTEM\\ControlSet001", true}, {HKLM, "System\\CurrentControlSet\\Control", true},
        // A program's own keys stay findable, also inside the containers.
        {HKCR, ".acme", false}, {HKCR, "Acme.Document", false}, {HKCU, "Software\\Acme", false},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme", false},
        {HKLM, "Software\\Classes\\CLSID\\{00000000-0000-0000-0000-00000000ACE0}", false},
        {HKLM, "SYSTEM\\CurrentControlSet\\Services\\AcmeService", false},
        {HKU, std::string(kUser) + "\\Software\\Acme", false}, {HKLM, "Software\\Wow6432Node\\Acme", false},
        {HKCU, "Software\\Acme\\Windows", false}, {HKCU, "Software\\Acme\\Microsoft", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsProtectedRegKey(c.root, c.path), c.protectedKey) << c.path;
}

TEST(ProtectedPlaces, FolderTableHoldsTheSystemsFolders) {
    const ProtectedFolders folders = ProtectedFolders::Current();
    auto listed = [&](const std::string& path) {
        const std::string normal = NormalFolderPath(path);
        for (const std::string& p : folders.Paths())
            if (AsciiSameText(p, normal)) return true;
        return false;
    };
    EXPECT_TRUE(listed(WindowsFolder()));
    EXPECT_TRUE(listed(SystemFolder()));
    EXPECT_TRUE(listed(ProgramFilesFolder()));
    const int csidls[] = {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON, CSIDL_COMMON_APPDATA,
                          CSIDL_PROFILE, CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_STARTMENU,
                          CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_STARTUP,
                          CSIDL_COMMON_STARTUP, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_PERSONAL};
    for (int csidl : csidls) {
        const std::string path = SpecialFolderPath(csidl);
        ASSERT_FALSE(path.empty()) << csidl;
        EXPECT_TRUE(listed(path)) << path;
    }
    // The Users folder and each profile in it.
    const std::string users = ExtractFilePath(SpecialFolderPath(CSIDL_PROFILE));
    EXPECT_TRUE(listed(users)) << users;
    EXPECT_TRUE(listed(users + "Public"));
}

TEST(ProtectedPlaces, EveryListedFolderAndWhatHoldsItIsRefused) {
    const ProtectedFolders folders = ProtectedFolders::Current();
    ASSERT_GT(folders.Paths().size(), 15u);
    for (const std::string& p : folders.Paths()) {
        EXPECT_TRUE(folders.Protects(p)) << p;
        EXPECT_TRUE(folders.Protects(p + "\\")) << p;
        EXPECT_TRUE(folders.Protects(AsciiUpperCase(p))) << p;
        EXPECT_TRUE(folders.Protects(ExtractFilePath(p))) << p;   // deleting the parent would take it along
    }
    EXPECT_TRUE(IsProtectedFolder(folders.Paths().back()));   // looked up afresh
    for (const char* root : {"", "  ", "C:", "C:\\", "c:/", "D:\\", "\\\\server\\share", "\\\\server\\share\\",
                             "C:\\quelmar-tests\\..", "C:\\Windows\\System32\\..\\..\\"})
        EXPECT_TRUE(folders.Protects(root)) << root;
    // The short form of a protected folder is the same folder.
    const std::string programFiles = ProgramFilesFolder();
    char shortName[MAX_PATH * 4] = {};
    ASSERT_GT(GetShortPathNameA(programFiles.c_str(), shortName, sizeof shortName), 0u);
    EXPECT_TRUE(folders.Protects(shortName)) << shortName;
}

TEST(ProtectedPlaces, ProgramFoldersAreNotProtected) {
    quelmar::test::TempFolder t("protect");
    const ProtectedFolders folders = ProtectedFolders::Current();
    const std::string programs = t / "Programs";
    CreateDirectoryA(programs.c_str(), nullptr);
    for (const std::string& path : {t.Path(), programs, ProgramFilesFolder() + "\\Acme",
                                    SpecialFolderPath(CSIDL_APPDATA) + "\\Acme", SpecialFolderPath(CSIDL_STARTMENU) + "\\Acme"})
        EXPECT_FALSE(folders.Protects(path)) << path;
}
