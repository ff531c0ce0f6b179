// Version resources read from real files, and the test for the system's own files.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/AsciiText.h"
#include "system/VersionInfo.h"
#include "system/VersionResource.h"
#include "support/ImageBuilder.h"
#include "support/TestSupport.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// Checks VersionInfo against two kinds of expected value: fixed strings carried by the test
// libraries, and the answers Windows itself gives for the images in system32. For the second kind
// SystemImages lists the files, FileBlock loads a raw version block and SystemLookup queries it;
// the object under test contributes just the translation used in the query path. The remaining
// tests select translations by index, feed in files that have nothing to load, and change the file
// name of a live object. The constant ends in a backslash because file names are appended to it
// directly.
const std::string kSystem = "C:\\windows\\system32\\";

std::vector<std::string> SystemImages() {
    std::vector<std::string> files;
    for (const char* pattern : {"*.dll", "*.exe"}) {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((kSystem + pattern).c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) continue;
        // FindFirstFileA has already delivered the first match, so the body runs before
        // FindNextFileA is asked for another. cFileName is a bare name, hence the folder in front.
        do files.push_back(kSystem + fd.cFileName);
        while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    return files;
}

// The string the system's own lookup gives, "" when it finds none.
std::string SystemLookup(const std::vector<uint8_t>& block, const std::string& path) {
    // VerQueryValueA hands back a pointer into the block it was given, so the text is copied into
    // a string before this local block goes away.
    std::vector<uint8_t> copy = block;
    char* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(copy.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) || !text) return {};
    return std::string(text);
}

// An empty result stands both for a file without a version resource and for a failed read; the
// caller skips the file in either case.
std::vector<uint8_t> FileBlock(const std::string& path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    std::vector<uint8_t> block(size);
    if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, block.data())) block.clear();
    return block;
}

}  // namespace

TEST(VersionInfo, WinesLibrariesAreMicrosoftFiles) {
    for (const char* name : {"kernel32.dll", "user32.dll", "msvcrt.dll", "ntdll.dll", "shell32.dll"}) {
        EXPECT_TRUE(IsMicrosoftFile(kSystem + name)) << name;
        EXPECT_EQ(VersionInfo(kSystem + name).GetString(1), "Microsoft Corporation") << name;
    }
}

TEST(VersionInfo, LookupsAgreeWithTheSystemsOwn) {
    size_t compared = 0;
    for (const std::string& file : SystemImages()) {
        const std::vector<uint8_t> block = FileBlock(file);
        if (block.empty()) continue;
        const VersionInfo info(file);
        // Reaching this point means Windows could load a block for the file, so VersionInfo has to
        // load it as well.
        ASSERT_TRUE(info.Loaded()) << file;
        const std::string translation = info.TranslationText();
        for (const char* name : kVersionStringNames) {
            const std::string path = "\\StringFileInfo\\" + translation + "\\" + name;
            // Without a translation there is no table to name in the path, so the expected value
            // is "" and the system is not asked.
            EXPECT_EQ(info.GetValue(name), translation.empty() ? "" : SystemLookup(block, path)) << file << " " << name;
        }
        ++compared;
    }
    // Skipped files count for nothing, so without this floor an empty listing or unreadable blocks
    // would let the test pass with no comparison made.
    EXPECT_GT(compared, 100u);
}

TEST(VersionInfo, AcmeLibraryIsNotMicrosofts) {
    const std::string path = ProgramFolder() + "acmecore.dll";
    VersionInfo info(path);
    EXPECT_TRUE(info.Loaded());
    EXPECT_EQ(info.TranslationIndex(), 0);
    EXPECT_EQ(info.TranslationText(), "040904B0");
    EXPECT_EQ(info.GetString(1), "Acme");
    // The name is given in lower case, so lookup must ignore case. The bytes C3 A4 are the UTF-8
    // form of one accented letter.
    EXPECT_EQ(info.GetValue("filedescription"), "Acme K\xC3\xA4rnbibliothek");
    EXPECT_EQ(info.GetString(12), "");
    // This library has no second translation. Selecting one leaves index -1, and the strings
    // readable a moment ago come back empty.
    info.SetTranslationIndex(1);
    EXPECT_EQ(info.TranslationIndex(), -1);
    EXPECT_EQ(info.TranslationText(), "");
    EXPECT_EQ(info.GetString(1), "");
    EXPECT_FALSE(IsMicrosoftFile(path));
}

TEST(VersionInfo, OnlyTheFirstTranslationCounts) {
    // LegalCopyright "... microsoft corporation" in lower case, CompanyName empty.
    EXPECT_TRUE(IsMicrosoftFile(ProgramFolder() + "msnote.dll"));
    // "Microsoft Corporation" only under the second translation.
    const std::string other = ProgramFolder() + "othertable.dll";
    EXPECT_FALSE(IsMicrosoftFile(other));
    VersionInfo info(other);
    EXPECT_EQ(info.TranslationText(), "040704E4");
    // The text is present and readable under index 1, which shows that the refusal above comes
    // from the choice of translation and not from a missing string.
    info.SetTranslationIndex(1);
    EXPECT_EQ(info.GetString(1), "Microsoft Corporation");
}

TEST(VersionInfo, FilesWithoutVersionStringsAreNotMicrosofts) {
    TempFolder folder("fvi");
    ASSERT_TRUE(WriteFileText(folder / "plain.dll", [] {
        const Bytes b = PEImageImporting({Imports("kernel32.dll")}, true);
        return std::string(b.begin(), b.end());
    }()));
    // The words stand in the file's plain contents, outside a version resource, and must not
    // count.
    ASSERT_TRUE(WriteFileText(folder / "note.txt", "Microsoft Corporation"));
    for (const std::string& path : {ProgramFolder() + "acmebase.dll", folder / "plain.dll", folder / "note.txt",
                                    folder / "missing.dll", folder.Path()}) {
        const VersionInfo info(path);
        EXPECT_FALSE(info.Loaded()) << path;
        EXPECT_EQ(info.TranslationIndex(), -1) << path;
        EXPECT_EQ(info.GetString(1), "") << path;
        EXPECT_FALSE(IsMicrosoftFile(path)) << path;
    }
}

TEST(VersionInfo, EmptyFileNameDescribesTheRunningProgram) {
    char own[MAX_PATH];
    GetModuleFileNameA(nullptr, own, MAX_PATH);
    VersionInfo info;
    EXPECT_EQ(info.FileName(), own);
    info.SetFileName(ProgramFolder() + "acmecore.dll");
    EXPECT_EQ(info.GetString(1), "Acme");
    // Clearing the name returns to the running program and must also replace the strings loaded
    // from acmecore.dll, which the next two checks confirm.
    info.SetFileName("");
    EXPECT_EQ(info.FileName(), own);
    EXPECT_EQ(info.GetString(1), "Sorvane");   // test programs carry the program's own resources
}
