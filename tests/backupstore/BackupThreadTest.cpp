// The backup of a program's findings into a store below C:\quelmar-tests: what the backup folder
// and the index hold, that the copies are exact and the .reg files import, and that whatever could
// not be kept is reported instead of being counted as kept.
#include <windows.h>

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "backup/BackupStore.h"
#include "backup/BackupThread.h"
#include "backup/CopyFolder.h"
#include "backup/RegExport.h"
#include "backup/RegImport.h"
#include "base/PathText.h"
#include "discovery/RegFinding.h"
#include "support/Snapshots.h"
#include "support/TestSupport.h"
#include "win/Handle.h"
#include "win/IniFile.h"
#include "win/RegKey.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// Names of the direct subfolders. The snapshot is keyed by relative path, so a backslash in the
// key means a deeper level: "data" counts and "data\deep" does not. A folder is told from a file
// by content that starts with "<dir>".
std::vector<std::string> Subfolders(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& [rel, content] : SnapshotFolder(folder))
        if (rel.find('\\') == std::string::npos && content.rfind("<dir>", 0) == 0) names.push_back(rel);
    return names;
}

// The index may hold the time with a decimal comma, while from_chars reads a point alone whatever
// the locale. "45274,5" becomes 45274.5. Text that is no number leaves v at -1, which none of the
// expected times equals.
double ParseTime(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    double v = -1;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Sources lie below "src" and the store with its index below "exe", both in one temporary folder.
// A test can therefore check that a backup wrote nowhere else in that folder. Tests fill the lists
// and then call Run.
class BackupThreadTest : public ::testing::Test {
protected:
    TempFolder work_{"bk"};
    BackupStore store_{work_ / "exe\\Backups", work_ / "exe\\Quelmar.ini"};
    std::string keyPath_ = "Software\\QuelmarTests\\" + UniqueName("bk");
    TempRegKey key_{HKEY_CURRENT_USER, keyPath_};

    // These lists sort what is added and drop duplicates. The copies are numbered in list order,
    // so the numbers the tests expect follow the sorted order and not the order of the Add calls.
    StringList files_ = StringList::SortedUnique(), folders_ = StringList::SortedUnique(),
               shortcuts_ = StringList::SortedUnique();
    RegFindingList keys_, values_;

    std::string Src(const std::string& rel) const { return work_ / ("src\\" + rel); }

    // Does one whole backup with the lists as they are now. The result is read only after the
    // worker has ended. The lists are not cleared, so a second Run in the same test backs up the
    // same things under a new folder.
    BackupResult Run(const std::string& name, double time = 45274.5) {
        BackupThread thread(store_, name, files_, folders_, shortcuts_, keys_, values_, time);
        thread.Start();
        WaitForWorker(thread);
        return thread.Result();
    }
};

TEST_F(BackupThreadTest, EverythingFoundIsKeptExactlyAndListed) {
    std::string allBytes;
    // Each byte value once, including 0, CR and LF, so a copy that treated the file as text would
    // differ.
    for (int b = 0; b < 256; ++b) allBytes += char(b);
    ASSERT_TRUE(WriteFileText(Src("app\\a.bin"), allBytes));
    ASSERT_TRUE(WriteFileText(Src("app\\b.txt"), ""));
    ASSERT_TRUE(WriteFileText(Src("app\\c.dll"), "library"));
    // The marks are set after the file is written, as a read-only file could no longer be opened
    // for writing.
    SetFileAttributesA(Src("app\\c.dll").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(WriteFileText(Src("Acme.lnk"), "shortcut"));
    ASSERT_TRUE(WriteFileText(Src("data\\top.cfg"), "top"));
    ASSERT_TRUE(WriteFileText(Src("data\\deep\\er\\x.dat"), std::string(100000, 'x')));
    ASSERT_TRUE(WriteFileText(Src("data\\.hidden"), "h"));
    SetFileAttributesA(Src("data\\.hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
    CreateDirectoryA(Src("data\\empty").c_str(), nullptr);
    ASSERT_TRUE(WriteFileText(Src("cache\\c.tmp"), "c"));

    RegKey k;
    ASSERT_EQ(k.Create(HKEY_CURRENT_USER, keyPath_ + "\\Acme\\Sub"), ERROR_SUCCESS);
    // Greek letters in UTF-8, quotes and a backslash: the .reg file has to escape the last two and
    // still give back the same text on import.
    k.WriteString("Text", "\xCE\x95\xCE\xBB \"q\" \\ end");
    k.WriteDword("Count", 7);
    ASSERT_EQ(k.Create(HKEY_CURRENT_USER, keyPath_ + "\\Settings"), ERROR_SUCCESS);
    k.WriteDword("Size", 16);
    k.WriteString("C:\\Acme\\acme.dll", "1");   // a value name that looks like a path
    // This value is in the key but not in the list, so it must not turn up in the exported files.
    k.WriteString("Other", "stays");
    k.Close();

    for (const char* f : {"app\\a.bin", "app\\b.txt", "app\\c.dll"}) files_.Add(Src(f));
    shortcuts_.Add(Src("Acme.lnk"));
    // Added before "cache" but numbered after it, since the list sorts.
    folders_.Add(Src("data"));
    folders_.Add(Src("cache"));
    keys_.AddKey(HKEY_CURRENT_USER, keyPath_ + "\\Acme");
    values_.AddValue(HKEY_CURRENT_USER, keyPath_ + "\\Settings", "Size");
    values_.AddValue(HKEY_CURRENT_USER, keyPath_ + "\\Settings", "C:\\Acme\\acme.dll");
    // Taken before the backup, to compare with what the imported .reg files bring back at the end.
    const RegistryTree acmeBefore = SnapshotKey(HKEY_CURRENT_USER, keyPath_ + "\\Acme");
    const RegistryTree settingsBefore = SnapshotKey(HKEY_CURRENT_USER, keyPath_ + "\\Settings");

    const BackupResult r = Run("Acme Writer");
    ASSERT_TRUE(r.Complete()) << (r.Failures.empty() ? "" : r.Failures[0]);
    // ExtractFilePath keeps the trailing backslash, so this says the backup folder lies directly
    // below the store's root.
    EXPECT_EQ(ExtractFilePath(r.Folder), store_.Root() + "\\");
    EXPECT_EQ(r.Files.Items(), files_.Items());
    EXPECT_EQ(r.Shortcuts.Items(), shortcuts_.Items());
    EXPECT_EQ(r.Folders.Items(), folders_.Items());
    EXPECT_EQ(r.RegKeys.Texts(), keys_.Texts());
    EXPECT_EQ(r.RegValues.Texts(), values_.Texts());

    // One running number: files, then shortcuts, then folders, keys and values.
    const IniFile filesIni(r.Folder + "\\Files.ini"), dirsIni(r.Folder + "\\Dirs.ini");
    // With three files, one shortcut, two folders, one key and two values the numbers run 1 to 3,
    // 4, 5 to 6, 7 and 8 to 9. Shortcuts are listed in Files.ini together with the files.
    EXPECT_EQ(filesIni.ReadKeys("Files"), (std::vector<std::string>{"1", "2", "3", "4"}));
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(filesIni.ReadString("Files", std::to_string(n), ""), files_[n - 1]);
    EXPECT_EQ(filesIni.ReadString("Files", "4", ""), Src("Acme.lnk"));
    for (int n = 1; n <= 4; ++n) {
        const std::string copy = r.Folder + "\\" + std::to_string(n);
        // The source is looked up through Files.ini and not through the list, so a copy filed
        // under the wrong number fails here.
        EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(filesIni.ReadString("Files", std::to_string(n), ""))) << n;
    }
    EXPECT_EQ(dirsIni.ReadKeys("Dirs"), (std::vector<std::string>{"5", "6"}));
    EXPECT_EQ(dirsIni.ReadString("Dirs", "5", ""), Src("cache"));
    EXPECT_EQ(dirsIni.ReadString("Dirs", "6", ""), Src("data"));
    EXPECT_EQ(SnapshotFolder(r.Folder + "\\5"), SnapshotFolder(Src("cache")));
    EXPECT_EQ(SnapshotFolder(r.Folder + "\\6"), SnapshotFolder(Src("data")));
    // Two equal snapshots would not show an empty folder if neither listed it, so its presence is
    // checked by itself.
    EXPECT_EQ(SnapshotFolder(r.Folder + "\\6").count("empty"), 1u);

    // Values are written from their own parts: the key line names the key as it is, and a name
    // with backslashes stays one name (the list sorts it before Size).
    const std::string keyLine = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + keyPath_ + "\\Settings]\r\n";
    // Backslashes inside a quoted name are doubled in a .reg file: C:\Acme\acme.dll is written as
    // C:\\Acme\\acme.dll.
    EXPECT_EQ(ReadFileBytes(r.Folder + "\\8.reg"), keyLine + "\"C:\\\\Acme\\\\acme.dll\"=\"1\"\r\n\r\n");
    // A dword is written as eight hexadecimal digits, so 16 becomes 00000010.
    EXPECT_EQ(ReadFileBytes(r.Folder + "\\9.reg"), keyLine + "\"Size\"=dword:00000010\r\n\r\n");

    // The .reg files bring back exactly what was there.
    ASSERT_EQ(DeleteTree(HKEY_CURRENT_USER, keyPath_ + "\\Acme"), ERROR_SUCCESS);
    ASSERT_EQ(DeleteTree(HKEY_CURRENT_USER, keyPath_ + "\\Settings"), ERROR_SUCCESS);
    // "Other" was never backed up, so it is put back by hand. The two listed values are left out,
    // and the final comparison holds only if 8.reg and 9.reg restore them.
    ASSERT_EQ(k.Create(HKEY_CURRENT_USER, keyPath_ + "\\Settings"), ERROR_SUCCESS);
    k.WriteString("Other", "stays");
    k.Close();
    for (const char* reg : {"7.reg", "8.reg", "9.reg"}) EXPECT_EQ(ImportRegFile(r.Folder + "\\" + reg), 0u) << reg;
    EXPECT_EQ(SnapshotKey(HKEY_CURRENT_USER, keyPath_ + "\\Acme"), acmeBefore);
    EXPECT_EQ(SnapshotKey(HKEY_CURRENT_USER, keyPath_ + "\\Settings"), settingsBefore);

    const auto index = store_.ReadIndex();
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index[0].Name, "Acme Writer");
    EXPECT_EQ(index[0].Folder, r.Folder);
    EXPECT_EQ(ParseTime(index[0].Time), 45274.5);
}

TEST_F(BackupThreadTest, EmptyListsMakeAnEmptyListedBackup) {
    // A time with ten decimals: the text in the index must keep enough digits to read back as
    // exactly the same number.
    const BackupResult r = Run("Nothing Found", 45274.3825231481);
    ASSERT_TRUE(r.Complete());
    EXPECT_TRUE(FolderExists(r.Folder));
    // A list file is made only when it has an entry, so the backup folder is empty although it
    // exists and is listed.
    EXPECT_TRUE(SnapshotFolder(r.Folder).empty());   // neither Files.ini nor Dirs.ini
    const auto index = store_.ReadIndex();
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index[0].Folder, r.Folder);
    EXPECT_EQ(ParseTime(index[0].Time), 45274.3825231481);
}

TEST_F(BackupThreadTest, ALaterBackupUnderTheSameNameKeepsTheEarlierListed) {
    const BackupResult first = Run("Acme", 45000.25);
    const BackupResult second = Run("Acme", 45001.5);
    const BackupResult third = Run("ACME", 45002);   // the index folds letter case
    // The number goes up until the name is free, with letter case ignored. "ACME" meets "Acme",
    // "ACME (2)" meets "Acme (2)", and "ACME (3)" is free. The spelling given by the caller is
    // kept.
    EXPECT_EQ(second.IndexName, "Acme (2)");
    EXPECT_EQ(third.IndexName, "ACME (3)");
    const auto index = store_.ReadIndex();
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[0].Name, "Acme");
    EXPECT_EQ(index[0].Folder, first.Folder);
    EXPECT_EQ(ParseTime(index[0].Time), 45000.25);
    EXPECT_EQ(index[1].Folder, second.Folder);
    EXPECT_EQ(index[2].Folder, third.Folder);
    EXPECT_NE(first.Folder, second.Folder);
    // The three backups have folders of their own, so a later one cannot overwrite the copies of
    // an earlier one.
    EXPECT_EQ(Subfolders(store_.Root()).size(), 3u);
}

TEST_F(BackupThreadTest, NamesNeverLeaveTheStoreNorBreakTheIndex) {
    ASSERT_TRUE(WriteFileText(Src("a.txt"), "a"));
    files_.Add(Src("a.txt"));
    // An ini line is split at its equals sign and ends at a line break, so those characters are
    // replaced: "=" by "-", and CR and LF by one space each, which makes the two spaces in "App
    // [Backups]". Backslashes and colons may stay, because the name is only an entry in the index
    // and does not decide where the folder goes.
    const struct { const char* name; const char* listed; } cases[] = {
        {"..\\..\\..\\Escape", "..\\..\\..\\Escape"},
        {"C:\\quelmar-tests\\Outside", "C:\\quelmar-tests\\Outside"},
        {"Name=Value", "Name-Value"},
        {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xE6\x97\xA5\xE6\x9C\xAC",
         "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xE6\x97\xA5\xE6\x9C\xAC"},
        {"App\r\n[Backups]\r\nEvil=C:\\Windows", "App  [Backups]  Evil-C:\\Windows"},
        {"", "Backup"},
    };
    std::vector<std::string> listed;
    for (const auto& c : cases) {
        const BackupResult r = Run(c.name);
        ASSERT_TRUE(r.Complete()) << c.name;
        EXPECT_EQ(r.IndexName, c.listed);
        EXPECT_EQ(ExtractFilePath(r.Folder), store_.Root() + "\\") << c.name;
        listed.push_back(c.listed);
    }
    std::vector<std::string> names;
    for (const auto& e : store_.ReadIndex()) {
        names.push_back(e.Name);
        EXPECT_EQ(ExtractFilePath(e.Folder), store_.Root() + "\\") << e.Name;
    }
    // Compares the order too: the index gives the entries back in the order in which they were
    // added.
    EXPECT_EQ(names, listed);
    // Nothing beside the store and the index, and the store holds these backups alone.
    EXPECT_EQ(Subfolders(ExcludeTrailingBackslash(work_.Path())), (std::vector<std::string>{"exe", "src"}));
    EXPECT_EQ(Subfolders(work_ / "exe"), std::vector<std::string>{"Backups"});
    EXPECT_EQ(Subfolders(store_.Root()).size(), std::size(cases));
    EXPECT_FALSE(FolderExists("C:\\quelmar-tests\\Outside"));
}

TEST_F(BackupThreadTest, WhatCannotBeKeptIsReportedNotCountedAsKept) {
    ASSERT_TRUE(WriteFileText(Src("locked.dll"), "locked"));
    ASSERT_TRUE(WriteFileText(Src("free.dll"), "free"));
    ASSERT_TRUE(WriteFileText(Src("dir\\locked.dat"), "locked"));
    ASSERT_TRUE(WriteFileText(Src("dir\\free.dat"), "free"));
    ASSERT_TRUE(WriteFileText(Src("whole\\x.dat"), "x"));
    // A share mode of 0 makes other attempts to open the file fail while this handle is open. The
    // handles are locals, so they are closed when the test body ends, before the fixture deletes
    // the folder.
    UniqueHandle lock1(CreateFileA(Src("locked.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    UniqueHandle lock2(CreateFileA(Src("dir\\locked.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock1 && lock2);

    // "gone.dll" was never written, which makes it missing and not locked. The two cases are
    // reported in different lists.
    for (const char* f : {"free.dll", "locked.dll", "gone.dll"}) files_.Add(Src(f));
    folders_.Add(Src("dir"));
    folders_.Add(Src("whole"));
    folders_.Add(Src("gone"));
    keys_.AddKey(HKEY_CURRENT_USER, keyPath_ + "\\Gone");
    values_.AddValue(HKEY_CURRENT_USER, keyPath_, "GoneValue");

    const BackupResult r = Run("Acme");
    EXPECT_TRUE(r.Finished);
    EXPECT_FALSE(r.Complete());
    EXPECT_EQ(r.Files.Items(), std::vector<std::string>{Src("free.dll")});
    // "dir" is absent although one of its files was copied: a folder counts as kept only when
    // nothing in it failed.
    EXPECT_EQ(r.Folders.Items(), std::vector<std::string>{Src("whole")});
    EXPECT_TRUE(r.RegKeys.Empty());
    EXPECT_TRUE(r.RegValues.Empty());
    ASSERT_EQ(r.Failures.size(), 2u);
    // A search from position 0 that must match at 0 tests the beginning of the text. The rest,
    // after the path and colon, is the reason and is not compared.
    EXPECT_EQ(r.Failures[0].rfind(Src("locked.dll") + ": ", 0), 0u) << r.Failures[0];
    EXPECT_EQ(r.Failures[1].rfind(Src("dir\\locked.dat") + ": ", 0), 0u) << r.Failures[1];
    // Things that no longer exist are no failures. They are listed in the order of the backup:
    // files, folders, keys, values.
    EXPECT_EQ(r.Missing, (std::vector<std::string>{Src("gone.dll"), Src("gone"), keys_[0].Text, values_[0].Text}));

    // Files sorted: free.dll 1, gone.dll 2, locked.dll 3. Entries stay; only real copies exist.
    const IniFile filesIni(r.Folder + "\\Files.ini");
    // Numbers are given out whether or not the copy succeeds, so a failed file leaves a gap among
    // the copies and no later copy moves up.
    EXPECT_EQ(filesIni.ReadKeys("Files"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(FileExists(r.Folder + "\\1"));
    EXPECT_FALSE(FileExists(r.Folder + "\\2"));
    EXPECT_FALSE(FileExists(r.Folder + "\\3"));
    // The rest of a folder is still copied when one of its files fails.
    EXPECT_EQ(ReadFileBytes(r.Folder + "\\4\\free.dat"), "free");
    // Looking for the missing key must not create it.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, keyPath_ + "\\Gone"));
}

TEST_F(BackupThreadTest, AStoreThatCannotBeMadeKeepsNothing) {
    ASSERT_TRUE(WriteFileText(Src("a.txt"), "a"));
    files_.Add(Src("a.txt"));
    ASSERT_TRUE(WriteFileText(work_ / "blocked", "a file where the store's folder should be"));
    // "blocked" is a file, so no folder can be made below it. The index's own folder exists, which
    // leaves the store as the one cause.
    store_ = BackupStore(work_ / "blocked\\Backups", work_ / "Quelmar.ini");
    BackupResult r = Run("Acme");
    EXPECT_FALSE(r.Complete());
    EXPECT_TRUE(r.Folder.empty());
    EXPECT_TRUE(r.Files.Empty());
    EXPECT_EQ(r.Failures.size(), 1u);
    EXPECT_TRUE(store_.ReadIndex().empty());

    // An index that cannot be written leaves no unlisted backup behind either.
    store_ = BackupStore(work_ / "exe\\Backups", work_ / "no such folder\\Quelmar.ini");
    // Now the store's folder can be made and the index cannot be written, because its folder is
    // missing. The backup has to be withdrawn, not left where no list names it.
    r = Run("Acme");
    EXPECT_FALSE(r.Complete());
    EXPECT_TRUE(r.Files.Empty());
    EXPECT_TRUE(r.IndexName.empty());
    EXPECT_TRUE(Subfolders(store_.Root()).empty());
}

TEST(CopyFolderContents, ReplacesReadOnlyAndHiddenFilesAndKeepsMarks) {
    TempFolder t("cf");
    ASSERT_TRUE(WriteFileText(t / "from\\ro.txt", "new ro"));
    ASSERT_TRUE(WriteFileText(t / "from\\hid.txt", "new hidden"));
    ASSERT_TRUE(WriteFileText(t / "from\\sub\\s.txt", "sub"));
    SetFileAttributesA((t / "from\\hid.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesA((t / "from\\sub").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(WriteFileText(t / "to\\ro.txt", "old"));
    ASSERT_TRUE(WriteFileText(t / "to\\hid.txt", "old"));
    ASSERT_TRUE(WriteFileText(t / "to\\other.txt", "kept"));
    // Windows refuses to copy over a file that is read-only or hidden, so the marks on the target
    // have to come off first. "ro.txt" is marked in the target alone, "hid.txt" on both sides.
    SetFileAttributesA((t / "to\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA((t / "to\\hid.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);

    // One path ends in a backslash and the other does not; both forms must work.
    EXPECT_TRUE(CopyFolderContents(t / "from\\", t / "to").empty());
    auto expected = SnapshotFolder(t / "from");
    // Copying merges into the target: files that the source does not have stay there.
    expected["other.txt"] = "kept";
    EXPECT_EQ(SnapshotFolder(t / "to"), expected);

    const auto failures = CopyFolderContents(t / "missing", t / "elsewhere");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Path, t / "missing");
    // A missing source is found before the target folder is made.
    EXPECT_FALSE(FolderExists(t / "elsewhere"));
}

// The backup store is never copied into itself: a found folder that holds it is not whole.
TEST_F(BackupThreadTest, AFolderHoldingTheStoreIsNotKept) {
    ASSERT_TRUE(WriteFileText(work_ / "exe\\Quelmar.exe", "the program"));
    // The folder "exe" contains the store, so copying it whole would copy the new backup into
    // itself.
    folders_.Add(work_ / "exe");
    const BackupResult r = Run("Acme");
    EXPECT_TRUE(r.Finished);
    // The store is left out and reported, so the folder is treated as any other that could not be
    // copied completely.
    EXPECT_FALSE(r.Folders.Contains(work_ / "exe"));
    ASSERT_EQ(r.Failures.size(), 1u);
    EXPECT_EQ(r.Failures[0].rfind(store_.Root() + ": ", 0), 0u) << r.Failures[0];
    // The copy holds the folder's own file and no store.
    const std::string copy = r.Folder + "\\1";
    EXPECT_EQ(ReadFileBytes(copy + "\\Quelmar.exe"), "the program");
    EXPECT_FALSE(FolderExists(copy + "\\Backups"));
}

// A link cannot be copied as what it is, and what it leads to is not the folder's: the folder is
// not whole.
TEST(CopyFolderContents, LinksAreFailuresNeverFollowed) {
    const std::string links = LinkFixture("scan");
    // An empty path means the links were not set up for this run.
    if (links.empty()) GTEST_SKIP() << "run through ctest: tests/link-fixture.sh makes the links";
    TempFolder t("cflink");
    auto failures = CopyFolderContents(links + "Holder", t / "to");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Path, links + "Holder\\QmxLink");
    EXPECT_EQ(failures[0].Code, DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(FolderExists(t / "to\\QmxLink"));
    // Here the source itself is the link, not something inside it, and it is refused in the same
    // way.
    failures = CopyFolderContents(links + "Holder\\QmxLink", t / "to2");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Code, DWORD(ERROR_NOT_SUPPORTED));
    // This file is reached through the link, so finding it in the target would mean that the link
    // had been followed.
    EXPECT_FALSE(FileExists(t / "to2\\QmxLinked keep.txt"));
}

}  // namespace
