// Removal of the findings on fixtures under C:\quelmar-tests and keys under unique test names; the
// protected places are handed to the real deletions too and must come through untouched.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/PathText.h"
#include "base/StringList.h"
#include "discovery/RegFinding.h"
#include "engine/RemnantRemoval.h"
#include "support/NulNames.h"
#include "support/TestSupport.h"
#include "system/ProtectedPlaces.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"

using namespace quelmar;
using quelmar::test::FileExists;
using quelmar::test::KeyExists;
using quelmar::test::ValueExists;
using quelmar::test::LinkFixture;
using quelmar::test::NulName;
using quelmar::test::NulNamedKey;
using quelmar::test::NulNamedValue;
using quelmar::test::FolderExists;
using quelmar::test::SeededUninstallEntry;
using quelmar::test::TempFolder;
using quelmar::test::TempRegKey;
using quelmar::test::UniqueName;
using quelmar::test::WriteFileText;

namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

void MakeKey(HKEY root, const std::string& path, const std::vector<std::string>& values = {}) {
    RegKey k;
    ASSERT_EQ(k.Create(root, path), ERROR_SUCCESS) << path;
    for (const std::string& v : values) ASSERT_EQ(k.WriteString(v, "data"), ERROR_SUCCESS) << v;
}

void MakeFolder(const std::string& path) { ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path; }

void SetReadOnly(const std::string& path) {
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), GetFileAttributesA(path.c_str()) | FILE_ATTRIBUTE_READONLY)) << path;
}

// The names directly inside a folder, sorted: unchanged when nothing in it was touched.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((IncludeTrailingBackslash(folder) + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// The places whose removal would take far more than one program, with what they hold now.
struct ProtectedFolderCase {
    std::string path;
    std::vector<std::string> listing;
};

std::vector<ProtectedFolderCase> ProtectedFolderCases() {
    const std::string profile = SpecialFolderPath(CSIDL_PROFILE);
    std::vector<ProtectedFolderCase> cases;
    for (const std::string& path : {std::string("C:\\"), std::string("c:"), WindowsFolder(), WindowsFolder() + "\\",
                                    SystemFolder(), ProgramFilesFolder(), SpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON),
                                    profile, ExtractFilePath(profile), SpecialFolderPath(CSIDL_COMMON_APPDATA),
                                    SpecialFolderPath(CSIDL_APPDATA), SpecialFolderPath(CSIDL_STARTMENU)})
        cases.push_back({path, Listing(path)});
    return cases;
}

// The lists as a backup that ran to its end and kept them all hands them over.
BackupResult Saved(const StringList& files, const StringList& folders, const StringList& shortcuts,
                   const RegFindingList& keys, const RegFindingList& values) {
    BackupResult r;
    r.Files = files;
    r.Folders = folders;
    r.Shortcuts = shortcuts;
    r.RegKeys = keys;
    r.RegValues = values;
    r.Finished = true;
    return r;
}

}  // namespace

TEST(ShellDeleteFile, DeletesFilesAlsoReadOnlyOnesAndNamesInAnyLanguage) {
    TempFolder t("rmfile");
    const std::string plain = t / "plain.txt", readOnly = t / "locked.dll", greek = t / "\xCE\xB1\xCE\xB2\xCE\xB3.exe";
    for (const std::string& f : {plain, readOnly, greek}) ASSERT_TRUE(WriteFileText(f, "x"));
    SetReadOnly(readOnly);
    for (const std::string& f : {plain, readOnly, greek}) {
        EXPECT_TRUE(ShellDeleteFile(f)) << f;
        EXPECT_FALSE(FileExists(f)) << f;
    }
    EXPECT_TRUE(ShellDeleteFile(t / "missing.txt"));   // nothing there afterwards
    EXPECT_TRUE(FolderExists(t.Path()));
}

TEST(ShellDeleteFile, RefusesFoldersAndPathsThatAreNotOneFullLocalPath) {
    TempFolder t("rmform");
    const std::string folder = t / "Sub";
    MakeFolder(folder);
    const std::string a = t / "a.txt", b = t / "b.txt", rel = t / "rel.txt";
    for (const std::string& f : {a, b, rel, folder + "\\inner.txt"}) ASSERT_TRUE(WriteFileText(f, "x"));

    // A folder through the file deletion would go with its whole tree.
    EXPECT_FALSE(ShellDeleteFile(folder));
    EXPECT_FALSE(ShellDeleteFile(folder + "\\"));
    // Wildcards, a second item after a zero byte, and a path relative to the current folder.
    char current[MAX_PATH * 4] = {};
    GetCurrentDirectoryA(sizeof current, current);
    ASSERT_TRUE(SetCurrentDirectoryA(t.Path().c_str()));
    for (const std::string& path : {t / "*.txt", t / "?.txt", a + std::string(1, '\0') + b, std::string("rel.txt"),
                                    std::string("C:rel.txt"), t / "Sub\\..\\a.txt", t / "a.txt.", std::string()})
        EXPECT_FALSE(ShellDeleteFile(path)) << path;
    // The folder the test was started in may lie outside the sealed prefix's drives.
    if (!SetCurrentDirectoryA(current)) SetCurrentDirectoryA(quelmar::test::ProgramFolder().c_str());

    for (const std::string& f : {a, b, rel, folder + "\\inner.txt"}) EXPECT_TRUE(FileExists(f)) << f;
}

TEST(ShellDeleteFolder, DeletesTheWholeTreeWithReadOnlyItems) {
    TempFolder t("rmtree");
    const std::string top = t / "Acme", inner = top + "\\Data\\Deep", locked = top + "\\Locked";
    MakeFolder(top);
    MakeFolder(top + "\\Data");
    MakeFolder(inner);
    MakeFolder(locked);
    for (const std::string& f : {top + "\\acme.exe", inner + "\\store.db", locked + "\\keep.ini"}) ASSERT_TRUE(WriteFileText(f, "x"));
    SetReadOnly(inner + "\\store.db");
    SetReadOnly(locked + "\\keep.ini");
    SetReadOnly(locked);

    EXPECT_TRUE(ShellDeleteFolder(top + "\\"));   // a final backslash names the same folder
    EXPECT_FALSE(FolderExists(top));
    EXPECT_TRUE(FolderExists(t.Path()));
    EXPECT_TRUE(ShellDeleteFolder(top));          // nothing there any more
}

TEST(ShellDeleteFolder, LeavesAFileAndRefusesOtherForms) {
    TempFolder t("rmfform");
    const std::string file = t / "acme.exe", folder = t / "Acme";
    ASSERT_TRUE(WriteFileText(file, "x"));
    MakeFolder(folder);
    EXPECT_TRUE(ShellDeleteFolder(file));   // no folder there; the file is not this deletion's
    EXPECT_TRUE(FileExists(file));
    for (const std::string& path : {t / "Ac*", t / "Acme\\.", t / "Acme\\..\\Acme", std::string("Acme"),
                                    std::string("\\\\?\\") + folder, folder + "\\\\"})
        EXPECT_FALSE(ShellDeleteFolder(path)) << path;
    EXPECT_TRUE(FolderExists(folder));
}

TEST(RemnantRemoval, ProtectedFoldersAreRefusedAndKeepEverythingTheyHold) {
    // Something that would be lost with the drive root.
    TempFolder canary("rmcanary");
    ASSERT_TRUE(WriteFileText(canary / "alive.txt", "x"));
    for (const ProtectedFolderCase& c : ProtectedFolderCases()) {
        ASSERT_FALSE(c.path.empty());
        ASSERT_FALSE(c.listing.empty()) << c.path;
        EXPECT_FALSE(ShellDeleteFolder(c.path)) << c.path;
        EXPECT_FALSE(ShellDeleteFile(c.path)) << c.path;
        EXPECT_TRUE(FolderExists(c.path)) << c.path;
        EXPECT_EQ(Listing(c.path), c.listing) << c.path;
    }
    // Around the table by the path's form.
    EXPECT_FALSE(ShellDeleteFolder(canary / "..\\..\\Windows"));
    EXPECT_FALSE(ShellDeleteFolder("C:\\WINDOWS."));
    EXPECT_TRUE(FolderExists(WindowsFolder()));
    EXPECT_TRUE(FileExists(canary / "alive.txt"));
}

TEST(DeleteRegKey, DeletesTheSubtreeByItsParts) {
    TempRegKey t(HKEY_CURRENT_USER, "Software\\" + UniqueName("quelmar-rmkey"));
    // A colon belongs to the key name; the key holds subkeys several levels deep and values.
    const std::string acme = t.Path() + "\\Acme:Data";
    MakeKey(HKEY_CURRENT_USER, acme, {"", "Path"});
    MakeKey(HKEY_CURRENT_USER, acme + "\\A\\B\\C", {"Deep"});
    MakeKey(HKEY_CURRENT_USER, acme + "\\Z");
    MakeKey(HKEY_CURRENT_USER, t.Path() + "\\Acme:Data2", {"Sibling"});

    EXPECT_TRUE(DeleteRegKey(RegFinding::Key(HKEY_CURRENT_USER, acme)));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, acme));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, t.Path() + "\\Acme:Data2"));   // a name that only begins alike
    // Gone already, or its parent gone: nothing to do.
    EXPECT_TRUE(DeleteRegKey(RegFinding::Key(HKEY_CURRENT_USER, acme)));
    EXPECT_TRUE(DeleteRegKey(RegFinding::Key(HKEY_CURRENT_USER, t.Path() + "\\Missing\\Child")));
    // A value finding is not a key.
    EXPECT_FALSE(DeleteRegKey(RegFinding::Value(HKEY_CURRENT_USER, t.Path(), "Acme:Data2")));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, t.Path() + "\\Acme:Data2"));
}

TEST(DeleteRegValue, DeletesOneValueByItsParts) {
    TempRegKey t(HKEY_CURRENT_USER, "Software\\" + UniqueName("quelmar-rmval"));
    // A value named Sub\Name under the key and a value Name under its subkey Sub read the same as
    // text; only the found one goes.
    MakeKey(HKEY_CURRENT_USER, t.Path(), {"Sub\\Name", "C:\\Acme\\acme.dll", "Keep"});
    MakeKey(HKEY_CURRENT_USER, t.Path() + "\\Sub", {"Name"});

    EXPECT_TRUE(DeleteRegValue(RegFinding::Value(HKEY_CURRENT_USER, t.Path(), "Sub\\Name")));
    EXPECT_TRUE(DeleteRegValue(RegFinding::Value(HKEY_CURRENT_USER, t.Path(), "C:\\Acme\\acme.dll")));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, t.Path(), "Sub\\Name"));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, t.Path(), "C:\\Acme\\acme.dll"));
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, t.Path() + "\\Sub", "Name"));
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, t.Path(), "Keep"));

    EXPECT_TRUE(DeleteRegValue(RegFinding::Value(HKEY_CURRENT_USER, t.Path(), "Never There")));
    EXPECT_TRUE(DeleteRegValue(RegFinding::Value(HKEY_CURRENT_USER, t.Path() + "\\Missing", "Keep")));
    // A key finding is not a value: its default value stays.
    EXPECT_FALSE(DeleteRegValue(RegFinding::Key(HKEY_CURRENT_USER, t.Path() + "\\Sub")));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, t.Path() + "\\Sub"));
}

TEST(DeleteRegKey, RefusesProtectedKeysAndKeepsWhatTheyHold) {
    // What would be lost with them: an entry of the Uninstall key and a key under the machine's
    // and the user's Software.
    SeededUninstallEntry entry(UniqueName("quelmar-rmentry"), {{"DisplayName", "Acme"}});
    const std::string own = "Software\\" + UniqueName("quelmar-rmcanary");
    TempRegKey machine(HKEY_LOCAL_MACHINE, own), user(HKEY_CURRENT_USER, own);
    // The finding as it may be written, and the key as the registry names it.
    const struct { HKEY root; const char* path; const char* key; } cases[] = {
        {HKEY_LOCAL_MACHINE, "Software", "Software"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\", "Software"},
        {HKEY_LOCAL_MACHINE, "\\Software", "Software"},
        {HKEY_LOCAL_MACHINE, kUninstallKey, kUninstallKey},
        {HKEY_LOCAL_MACHINE, "Software\\\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\", kUninstallKey},
        {HKEY_LOCAL_MACHINE, "Software\\Microsoft", "Software\\Microsoft"},
        {HKEY_LOCAL_MACHINE, "SYSTEM", "SYSTEM"},
        {HKEY_LOCAL_MACHINE, "", ""},
        {HKEY_CURRENT_USER, "Software", "Software"},
        {HKEY_CURRENT_USER, "", ""},
        {HKEY_CLASSES_ROOT, "CLSID", "CLSID"},
        {HKEY_USERS, ".DEFAULT", ".DEFAULT"},
    };
    for (const auto& c : cases) {
        const RegFinding key = RegFinding::Key(c.root, c.path);
        EXPECT_FALSE(DeleteRegKey(key)) << key.Text;
        EXPECT_TRUE(KeyExists(c.root, c.key)) << key.Text;
    }
    EXPECT_FALSE(DeleteRegKey(RegFinding::FromKeyText("HKEY_LOCAL_MACHINE\\Software")));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, entry.KeyPath()));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, own));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, own));
}

TEST(RemnantRemoval, RemovesEveryListInOrderAndShowsEachItem) {
    TempFolder t("rmall");
    TempRegKey reg(HKEY_CURRENT_USER, "Software\\" + UniqueName("quelmar-rmall"));
    const std::string app = t / "Acme", nested = app + "\\Plugins", other = t / "AcmeData";
    MakeFolder(app);
    MakeFolder(nested);
    MakeFolder(other);
    const std::string exe = t / "acme.exe", lib = t / "acmecore.dll", link = t / "Acme.lnk";
    for (const std::string& f : {exe, lib, link, app + "\\readme.txt", nested + "\\p.dll", other + "\\d.db"})
        ASSERT_TRUE(WriteFileText(f, "x"));
    SetReadOnly(lib);
    MakeKey(HKEY_CURRENT_USER, reg.Path() + "\\Acme\\Settings", {"Size"});
    MakeKey(HKEY_CURRENT_USER, reg.Path() + "\\Run", {"Acme Tray", "Other Tray"});

    StringList files = StringList::SortedUnique(), folders = StringList::SortedUnique(),
               shortcuts = StringList::SortedUnique();
    RegFindingList keys, values;
    for (const std::string& f : {exe, lib, t / "gone.exe"}) files.Add(f);
    for (const std::string& f : {app, nested, other}) folders.Add(f);
    for (const std::string& f : {link, t / "Gone.lnk"}) shortcuts.Add(f);
    keys.AddKey(HKEY_CURRENT_USER, reg.Path() + "\\Acme");
    keys.AddKey(HKEY_CURRENT_USER, reg.Path() + "\\Acme\\Settings");   // gone with its parent
    values.AddValue(HKEY_CURRENT_USER, reg.Path() + "\\Run", "Acme Tray");
    values.AddValue(HKEY_CURRENT_USER, reg.Path() + "\\Acme", "Size");   // its key is gone

    // The protected places in the lists are refused where they are deleted, whatever the lists say.
    const std::vector<ProtectedFolderCase> protectedFolders = ProtectedFolderCases();
    for (const ProtectedFolderCase& c : protectedFolders) {
        folders.Add(c.path);
        shortcuts.Add(c.path);
    }
    files.Add(SystemFolder());
    SeededUninstallEntry entry(UniqueName("quelmar-rmall"), {{"DisplayName", "Acme"}});
    keys.AddKey(HKEY_LOCAL_MACHINE, kUninstallKey);
    keys.AddKey(HKEY_LOCAL_MACHINE, "Software");

    std::vector<std::string> status, detail;
    const RemovalProgress progress{[&](const std::string& s) { status.push_back(s); },
                                   [&](const std::string& s) { detail.push_back(s); }};
    const std::vector<ReportItem> report =
        RemoveRemnants(Saved(files, folders, shortcuts, keys, values), ProtectedPlaces::Current(), progress);

    EXPECT_EQ(status, std::vector<std::string>{"Removing all program remnants..."});
    // One report line per item, telling what happened to it and why.
    EXPECT_EQ(report.size(), files.Count() + folders.Count() + shortcuts.Count() + keys.Count() + values.Count());
    const auto resultOf = [&](const std::string& kind, const std::string& text) -> const ReportItem* {
        for (const ReportItem& item : report)
            if (item.Kind == kind && item.Text == text) return &item;
        return nullptr;
    };
    std::string acmeKey, trayValue;
    for (const RegFinding& k : keys)
        if (k.KeyPath == reg.Path() + "\\Acme") acmeKey = k.Text;
    for (const RegFinding& v : values)
        if (v.ValueName == "Acme Tray") trayValue = v.Text;
    const struct {
        const char* kind;
        std::string text;
        ItemResult result;
        const char* reason;   // nullptr: any
    } lines[] = {
        {"File", exe, ItemResult::Removed, ""},
        {"File", t / "gone.exe", ItemResult::AlreadyGone, ""},
        {"File", SystemFolder(), ItemResult::Refused, "a folder where a file was found"},
        {"Shortcut", t / "Gone.lnk", ItemResult::AlreadyGone, ""},
        {"Shortcut", "C:\\", ItemResult::Refused, nullptr},
        {"Folder", app, ItemResult::Removed, ""},
        {"Folder", nested, ItemResult::AlreadyGone, ""},
        {"Folder", WindowsFolder(), ItemResult::Refused, nullptr},
        {"Registry key", acmeKey, ItemResult::Removed, ""},
        {"Registry key", "HKEY_LOCAL_MACHINE\\Software", ItemResult::Refused, nullptr},
        {"Registry value", trayValue, ItemResult::Removed, ""},
    };
    for (const auto& line : lines) {
        const ReportItem* item = resultOf(line.kind, line.text);
        ASSERT_NE(item, nullptr) << line.kind << " " << line.text;
        EXPECT_EQ(item->Result, line.result) << line.text;
        if (line.reason) EXPECT_EQ(item->Reason, line.reason) << line.text;
        else EXPECT_FALSE(item->Reason.empty()) << "a refusal names its rule: " << line.text;
    }
    for (const std::string& f : {exe, lib, link}) EXPECT_FALSE(FileExists(f)) << f;
    for (const std::string& f : {app, other}) EXPECT_FALSE(FolderExists(f)) << f;
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, reg.Path() + "\\Acme"));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, reg.Path() + "\\Run", "Acme Tray"));
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, reg.Path() + "\\Run", "Other Tray"));
    for (const ProtectedFolderCase& c : protectedFolders) {
        EXPECT_TRUE(FolderExists(c.path)) << c.path;
        EXPECT_EQ(Listing(c.path), c.listing) << c.path;
    }
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, entry.KeyPath()));

    // The lines in list order: missing files, a folder among the files and folders gone with an
    // earlier one have none; every shortcut, key and value has one.
    std::vector<std::string> expected = {"File: " + exe, "File: " + lib};
    for (size_t i = 0; i < shortcuts.Count(); ++i) expected.push_back("Shortcut: " + shortcuts[i]);
    for (size_t i = 0; i < folders.Count(); ++i)
        if (folders[i] != nested) expected.push_back("Directory: " + folders[i]);
    for (const RegFinding& k : keys) expected.push_back("Registry key: " + k.Text);
    for (const RegFinding& v : values) expected.push_back("Registry value: " + v.Text);
    EXPECT_EQ(detail, expected);
}

// Only what the backup saved goes, and nothing when it did not run to its end: what it could not
// keep is still the only copy.
TEST(RemnantRemoval, OnlyWhatAFinishedBackupSaved) {
    TempFolder t("rmsaved");
    TempRegKey reg(HKEY_CURRENT_USER, "Software\\" + UniqueName("quelmar-rmsaved"));
    const std::string saved = t / "saved.dll", unsaved = t / "unsaved.dll", folder = t / "SavedFolder";
    MakeFolder(folder);
    for (const std::string& f : {saved, unsaved, folder + "\\a.txt"}) ASSERT_TRUE(WriteFileText(f, "x"));
    MakeKey(HKEY_CURRENT_USER, reg.Path() + "\\Saved", {"v"});

    BackupResult backup;
    backup.Files.Add(saved);
    backup.Folders.Add(folder);
    backup.RegKeys.AddKey(HKEY_CURRENT_USER, reg.Path() + "\\Saved");
    backup.RegValues.AddValue(HKEY_CURRENT_USER, reg.Path() + "\\Saved", "v");
    backup.Failures.push_back(unsaved + ": The process cannot access the file.");
    const ProtectedPlaces places = ProtectedPlaces::Current();

    backup.Finished = false;   // cut short: nothing is sure
    std::vector<std::string> detail;
    RemoveRemnants(backup, places, {{}, [&](const std::string& s) { detail.push_back(s); }});
    EXPECT_TRUE(detail.empty());
    for (const std::string& f : {saved, unsaved}) EXPECT_TRUE(FileExists(f)) << f;
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, reg.Path() + "\\Saved"));

    backup.Finished = true;
    RemoveRemnants(backup, places, {});
    EXPECT_FALSE(FileExists(saved));
    EXPECT_FALSE(FolderExists(folder));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, reg.Path() + "\\Saved"));
    EXPECT_TRUE(FileExists(unsaved));   // found, but not kept: not removed
}

// A name that begins with NUL reads, through the Win32 interface, as the empty name: the default
// value or the key itself. Deleting such a finding must delete nothing else.
TEST(RemnantRemoval, NamesWithANulAreRefused) {
    TempRegKey t(HKEY_CURRENT_USER, "Software\\" + UniqueName("quelmar-rmnul"));
    MakeKey(HKEY_CURRENT_USER, t.Path(), {"", "Keep"});
    MakeKey(HKEY_CURRENT_USER, t.Path() + "\\Tree");
    NulNamedValue value(HKEY_CURRENT_USER, t.Path(), std::wstring(L"\0acme", 5), L"x");
    NulNamedKey key(HKEY_CURRENT_USER, t.Path() + "\\Tree", std::wstring(L"\0acme", 5));
    ASSERT_TRUE(value.Made());
    ASSERT_TRUE(key.Made());
    const ProtectedPlaces places = ProtectedPlaces::Current();

    EXPECT_FALSE(DeleteRegValue(RegFinding::Value(HKEY_CURRENT_USER, t.Path(), NulName("acme")), places));
    EXPECT_TRUE(value.Exists());
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, t.Path(), ""));   // the default value stays
    EXPECT_FALSE(DeleteRegKey(RegFinding::Key(HKEY_CURRENT_USER, t.Path() + "\\Tree\\" + NulName("acme")), places));
    // A tree that holds such a key is refused whole, not followed into its parent.
    EXPECT_EQ(DeleteTree(HKEY_CURRENT_USER, t.Path() + "\\Tree"), ERROR_INVALID_NAME);
    EXPECT_FALSE(DeleteRegKey(RegFinding::Key(HKEY_CURRENT_USER, t.Path() + "\\Tree"), places));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, t.Path() + "\\Tree"));
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, t.Path(), "Keep"));
}

// Values in the system's subtrees, and values named by a protected path, stay.
TEST(DeleteRegValue, RefusesProtectedValues) {
    const std::string winlogon = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
    const std::string shared = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    const std::string tag = UniqueName("QmxValue");
    const std::string systemFile = SystemFolder() + "\\kernel32.dll", programFiles = ProgramFilesFolder() + "\\";
    ASSERT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, winlogon));
    // SharedDLLs is made when the first shared file is counted; a key made here goes again.
    const bool hadShared = KeyExists(HKEY_LOCAL_MACHINE, shared);
    MakeKey(HKEY_LOCAL_MACHINE, winlogon, {tag});
    MakeKey(HKEY_LOCAL_MACHINE, shared, {systemFile, programFiles + tag, programFiles});
    const ProtectedPlaces places = ProtectedPlaces::Current();

    EXPECT_FALSE(DeleteRegValue(RegFinding::Value(HKEY_LOCAL_MACHINE, winlogon, tag), places));
    EXPECT_FALSE(DeleteRegValue(RegFinding::Value(HKEY_LOCAL_MACHINE, shared, systemFile), places));
    EXPECT_FALSE(DeleteRegValue(RegFinding::Value(HKEY_LOCAL_MACHINE, shared, programFiles), places));
    EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, winlogon, tag));
    EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, shared, systemFile));
    EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, shared, programFiles));
    // A value of the same key that names a program's file goes.
    EXPECT_TRUE(DeleteRegValue(RegFinding::Value(HKEY_LOCAL_MACHINE, shared, programFiles + tag), places));

    RegKey k;
    if (k.Open(HKEY_LOCAL_MACHINE, winlogon, KEY_SET_VALUE) == ERROR_SUCCESS) k.DeleteValue(tag);
    if (!hadShared) {
        DeleteTree(HKEY_LOCAL_MACHINE, shared);
    } else if (k.Open(HKEY_LOCAL_MACHINE, shared, KEY_SET_VALUE) == ERROR_SUCCESS) {
        k.DeleteValue(systemFile);
        k.DeleteValue(programFiles);
    }
}

// Links: a deletion never reaches through one. Wine cannot delete a link itself, so there a tree
// that holds one is left whole; Windows deletes the link as a link and then the tree.
TEST(RemnantRemoval, LinksAreNeverFollowed) {
    const std::string links = LinkFixture("remove");
    if (links.empty()) GTEST_SKIP() << "run through ctest: tests/link-fixture.sh makes the links";
    const std::string holder = links + "Holder", outside = links + "Outside\\QmxLinked keep.txt";
    const std::string planted = WindowsFolder() + "\\Fonts\\" + UniqueName("qmxfont") + ".txt";
    ASSERT_TRUE(WriteFileText(planted, "x"));
    ASSERT_TRUE(WriteFileText(holder + "\\own.txt", "x"));
    const ProtectedPlaces places = ProtectedPlaces::Current();

    // Through a link into a protected place: the final path decides.
    const std::string throughLink = holder + "\\FontsLink\\" + ExtractFileName(planted);
    ASSERT_TRUE(FileExists(throughLink));
    EXPECT_FALSE(ShellDeleteFile(throughLink, places));
    EXPECT_TRUE(FileExists(planted));
    // The tree holding links: never what they lead to.
    ShellDeleteFolder(holder, places);
    ShellDeleteFolder(holder + "\\QmxLink", places);
    EXPECT_TRUE(FileExists(outside));
    EXPECT_TRUE(FileExists(planted));
    if (FolderExists(holder + "\\QmxLink")) {
        EXPECT_TRUE(FolderExists(holder));   // a link left keeps its tree
    }
    DeleteFileA(planted.c_str());
    DeleteFileA((holder + "\\own.txt").c_str());
}
