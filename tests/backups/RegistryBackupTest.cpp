// "Backup Now" and "Restore Now" of the Settings page, through the main window and the real
// dialogs: the whole registry into an archive in a folder that does not exist yet, and back from
// it; and the archives a restore refuses or only partly uses.
#include <windows.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

#include "BackupsTestSupport.h"
#include "app/AppPaths.h"
#include "app/MainWindow.h"
#include "backup/RegistryArchiveName.h"
#include "backup/ZipFolder.h"
#include "base/AsciiText.h"
#include "engine/RegistryBackup.h"
#include "support/DialogDriver.h"
#include "support/MainWindowProbe.h"
#include "support/Snapshots.h"
#include "support/TestSupport.h"
#include "win/Controls.h"
#include "win/RegKey.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// Lists files and subfolders alike, one level deep, in the order the system finds them. A folder
// that cannot be opened gives an empty list, the same as one with nothing in it.
std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (std::string(fd.cFileName) != "." && std::string(fd.cFileName) != "..") names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

// A stored archive of the members as named, whatever the names are: what no writer of ours makes.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out, central;
    // Zip fields are little-endian, so the low byte goes first. u32 builds on this: 0x04034b50 is
    // written as the bytes 50 4B 03 04, the "PK" mark of a local header.
    const auto u16 = [](std::string& s, uint32_t v) { s += char(v & 0xFF); s += char((v >> 8) & 0xFF); };
    const auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xFFFF); u16(s, v >> 16); };
    for (const auto& [name, data] : members) {
        const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
        // Taken before the local header is appended, because the central record has to point at
        // the header's first byte. For the second member of slip.zip that is 30 header bytes, 8
        // for "hkcu.reg" and the length of its data.
        const uint32_t offset = uint32_t(out.size());
        // A local header and a central record share their middle fields, so one pass writes both.
        // They differ in the signature, the extra version field in front and the fields before the
        // name.
        for (std::string* s : {&out, &central}) {
            u32(*s, s == &out ? 0x04034b50 : 0x02014b50);
            if (s == &central) u16(*s, 20);
            // The date 0x21 is day 1 of month 1 of 1980 in DOS form; a plain 0 would name month 0
            // and day 0.
            for (uint32_t v : {20u, 0u, 0u, 0u, 0x21u}) u16(*s, v);   // version, flags, stored, time, date
            // The compressed and the plain size are the same number because the data is stored as
            // it is.
            for (uint32_t v : {crc, uint32_t(data.size()), uint32_t(data.size())}) u32(*s, v);
            u16(*s, uint32_t(name.size()));
            u16(*s, 0);   // no extra field
            if (s == &central) {
                for (int i = 0; i < 3; ++i) u16(*s, 0);   // comment, disk, internal attributes
                u32(*s, 0);
                u32(*s, offset);
            }
            *s += name;
        }
        // The data follows the local header alone; the central record ends with the name.
        out += data;
    }
    // Measured before the directory is appended, since the end record must say where the directory
    // starts.
    const uint32_t centralOffset = uint32_t(out.size());
    out += central;
    u32(out, 0x06054b50);
    for (uint32_t v : {0u, 0u, uint32_t(members.size()), uint32_t(members.size())}) u16(out, v);
    u32(out, uint32_t(central.size()));
    u32(out, centralOffset);
    u16(out, 0);
    return out;
}

// The tests press the page's buttons by calling the window's handlers, with prepared answers for
// the dialogs that follow. The registry keys they compare all lie below keyPath_, which differs
// from run to run.
class RegistryBackupTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no test works with a window
    // that was not created.
    void SetUp() override { ASSERT_TRUE(form_.Create("Quelmar.exe")); }

    std::vector<SeenDialog> Click(void (MainWindow::*handler)(), std::vector<DialogDriver::Answer> answers) {
        // The driver is built before the handler runs, so its answers are ready when the first
        // dialog opens. Dialogs and answers share their positions: the dialog met by answers[1] is
        // element 1 of the returned list.
        DialogDriver driver(std::move(answers), 30000);
        (form_.*handler)();
        return driver.FinishAll();
    }

    // An archive as a registry backup is laid out: the seven root-key files at the top, hkcu.reg
    // holding `hkcu` and the others their header alone, and `more` beside them.
    std::string MakeArchive(const std::string& hkcu, const std::vector<std::pair<std::string, std::string>>& more = {}) {
        const std::string folder = work_ / UniqueName("files");
        for (const RootKeyFile& f : kRootKeyFiles)
            EXPECT_TRUE(WriteFileText(folder + "\\" + f.FileName, AsciiSameText(f.FileName, "hkcu.reg") ? hkcu : "REGEDIT4\r\n"));
        for (const auto& [name, text] : more) EXPECT_TRUE(WriteFileText(folder + "\\" + name, text));
        // The archive is put beside the packed folder and not inside it, so it cannot become a
        // member of itself.
        const std::string archive = work_ / UniqueName("backup") + ".zip";
        WriteZipOfFolder(archive, folder);
        return archive;
    }

    // The text of a .reg file with one key and one value. Each test passes its own subkey, so
    // afterwards the mere existence of that key tells whether this particular file was imported.
    std::string KeyFileText(const std::string& subKey) const {
        return "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + keyPath_ + "\\" + subKey + "]\r\n\"Value\"=\"1\"\r\n\r\n";
    }

    // Members are built in this order and destroyed in reverse. The settings file is therefore set
    // aside before the window is created, and put back after the window is gone. keyPath_ has to
    // come before key_, which is built from it.
    AppIniKept kept_;
    TempFolder work_{"rb"};
    std::string keyPath_ = "Software\\QuelmarTests\\" + UniqueName("rb");
    TempRegKey key_{HKEY_CURRENT_USER, keyPath_};
    MainWindow form_;
};

TEST_F(RegistryBackupTest, WholeRegistryIntoAMissingFolderAndBack) {
    RegKey k;
    ASSERT_EQ(k.Create(HKEY_CURRENT_USER, keyPath_ + "\\Changed"), ERROR_SUCCESS);
    k.WriteString("Value", "before");
    // Creating "Deleted\Sub" creates "Deleted" as well, so the later deletion takes a tree with a
    // value in it and not just one empty key.
    ASSERT_EQ(k.Create(HKEY_CURRENT_USER, keyPath_ + "\\Deleted\\Sub"), ERROR_SUCCESS);
    k.WriteDword("Count", 42);
    k.Close();
    const RegistryTree before = SnapshotKey(HKEY_CURRENT_USER, keyPath_);

    // Three levels are missing, so making the last folder alone would not be enough.
    const std::string folder = work_ / "not\\there\\yet";
    SetWindowTextString(MainWindowProbe(form_)->editDir, folder);
    const auto made = Click(&MainWindow::BackupRegistry, {ClickButton(IDOK)});
    ASSERT_TRUE(made[0].appeared);
    EXPECT_TRUE(made[0].HasText("Backup created!"));
    const std::vector<std::string> names = FileNames(folder);
    // Stops the test here when the count is wrong, because names[0] is read next.
    ASSERT_EQ(names.size(), 1u) << "the archive alone, no root-key file";
    EXPECT_TRUE(AsciiStartsWithText(names[0], "Registry.Backup.created.on.") && AsciiEndsWithText(names[0], ".zip"))
        << names[0];
    const std::string archive = folder + "\\" + names[0];
    EXPECT_NO_THROW(TestZipFile(archive));

    // A key changed, a key deleted and a key added after the backup.
    ASSERT_EQ(k.Open(HKEY_CURRENT_USER, keyPath_ + "\\Changed", KEY_ALL_ACCESS), ERROR_SUCCESS);
    k.WriteString("Value", "after");
    k.Close();
    ASSERT_EQ(DeleteTree(HKEY_CURRENT_USER, keyPath_ + "\\Deleted"), ERROR_SUCCESS);
    ASSERT_EQ(k.Create(HKEY_CURRENT_USER, keyPath_ + "\\Added"), ERROR_SUCCESS);
    k.Close();

    // The first answer is for the dialog that asks for the archive, the second closes the message
    // that reports the result.
    const auto restored = Click(&MainWindow::RestoreRegistry, {ChooseFile(archive), ClickButton(IDOK)});
    ASSERT_TRUE(restored[0].appeared);
    EXPECT_EQ(restored[0].caption, "Restore Backup");
    ASSERT_TRUE(restored[1].appeared);
    EXPECT_TRUE(restored[1].HasText("Restore complete!")) << TextWith(restored[1], ":");
    RegistryTree now = SnapshotKey(HKEY_CURRENT_USER, keyPath_);
    // The erase does two things: its count of 1 shows that the added key survived, and removing
    // the entry lets the rest be compared with the snapshot taken before the backup.
    EXPECT_EQ(now.erase("\\Added"), 1u) << "a restore removes nothing added after the backup";
    EXPECT_EQ(now, before);
    EXPECT_FALSE(FolderExists(RestoreWorkFolder()));
}

TEST_F(RegistryBackupTest, ARestoreImportsTheRootKeyFilesAlone) {
    // Three files carry three different keys. "sub\hkcu.reg" has the name of a root-key file but
    // lies in a folder, so choosing files by name without their path would import it too.
    // "123\7.reg" is numbered like the files of a program's backup.
    const std::string archive = MakeArchive(KeyFileText("FromArchive"), {{"sub\\hkcu.reg", KeyFileText("Nested")},
                                                                         {"123\\7.reg", KeyFileText("Program")}});
    const auto seen = Click(&MainWindow::RestoreRegistry, {ChooseFile(archive), ClickButton(IDOK)});
    EXPECT_TRUE(seen[1].HasText("Restore complete!"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, keyPath_ + "\\FromArchive"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, keyPath_ + "\\Nested"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, keyPath_ + "\\Program"));
    EXPECT_FALSE(FolderExists(RestoreWorkFolder()));
}

TEST_F(RegistryBackupTest, ArchivesThatCannotBeUsedChangeNothingAndSayWhy) {
    ASSERT_TRUE(WriteFileText(work_ / "notes.zip", "these are notes, not an archive"));
    const std::string good = KeyFileText("Imported");
    // The usable hkcu.reg stands before the bad member on purpose. A restore that imported members
    // as it met them would already have created "Imported" by the time it refused "../evil.reg".
    ASSERT_TRUE(WriteFileText(work_ / "slip.zip", StoredZip({{"hkcu.reg", good}, {"../evil.reg", good}})));
    // CON is a reserved device name in Windows, so it cannot be unpacked as an ordinary file.
    ASSERT_TRUE(WriteFileText(work_ / "device.zip", StoredZip({{"hkcu.reg", good}, {"CON", good}})));
    const std::string noKeys = work_ / "nokeys.zip";
    ASSERT_TRUE(WriteFileText(work_ / "plain\\readme.txt", "text"));
    // A well-formed archive that merely lacks the root-key files, so the refusal must come from
    // its contents and not from reading it.
    WriteZipOfFolder(noKeys, work_ / "plain");
    const struct { std::string archive; const char* reason; } cases[] = {
        {work_ / "notes.zip", ""},
        {work_ / "slip.zip", "evil.reg"},
        {work_ / "device.zip", "CON"},
        {noKeys, "holds no registry backup"},
    };
    for (const auto& c : cases) {
        const auto seen = Click(&MainWindow::RestoreRegistry, {ChooseFile(c.archive), ClickButton(IDOK)});
        ASSERT_TRUE(seen[1].appeared) << c.archive;
        EXPECT_EQ(seen[1].caption, "Restore Failed") << c.archive;
        EXPECT_TRUE(seen[1].HasText("The registry could not be restored.")) << c.archive;
        // The text that names the archive also carries the reason, so both are looked for in the
        // same string.
        const std::string content = TextWith(seen[1], "File: ");
        EXPECT_NE(content.find(c.archive), std::string::npos) << content;
        EXPECT_NE(content.find(c.reason), std::string::npos) << content;
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, keyPath_ + "\\Imported")) << c.archive;
        EXPECT_FALSE(FolderExists(RestoreWorkFolder())) << c.archive;
    }

    // Cancelling the dialog changes nothing, not even the work area.
    const auto cancelled = Click(&MainWindow::RestoreRegistry, {ClickButton(IDCANCEL)});
    EXPECT_EQ(cancelled[0].caption, "Restore Backup");
    EXPECT_FALSE(FolderExists(RestoreWorkFolder()));
}

TEST_F(RegistryBackupTest, AFolderThatCannotBeMadeIsNamed) {
    // A file has the name that the backup folder's parent would need, so the folder cannot be
    // created below it.
    ASSERT_TRUE(WriteFileText(work_ / "a file", "in the way"));
    const std::string folder = work_ / "a file\\backups";
    SetWindowTextString(MainWindowProbe(form_)->editDir, folder);
    const auto seen = Click(&MainWindow::BackupRegistry, {ClickButton(IDOK)});
    EXPECT_EQ(seen[0].caption, "Backup Failed");
    EXPECT_TRUE(seen[0].HasText("The registry backup could not be created."));
    // TextWith gives an empty string when no control contains the text, so a non-empty result is
    // the match.
    EXPECT_NE(TextWith(seen[0], "File: " + folder), "");
    // The blocking file is still the sole entry: no partial archive or stray folder was left
    // beside it.
    EXPECT_EQ(FileNames(work_.Path()), (std::vector<std::string>{"a file"}));
}

// Not a test of its own: tests/registry-archive-check.sh runs it to have a real whole-registry
// archive that Info-ZIP's unzip and Python's zipfile then check on the host side.
TEST(RegistryArchiveForTheHost, Write) {
    // Unset and empty count the same, so an ordinary test run skips this and writes no archive.
    const char* folder = std::getenv("QUELMAR_REGISTRY_ARCHIVE_FOLDER");
    if (!folder || !*folder) GTEST_SKIP() << "run by tests/registry-archive-check.sh";
    const RegistryBackupResult result = BackupWholeRegistry(folder);
    // The text after << is evaluated only when the check fails, so Failures[0] is not read from an
    // empty list.
    EXPECT_TRUE(result.Failures.empty()) << result.Failures[0];
    std::printf("archive: %s\n", result.Archive.c_str());
}

}  // namespace
