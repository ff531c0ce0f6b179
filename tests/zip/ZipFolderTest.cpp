// ZIP archives of real folders in the prefix: a folder with non-ASCII names goes into an archive
// and comes back out byte for byte; a write that fails leaves no archive behind (and an earlier
// one untouched); an archive that fails its checks writes nothing unsafe and leaves no damaged
// member behind.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "backup/ZipError.h"
#include "backup/ZipFiles.h"
#include "backup/ZipFolder.h"
#include "backup/ZipReader.h"
#include "backup/ZipStreams.h"
#include "backup/ZipWriter.h"
#include "base/AsciiText.h"
#include "support/TestSupport.h"
#include "win/Handle.h"
#include "win/WideText.h"

using namespace quelmar;
using namespace quelmar::test;
using ::testing::HasSubstr;

namespace {

// A file that cannot be opened comes back as the text "<missing>" rather than an empty string, so
// a comparison of maps can tell it from the empty hkdd.reg.
std::string ReadBytes(const std::string& path) {
    UniqueHandle h(CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!h) return "<missing>";
    std::string data;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(h.Get(), buf, sizeof buf, &n, nullptr) && n > 0) data.append(buf, n);
    return data;
}

// Relative path -> contents of every file below `folder`.
std::map<std::string, std::string> Files(const std::string& folder, const std::string& prefix = "") {
    // Keys are joined with backslashes and carry the path walked so far, so a\b\c\noise.bin is
    // reached through three nested calls. Folders get no key of their own, so an empty folder does
    // not show in a comparison.
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAW fd;
    FindHandle find(FindFirstFileW(ToWide(folder + "\\*").c_str(), &fd));
    // A folder that does not exist gives an empty map, which is what a case expecting no extracted
    // files compares with.
    if (!find) return files;
    do {
        const std::string name = FromWide(fd.cFileName);
        // Without this skip the recursion would enter the same folder again through "." and climb
        // out of it through "..".
        if (name == "." || name == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            files.merge(Files(folder + "\\" + name, prefix + name + "\\"));
        else
            files[prefix + name] = ReadBytes(folder + "\\" + name);
    } while (FindNextFileW(find.Get(), &fd));
    return files;
}

// A xorshift generator with a fixed seed: the bytes are the same in each run but hardly compress.
// The seed must not be zero, because the shifts and XORs would then yield zeros for ever.
std::string Noise(size_t size) {
    std::string s(size, '\0');
    uint32_t x = 2463534242u;
    for (char& c : s) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = char(x);
    }
    return s;
}

// The test folder with the kinds of file a registry backup folder holds, and a few others.
void FillSource(const TempFolder& source) {
    // About 3000 nearly equal key lines make a long text that compresses well, the opposite of
    // noise.bin.
    std::string text = "REGEDIT4\r\n";
    for (int i = 0; i < 3000; ++i) text += "\r\n[HKEY_CURRENT_USER\\Software\\Key" + std::to_string(i) + "]\r\n";
    ASSERT_TRUE(WriteFileText(source / "hkcu.reg", text));
    // An empty file is a member of its own and has to come back with no bytes.
    ASSERT_TRUE(WriteFileText(source / "hkdd.reg", ""));
    ASSERT_TRUE(WriteFileText(source / "Übersicht\\日本語\\ファイル.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Ü]\r\n"));
    ASSERT_TRUE(WriteFileText(source / "12345\\1.reg", "REGEDIT4\r\n"));
    ASSERT_TRUE(WriteFileText(source / "12345\\Files.ini", "[Files]\r\n"));
    // At 300000 bytes this is larger than the 65536-byte buffer in ReadBytes, which needs five
    // reads to collect it.
    ASSERT_TRUE(WriteFileText(source / "a\\b\\c\\noise.bin", Noise(300000)));
    ASSERT_TRUE(WriteFileText(source / "hidden.reg", "REGEDIT4\r\n"));
    SetFileAttributesA((source / "hidden.reg").c_str(), FILE_ATTRIBUTE_HIDDEN);
}

// The filter for the second archive: it drops Files.ini and noise.bin, so five of the seven files
// from FillSource remain.
bool EndsWithReg(const std::string& path) { return AsciiEndsWithText(path, ".reg"); }

}  // namespace

TEST(ZipFolder, FolderWithNonAsciiNamesRoundTrips) {
    TempFolder source("zipsrc"), target("zipdst"), archives("zip");
    FillSource(source);
    const std::string archive = archives / "Registry.Backup.created.on.14.12.2023.09.10.49.zip";
    EXPECT_EQ(WriteZipOfFolder(archive, source.Path()), 7u);
    TestZipFile(archive);
    // Neither Backups2 nor Temp exists in the fresh target folder, so extraction has to create
    // both levels.
    ExtractZipToFolder(archive, target / "Backups2\\Temp");
    EXPECT_EQ(Files(target / "Backups2\\Temp"), Files(source.Path()));

    // Only the registry files, under their relative names, as the whole-registry backup takes them.
    EXPECT_EQ(WriteZipOfFolder(archive, source.Path(), EndsWithReg), 5u);
    // Opened after the second write to the same path, so the reader sees the filtered archive. It
    // is declared before the reader, and so is destroyed after it.
    ZipInputFile file(archive);
    ZipReader reader(file, archive);
    std::vector<std::string> names;
    for (const ZipMember& m : reader.Members()) names.push_back(m.Name);
    // Member names use forward slashes, unlike the keys from Files. The order in the archive is
    // left open.
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("hkcu.reg", "hkdd.reg", "Übersicht/日本語/ファイル.reg",
                                                       "12345/1.reg", "hidden.reg"));
    EXPECT_EQ(Files(archives.Path()).size(), 1u) << "no temporary file is left beside the archive";

    // The modification time survives in the two-second steps of the format.
    FILETIME before{}, after{};
    UniqueHandle a(CreateFileW(ToWide(source / "hkcu.reg").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr));
    UniqueHandle b(CreateFileW(ToWide(target / "Backups2\\Temp\\hkcu.reg").c_str(), GENERIC_READ, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(GetFileTime(a.Get(), nullptr, nullptr, &before) && GetFileTime(b.Get(), nullptr, nullptr, &after));
    // FILETIME counts steps of 100 nanoseconds in two 32-bit halves; joining them allows plain
    // subtraction.
    const auto ticks = [](FILETIME t) { return int64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
    // 20,000,000 steps of 100 nanoseconds are two seconds. The absolute value accepts rounding in
    // either direction.
    EXPECT_LE(std::abs(ticks(before) - ticks(after)), 20'000'000);
}

TEST(ZipFolder, FailedWriteLeavesNoArchiveBehind) {
    TempFolder source("zipsrc"), archives("zip");
    FillSource(source);
    const std::string earlier = archives / "earlier.zip";
    ASSERT_TRUE(WriteFileText(earlier, "an earlier archive"));
    const struct {
        const char* what;
        std::string archive, folder;
        std::function<UniqueHandle()> arrange;   // holds what makes the write fail until it is done
        // The path and part of the reason expected in the ZipError. The path is that of the item
        // that failed: a source file or folder in three cases, the archive itself in the last.
        std::string file, reason;
    } cases[] = {
        {"a file that cannot be read", archives / "new.zip", source.Path(),
         [&] {
             // A share mode of 0 makes other attempts to open this file for reading fail for as
             // long as the handle lives.
             return UniqueHandle(CreateFileW(ToWide(source / "12345\\1.reg").c_str(), GENERIC_READ, 0, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
         },
         source / "12345\\1.reg", "could not be opened"},
        {"over an earlier archive", earlier, source.Path(),
         [&] {
             return UniqueHandle(CreateFileW(ToWide(source / "hkcu.reg").c_str(), GENERIC_READ, 0, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
         },
         source / "hkcu.reg", "could not be opened"},
        {"a missing folder", archives / "new.zip", source / "missing", [] { return UniqueHandle(); },
         source / "missing", "could not be listed"},
        {"a folder for the archive that does not exist", archives / "no\\new.zip", source.Path(),
         [] { return UniqueHandle(); }, archives / "no\\new.zip", "could not be created"},
    };
    for (const auto& c : cases) {
        // Lives until the end of the loop body, so the file stays locked during the write and is
        // free again before the next case.
        const UniqueHandle held = c.arrange();
        try {
            WriteZipOfFolder(c.archive, c.folder);
            ADD_FAILURE() << c.what;
        } catch (const ZipError& e) {
            EXPECT_EQ(e.File(), c.file) << c.what;
            EXPECT_THAT(e.Reason(), HasSubstr(c.reason)) << c.what;
        }
        // One comparison covers a half-written new.zip, a stray temporary file and a change to
        // earlier.zip.
        EXPECT_EQ(Files(archives.Path()), (std::map<std::string, std::string>{{"earlier.zip", "an earlier archive"}}))
            << c.what;
    }
}

TEST(ZipFolder, ExtractionRefusesDamageAndLeavesNoDamagedMember) {
    TempFolder work("zipx");
    // Two members; the second one's CRC is wrong in both headers, or its name climbs out.
    MemorySink bytes;
    ZipWriter writer(bytes, "x.zip");
    for (const char* name : {"first.reg", "zzzzz.reg"}) {
        MemoryByteSource content({reinterpret_cast<const uint8_t*>("contents"), 8});
        writer.AddFile(name, content);
    }
    writer.Finish();
    // Each case damages its own copy of these bytes, so the damage does not add up.
    const std::string good = bytes.Bytes();
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
        // With the wrong CRC, first.reg has already been extracted and stays; with the climbing
        // name, not even that member may be written.
        std::map<std::string, std::string> left;
        const char* reason;
    } cases[] = {
        {"wrong CRC",
         [](std::string& b) {
             // The name occurs in the local header and again in the central directory; stepping on
             // by its 9 characters finds both.
             for (size_t at = 0; (at = b.find("zzzzz.reg", at)) != std::string::npos; at += 9) {
                 // The name starts 30 bytes into a local header and 46 into a central one, with
                 // the CRC at offsets 14 and 16. The signature tells which header this is.
                 const size_t crc = b.compare(at - 30, 4, "PK\x03\x04") == 0 ? at - 30 + 14 : at - 46 + 16;
                 // Flipping one bit in both copies keeps the headers in agreement, so the mismatch
                 // shows only against the data.
                 b[crc] ^= 1;
             }
         },
         {{"first.reg", "contents"}}, "CRC-32 does not match"},
        {"zip-slip",
         [](std::string& b) {
             // Three characters replace three: "zzzzz.reg" becomes "../zz.reg", still 9 long, so
             // the stored lengths and offsets stay valid.
             for (size_t at = 0; (at = b.find("zzzzz.reg", at)) != std::string::npos; at += 9) b.replace(at, 3, "../");
         },
         {}, "the name has a \"..\" component"},
    };
    for (const auto& c : cases) {
        std::string damaged = good;
        c.damage(damaged);
        const std::string archive = work / "damaged.zip";
        ASSERT_TRUE(WriteFileText(archive, damaged));
        try {
            ExtractZipToFolder(archive, work / "out");
            ADD_FAILURE() << c.what;
        } catch (const ZipError& e) {
            EXPECT_EQ(e.File(), archive) << c.what;
            EXPECT_THAT(e.Reason(), HasSubstr(c.reason)) << c.what;
        }
        EXPECT_EQ(Files(work / "out"), c.left) << c.what;
        // The place "../zz.reg" would reach from the out folder.
        EXPECT_FALSE(FileExists(work / "zz.reg")) << c.what;
        // Otherwise first.reg from the CRC case would be counted in the next one.
        DeleteTestFolder(work / "out");
    }
}

TEST(ZipFolder, AFileThatIsNoArchiveIsNamedInTheError) {
    TempFolder work("zipn");
    const std::string path = work / "hklm.reg";
    ASSERT_TRUE(WriteFileText(path, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quelmar]\r\n\"a\"=\"b\"\r\n"));
    try {
        ExtractZipToFolder(path, work / "out");
        ADD_FAILURE();
    } catch (const ZipError& e) {
        // Compares the whole message, which fixes its form as path, colon, reason.
        EXPECT_EQ(std::string(e.what()), path + ": is not a ZIP archive (no end of central directory record)");
    }
    // The archive has to be rejected before the target folder is created.
    EXPECT_FALSE(FolderExists(work / "out"));
}
