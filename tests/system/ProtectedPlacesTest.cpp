// The protected places: every entry of the tables is refused, with what lies inside the system's
// subtrees, this program's folder and store, and other programs; ordinary places are not.
#include <gtest/gtest.h>
#include <shlobj.h>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "system/OtherPrograms.h"
#include "system/ProtectedPlaces.h"
#include "system/UserDocuments.h"
#include "support/TestSupport.h"
#include "win/ModulePath.h"
#include "win/ShellFolders.h"

using namespace quelmar;
using quelmar::test::TempFolder;
using quelmar::test::UniqueName;
using quelmar::test::WriteFileText;

namespace {

// Short names for the root keys, so that each row of the tables below names its root and its path
// apart.
const HKEY HKCR = HKEY_CLASSES_ROOT, HKCU = HKEY_CURRENT_USER, HKLM = HKEY_LOCAL_MACHINE, HKU = HKEY_USERS,
           HKCC = HKEY_CURRENT_CONFIG;
// A made-up user's SID, as it names that user's hive under HKEY_USERS. Rows put it before a path
// to show that another user's Software key counts like HKCU's; with "_Classes" appended it names
// the hive that holds the user's own classes.
const std::string kUser = "S-1-5-21-1-2-3-1000";

// A file made for one test where the system keeps its own, removed afterwards.
struct PlantedFile {
    std::string path;
    // Without `copyOf` the file holds plain text, so nothing in it names the system's maker. With
    // it, the file is a byte-for-byte copy, version information included, under a name of the
    // test's choosing; FALSE lets the copy replace a file already there.
    PlantedFile(std::string p, const std::string& copyOf = "") : path(std::move(p)) {
        if (copyOf.empty()) WriteFileText(path, "not the system's");
        else CopyFileA(copyOf.c_str(), path.c_str(), FALSE);
    }
    ~PlantedFile() { DeleteFileA(path.c_str()); }
};

// A folder made for one test there, removed (once empty) afterwards.
struct PlantedFolder {
    std::string path;
    // CreateDirectoryA makes the last level only, so the parent folder must already exist.
    explicit PlantedFolder(std::string p) : path(std::move(p)) { CreateDirectoryA(path.c_str(), nullptr); }
    // RemoveDirectoryA removes an empty folder only. Files planted inside must be gone by now, so
    // declare them after their folder: locals are destroyed in reverse order.
    ~PlantedFolder() { RemoveDirectoryA(path.c_str()); }
};

}  // namespace

TEST(ProtectedPlaces, RegistryKeys) {
    // Each path is relative to its root and is passed just as written, so the rows also check
    // spelling: "\\" must count as the root itself, "SOFTWARE\\" as "Software", and
    // "software\\microsoft\\" as "Software\\Microsoft".
    const struct { HKEY root; std::string path; bool protectedKey; } cases[] = {
        // Roots and hive-level keys.
        {HKCU, "", true}, {HKLM, "\\", true}, {HKCR, "", true}, {HKU, "", true}, {HKCC, "", true},
        {HKCU, "Software", true}, {HKCU, "Control Panel", true}, {HKLM, "SYSTEM", true}, {HKLM, "SOFTWARE\\", true},
        {HKCC, "Software", true}, {HKU, ".DEFAULT", true}, {HKU, kUser, true},
        {HKU, kUser + "\\Software", true}, {HKU, ".DEFAULT\\Control Panel", true},
        {HKU, kUser + "_Classes\\.acme", true},
        // Shared containers wherever they stand.
        {HKLM, "Software\\Microsoft", true}, {HKCU, "software\\microsoft\\", true},
        {HKU, kUser + "\\Software\\Microsoft", true},
        {HKLM, "Software\\Classes", true}, {HKCU, "Software\\Classes", true}, {HKLM, "Software\\Policies", true},
        {HKLM, "Software\\Wow6432Node", true}, {HKCR, "Wow6432Node", true},
        {HKLM, "Software\\Wow6432Node\\Microsoft", true},
        {HKLM, "Software\\Microsoft\\Windows", true}, {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion", true},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", true},
        {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", true},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", true},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths", true},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", true},
        {HKU, kUser + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", true},
        {HKLM, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", true},
        {HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion", true},
        {HKCR, "CLSID", true}, {HKCR, "Interface", true}, {HKCR, "TypeLib", true}, {HKCR, "AppID", true},
        {HKCR, "Wow6432Node\\CLSID", true}, {HKLM, "Software\\Classes\\CLSID", true},
        {HKLM, "Software\\Classes\\AppID", true},
        // The system's subtrees, below their roots too.
        {HKLM, "SYSTEM\\CurrentControlSet\\Services", true}, {HKLM, "SYSTEM\\CurrentControlSet\\Services\\AcmeService", true},
        {HKLM, "SYSTEM\\ControlSet001", true}, {HKLM, "System\\ControlSet002\\Control\\Acme", true},
        {HKLM, "SYSTEM\\CurrentControlSet\\Control", true}, {HKLM, "SAM\\SAM\\Domains", true},
        {HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", true},
        {HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Notify\\Acme", true},
        {HKLM, "Software\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", true},
        {HKCU, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", true},
        {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", true},
        {HKCU, "Software\\Wine\\X11 Driver", true}, {HKCU, "Control Panel\\Desktop", true},
        {HKU, kUser + "\\Control Panel\\Desktop", true}, {HKCC, "System\\CurrentControlSet\\Acme", true},
        {HKCR, "exefile", true}, {HKCR, "exefile\\shell\\open\\command", true}, {HKCR, "lnkfile", true},
        {HKCR, "Applications", true}, {HKCR, ".exe", true}, {HKLM, "Software\\Classes\\exefile\\shell", true},
        {HKU, kUser + "_Classes\\lnkfile\\shellex", true}, {HKCR, "Folder\\shell\\Acme", true},
        // The inside of every COM registration: its name says nothing about whose it is.
        {HKCR, "CLSID\\{00000000-0000-0000-0000-00000000ACE0}\\InprocServer32", true},
        {HKLM, "Software\\Classes\\CLSID\\{00000000-0000-0000-0000-00000000ACE0}\\ProgID", true},
        {HKCR, "TypeLib\\{00000000-0000-0000-0000-00000000ACE0}\\1.0", true},
        {HKCR, "Wow6432Node\\CLSID\\{00000000-0000-0000-0000-00000000ACE0}\\LocalServer32", true},
        // A program's own keys stay findable, also inside the containers.
        {HKCR, ".acme", false}, {HKCR, "Acme.Document", false}, {HKCU, "Software\\Acme", false},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme", false},
        {HKLM, "Software\\Classes\\CLSID\\{00000000-0000-0000-0000-00000000ACE0}", false},
        {HKCR, "AppID\\{00000000-0000-0000-0000-00000000ACE0}", false},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\acme.exe", false},
        // A program's key among the shell's Applications is that program's.
        {HKCR, "Applications\\acme.exe", false}, {HKCU, "Software\\Classes\\Applications\\acme.exe", false},
        {HKU, kUser + "\\Software\\Acme", false}, {HKLM, "Software\\Wow6432Node\\Acme", false},
        {HKCU, "Software\\Acme\\Windows", false}, {HKCU, "Software\\Acme\\Microsoft", false},
        {HKCU, "Software\\Acme\\Control Panel", false}, {HKCU, "Software\\Acme\\SYSTEM", false},
    };
    // EXPECT rather than ASSERT, so one run reports all wrong rows. The message shows the path
    // without its root: "Software" may be the row of HKCU or that of HKCC.
    for (const auto& c : cases) EXPECT_EQ(IsProtectedRegKey(c.root, c.path), c.protectedKey) << c.path;
    // Values may go from a container, never from the system's subtrees.
    EXPECT_FALSE(IsSystemRegKey(HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
    // IsProtectedRegKey refuses both this key and Run in the table above; IsSystemRegKey tells
    // them apart. Run may lose single values though the key itself must stay, while nothing under
    // Winlogon may go.
    EXPECT_TRUE(IsSystemRegKey(HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon"));
}

// A value in a shared key can't be judged by its key, since many programs write there. These rows
// check that a value named by a path is judged by whether that path lies in a folder already found
// for the program.
TEST(ProtectedPlaces, ValuesOfSharedKeysBelongToFoundFolders) {
    const std::string shared = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    // Value names here are a program's path with a suffix such as ".FriendlyAppName", so the name
    // as a whole is no existing file. Only the folder at its beginning can be compared.
    const std::string muiCache = "Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache";
    StringList found = StringList::SortedUnique();
    // One folder is added without a closing backslash and the next one with it, as both forms may
    // come in.
    found.Add("C:\\Program Files\\Acme");
    found.Add("C:\\Users\\Ann\\AppData\\Roaming\\Acme\\");
    // The key decides how a plain name counts. "AcmeCount" in SharedDLLs is no finding, because
    // names there are expected to be paths, but "AcmeUpdater" in Run is one. A path must match
    // whole folder names: "C:\\Program Files\\Acme" takes in "acme\\bin\\core.dll" in any case of
    // letters, but not "Acme Pro\\acme.dll".
    const struct { HKEY root; std::string key, name; bool finding; } cases[] = {
        {HKLM, shared, "C:\\Program Files\\Acme\\acme.dll", true},
        {HKLM, shared, "c:\\program files\\acme\\bin\\core.dll", true},
        {HKLM, shared, "C:\\Program Files\\Acme Pro\\acme.dll", false},   // only begins alike
        {HKLM, shared, "C:\\Program Files\\Google\\Drive\\acme.dll", false},
        {HKLM, shared, "AcmeCount", false},                                // no path: says nothing
        {HKLM, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", "C:\\Other\\acme.dll", false},
        {HKCU, muiCache, "C:\\Program Files\\Acme\\acme.exe.FriendlyAppName", true},
        {HKCU, muiCache, "C:\\Windows\\acme.exe.FriendlyAppName", false},
        {HKCR, "Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache", "C:\\Tools\\acme.exe", false},
        {HKU, kUser + "\\Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache", "C:\\Program Files\\Acme\\a.exe", true},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\Folders", "C:\\Program Files\\Acme\\", true},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\Folders", "C:\\Program Files\\", false},
        {HKCU, "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers", "C:\\Games\\acme.exe", false},
        // A path-named value of another protected key counts the same; a plain name there is a finding.
        {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "C:\\Other\\acme.exe", false},
        {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "AcmeUpdater", true},
        // Any value of a program's own key is a finding.
        {HKCU, "Software\\Acme", "C:\\Elsewhere\\acme.dll", true},
        {HKCU, "Software\\Acme", "Path", true},
    };
    // The message needs both key and name, because several rows share one key.
    for (const auto& c : cases) EXPECT_EQ(MayBeValueFinding(c.root, c.key, c.name, found), c.finding) << c.key << " " << c.name;
}

TEST(ProtectedPlaces, FolderTableHoldsTheSystemsFolders) {
    const ProtectedPlaces places = ProtectedPlaces::Current();
    const std::vector<std::string> paths = places.FolderPaths();
    // Only the path asked for is brought to normal form; the table's entries are compared as they
    // stand, ignoring ASCII case. An entry that the table kept in another form, say with a closing
    // backslash, would therefore show up here as missing.
    auto listed = [&](const std::string& path) {
        const std::string normal = NormalFolderPath(path);
        for (const std::string& p : paths)
            if (AsciiSameText(p, normal)) return true;
        return false;
    };
    EXPECT_TRUE(listed(WindowsFolder()));
    EXPECT_TRUE(listed(SystemFolder()));
    EXPECT_TRUE(listed(ProgramFilesFolder()));
    const int csidls[] = {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON, CSIDL_COMMON_APPDATA,
                          CSIDL_PROFILE, CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_STARTMENU,
                          CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_STARTUP,
                          CSIDL_COMMON_STARTUP, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_PERSONAL, CSIDL_MYPICTURES,
                          CSIDL_MYMUSIC, CSIDL_MYVIDEO};
    // The folders are asked from the shell at run time, so the test holds for whatever drive,
    // language or user it runs under.
    for (int csidl : csidls) {
        const std::string path = SpecialFolderPath(csidl);
        // An empty path means the shell gave no such folder. Stop there, as a lookup of an empty
        // path would say nothing about the table.
        ASSERT_FALSE(path.empty()) << csidl;
        EXPECT_TRUE(listed(path)) << path;
    }
    // Downloads has no CSIDL number, so it can't be a row of the list above and is looked up by
    // its own function.
    EXPECT_TRUE(listed(DownloadsFolder())) << DownloadsFolder();
    // The Users folder and each profile in it.
    const std::string users = ExtractFilePath(SpecialFolderPath(CSIDL_PROFILE));
    // ExtractFilePath keeps the closing backslash: "C:\\Users\\Ann" gives "C:\\Users\\". That is
    // why "Public" is appended below without one, and why `listed` has to normalise what it is
    // given.
    EXPECT_TRUE(listed(users)) << users;
    // Public is not the profile of the user running the test, so finding it shows that the table
    // takes in other profiles too.
    EXPECT_TRUE(listed(users + "Public"));
    EXPECT_TRUE(listed(WindowsFolder() + "\\Fonts"));
    EXPECT_TRUE(listed(ExecutableFolder()));
}

TEST(ProtectedPlaces, EveryListedFolderAndWhatHoldsItIsRefused) {
    const ProtectedPlaces places = ProtectedPlaces::Current();
    const std::vector<std::string> paths = places.FolderPaths();
    // Without this check an empty table would let the loop pass with nothing tested, and
    // `paths.back()` below would be undefined.
    ASSERT_GT(paths.size(), 15u);
    // Each entry is tried as listed, with a closing backslash, in capitals, and by its parent. For
    // "C:\\Windows\\Fonts" the last of these is "C:\\Windows\\".
    for (const std::string& p : paths) {
        EXPECT_TRUE(places.Protects(p)) << p;
        EXPECT_TRUE(places.Protects(p + "\\")) << p;
        EXPECT_TRUE(places.Protects(AsciiUpperCase(p))) << p;
        EXPECT_TRUE(places.Protects(ExtractFilePath(p))) << p;   // deleting the parent would take it along
    }
    EXPECT_TRUE(IsProtectedFolder(paths.back()));   // looked up afresh
    // Nothing here may be taken for an ordinary folder: empty and blank text, a drive with or
    // without its slash, a forward slash, and the root of a network share. The last two only look
    // deep: the two \"..\" in "C:\\Windows\\System32\\..\\..\\" climb back to "C:\\", so the path
    // must be resolved before it is judged.
    for (const char* root : {"", "  ", "C:", "C:\\", "c:/", "D:\\", "\\\\server\\share", "\\\\server\\share\\",
                             "C:\\quelmar-tests\\..", "C:\\Windows\\System32\\..\\..\\"})
        EXPECT_TRUE(places.Protects(root)) << root;
    // The short form of a protected folder is the same folder.
    const std::string programFiles = ProgramFilesFolder();
    // Larger than MAX_PATH because the A functions count bytes, and one character can take several
    // of them in a UTF-8 code page.
    char shortName[MAX_PATH * 4] = {};
    // The call returns 0 on failure, for instance when the folder does not exist. On a volume
    // without short names it gives the long name back, and the check below still holds.
    ASSERT_GT(GetShortPathNameA(programFiles.c_str(), shortName, sizeof shortName), 0u);
    EXPECT_TRUE(places.Protects(shortName)) << shortName;
}

TEST(ProtectedPlaces, WhatLiesInsideTheSystemsSubtreesAndThisProgram) {
    TempFolder store("store");
    // The first argument takes other programs, none here; the second takes the folders of the
    // backup store, which must be refused together with all that lies in them.
    const ProtectedPlaces places = ProtectedPlaces::Current({}, {store.Path()});
    const std::string windows = WindowsFolder();
    // Files such as "acme.sys" need not exist: in these subtrees the place alone decides. The last
    // two entries are a file deep in the store and the store's own folder.
    for (const std::string& path :
         {windows + "\\Fonts\\Acme Sans.ttf", windows + "\\System32\\drivers\\acme.sys", windows + "\\System32\\drivers",
          windows + "\\system32\\config\\SOFTWARE", windows + "\\WinSxS\\amd64_acme", windows + "\\Installer\\acme.msi",
          windows + "\\inf\\acme.inf", ExecutableFolder() + "anything.dll", ExecutableFolder() + "Backups\\1\\1",
          store / "123\\Files.ini", store.Path()})
        EXPECT_TRUE(places.Protects(path)) << path;
    // What only sits beside them is not.
    EXPECT_FALSE(places.Protects(windows + "\\Acme")) << "nothing there";
    // The text begins with the store's path, yet "..\\Acme" leads to a folder beside the store.
    // Comparing beginnings without resolving the \"..\" would refuse it wrongly.
    EXPECT_FALSE(places.Protects(store.Path() + "..\\Acme"));
}

TEST(ProtectedPlaces, WhatTheSystemsMakerWroteUnderTheWindowsFolder) {
    // Built before the files below are planted, so the answers expected for them can only come
    // from a look at the disk when Protects is called, not from a list made here.
    const ProtectedPlaces places = ProtectedPlaces::Current();
    const std::string windows = WindowsFolder(), system = SystemFolder();
    // Wine's own libraries carry the system maker's name, as Windows' do.
    for (const std::string& path : {system + "\\kernel32.dll", system + "\\user32.dll", system + "\\shell32.dll"})
        EXPECT_TRUE(places.Protects(path)) << path;
    // A program's own file there, and a folder that holds only such files, are findable; a folder
    // that holds a file of the system's maker is the system's.
    const std::string tag = UniqueName("qmxplant");
    // Planting here needs write access to the system folder. The unique tag keeps the names clear
    // of files already there.
    const PlantedFile own(system + "\\" + tag + ".dll");
    // Both folders are declared before the files that go into them. The files are thus deleted
    // first, and the folders are empty when their own turn comes.
    const PlantedFolder ownFolder(windows + "\\" + tag), systemsFolder(windows + "\\" + tag + "ms");
    const PlantedFile ownInFolder(windows + "\\" + tag + "\\notes.txt");
    // The copy has a new name and lies in a folder of the test's own, so only what the file
    // carries inside can mark it as the system's.
    const PlantedFile systemsInFolder(windows + "\\" + tag + "ms\\copy.dll", system + "\\kernel32.dll");
    // This file lies in the same system folder as kernel32.dll, which is refused above: outside
    // the system's subtrees it is the maker that counts, not the place.
    EXPECT_FALSE(places.Protects(own.path));
    EXPECT_FALSE(places.Protects(windows + "\\" + tag));
    EXPECT_TRUE(places.Protects(systemsInFolder.path));
    EXPECT_TRUE(places.Protects(windows + "\\" + tag + "ms"));
}

TEST(ProtectedPlaces, OtherProgramsAndWhatHoldsThem) {
    TempFolder t("others");
    // Both tools share the vendor's folder. Removing that folder would take the other tool along,
    // so it must be refused while "My Tool" inside it stays open to removal.
    const std::string vendor = t / "Vendor", other = vendor + "\\Other Tool", mine = vendor + "\\My Tool";
    OtherPrograms others;
    others.AddFolder(other + "\\");
    // A single file protects itself and the folders that hold it, but not its neighbours:
    // "uninstall-mine.exe" in the same folder is still allowed below.
    others.AddFile(t / "Uninst\\uninstall-other.exe");
    others.AddEntry(HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OtherTool");
    // A name protects a folder or key called exactly that, wherever it stands. "Data\\Other Tool
    // Deluxe" is refused, while "Other Tool" directly in the test's folder is not, as it is
    // neither that name nor the folder added above.
    others.AddName("Other Tool Deluxe");
    // An entry that names a drive or Program Files says nothing about where the program lies.
    others.AddFolder("C:\\");
    // If this or the drive were taken as the other program's folder, everything under it would be
    // refused, and no program installed there could be removed. The last two paths of the second
    // list below check that.
    others.AddFolder(ProgramFilesFolder());
    const ProtectedPlaces places = ProtectedPlaces::Current(others);
    // `vendor` and `t.Path()` were never added. They are refused because something of another
    // program lies in them, at one level and at several.
    for (const std::string& path : {other, other + "\\bin\\tool.exe", vendor, vendor + "\\", t / "Uninst\\uninstall-other.exe",
                                    t / "Data\\Other Tool Deluxe", t.Path()})
        EXPECT_TRUE(places.Protects(path)) << path;
    for (const std::string& path : {mine, mine + "\\mine.exe", t / "Uninst\\uninstall-mine.exe", t / "Other Tool",
                                    ProgramFilesFolder() + "\\My Tool", std::string("C:\\My Tool")})
        EXPECT_FALSE(places.Protects(path)) << path;
    const std::string entry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OtherTool";
    // An entry covers its key and the keys below it, with or without a closing backslash. It ends
    // at a whole key name, so "OtherTool2" is free, and it belongs to its root, so the same path
    // under HKCU is free as well.
    EXPECT_TRUE(places.ProtectsKey(HKLM, entry));
    EXPECT_TRUE(places.ProtectsKey(HKLM, entry + "\\Sub\\"));
    EXPECT_TRUE(places.ProtectsKey(HKCU, "Software\\Other Tool Deluxe"));
    EXPECT_FALSE(places.ProtectsKey(HKLM, entry + "2"));
    EXPECT_FALSE(places.ProtectsKey(HKCU, entry));
    // Any value of another program's key is refused with the key. In SharedDLLs, which belongs to
    // no one program, the path in the value's name decides instead.
    EXPECT_TRUE(places.ProtectsValue(HKLM, entry, "DisplayName"));
    EXPECT_TRUE(places.ProtectsValue(HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", other + "\\x.dll"));
    EXPECT_FALSE(places.ProtectsValue(HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", mine + "\\x.dll"));
    EXPECT_FALSE(places.ProtectsValue(HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "My Tool"));
    EXPECT_TRUE(places.ProtectsValue(HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", "Shell"));
}

TEST(ProtectedPlaces, ProgramFoldersAreNotProtected) {
    TempFolder t("protect");
    const ProtectedPlaces places = ProtectedPlaces::Current();
    const std::string programs = t / "Programs";
    CreateDirectoryA(programs.c_str(), nullptr);
    // The counterpart of the folder table: the shell's own folders are refused there, but a
    // program's folder directly inside one of them must stay removable. "Programs" in the test's
    // folder shows that a familiar name alone protects nothing.
    for (const std::string& path : {t.Path(), programs, ProgramFilesFolder() + "\\Acme",
                                    SpecialFolderPath(CSIDL_APPDATA) + "\\Acme", SpecialFolderPath(CSIDL_STARTMENU) + "\\Acme"})
        EXPECT_FALSE(places.Protects(path)) << path;
}

TEST(UserDocuments, TheUsersOwnFilesAreSplitOff) {
    const UserDocumentFolders folders = UserDocumentFolders::Current();
    const std::string documents = SpecialFolderPath(CSIDL_PERSONAL), desktop = SpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
    // On the desktop the ending decides: .lnk and .url, in any case of letters, are a program's
    // shortcuts, and other things there are the user's. Paths need not exist.
    const struct { std::string path; bool document; } cases[] = {
        {documents + "\\Acme notes.txt", true}, {documents + "\\Acme\\Saves", true},
        {SpecialFolderPath(CSIDL_MYPICTURES) + "\\acme.png", true}, {SpecialFolderPath(CSIDL_MYMUSIC) + "\\a.mp3", true},
        {SpecialFolderPath(CSIDL_MYVIDEO) + "\\a.avi", true}, {DownloadsFolder() + "\\acme-setup.exe", true},
        {SpecialFolderPath(CSIDL_COMMON_DOCUMENTS) + "\\acme.doc", true},
        // Game saves: another game of the same maker keeps its saves there by a name like this one's.
        {SavedGamesFolder() + "\\Harbor Tycoon\\save1.dat", true}, {documents + "\\My Games\\Harbor", true},
        {desktop + "\\Acme notes.txt", true}, {desktop + "\\Acme Folder", true},
        {desktop + "\\Acme.lnk", false}, {desktop + "\\Acme.URL", false},
        {SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY) + "\\Acme.lnk", false},
        {documents, false}, {desktop, false},   // the folders themselves are protected places instead
        {SpecialFolderPath(CSIDL_APPDATA) + "\\Acme\\settings.ini", false}, {"C:\\Program Files\\Acme", false},
    };
    for (const auto& c : cases) EXPECT_EQ(folders.Holds(c.path), c.document) << c.path;

    // The three lists are changed by the split: what counts as the user's moves to the result, and
    // the rest stays behind for the uninstall.
    StringList files = StringList::SortedUnique(), dirs = StringList::SortedUnique(), links = StringList::SortedUnique();
    for (const std::string& f : {documents + "\\Acme notes.txt", std::string("C:\\Program Files\\Acme\\a.dll"), desktop + "\\Acme.lnk"})
        files.Add(f);
    dirs.Add(documents + "\\Acme");
    dirs.Add("C:\\ProgramData\\Acme");
    links.Add(desktop + "\\Acme.lnk");
    // A shortcut is spared only on the desktop. The same "Acme.lnk" in Documents is the user's, so
    // this one must move and the one before it must stay.
    links.Add(documents + "\\Acme.lnk");
    const UserDocumentFindings split = SplitOffUserDocuments(files, dirs, links, folders);
    EXPECT_EQ(split.Files.Items(), std::vector<std::string>{documents + "\\Acme notes.txt"});
    EXPECT_EQ(split.Folders.Items(), std::vector<std::string>{documents + "\\Acme"});
    EXPECT_EQ(split.Shortcuts.Items(), std::vector<std::string>{documents + "\\Acme.lnk"});
    // Two of the three files stay: the DLL under Program Files and the desktop shortcut.
    EXPECT_EQ(files.Count(), 2u);
    EXPECT_EQ(dirs.Items(), std::vector<std::string>{"C:\\ProgramData\\Acme"});
    EXPECT_EQ(links.Items(), std::vector<std::string>{desktop + "\\Acme.lnk"});
}
