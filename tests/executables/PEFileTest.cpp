// The import reader on real files: images built by the toolchain, Wine's own libraries, images
// written byte by byte, and files that are no images at all.
#include <windows.h>

#include <gtest/gtest.h>

#include "discovery/PEFile.h"
#include "support/ImageBuilder.h"
#include "support/TestSupport.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// Copying into a vector lets the tests compare order and duplicates as well as membership.
std::vector<std::string> Modules(const PEInfo& info) { return {info.ImportModules.begin(), info.ImportModules.end()}; }

// The string is built from a range, so zero bytes inside an image are kept; building it from a
// plain char pointer would stop at the first one.
bool WriteBytes(const std::string& path, const Bytes& bytes) {
    return WriteFileText(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

TEST(PERead, BuiltImagesListTheirModulesOnce) {
    // Modules are expected in import order, each once, in the spelling met first: KERNEL32.dll
    // stays as written when kernel32.dll follows.
    const struct { const char* file; std::vector<std::string> modules; } cases[] = {
        // user32.dll comes after xuser32.dll, whose name holds it: a module of its own all the same.
        {"imports_xuser32.exe", {"KERNEL32.dll", "msvcrt.dll", "xuser32.dll", "user32.dll"}},
        // The second descriptor names kernel32.dll again, in other letter case.
        {"kernel32_twice.exe", {"KERNEL32.dll", "msvcrt.dll", "USER32.dll"}},
        {"acmeapp.exe", {"KERNEL32.dll", "msvcrt.dll", "USER32.dll", "acmecore.dll"}},
        {"acmecore.dll", {"KERNEL32.dll", "msvcrt.dll", "acmebase.dll"}},
    };
    for (const auto& c : cases) {
        const PEInfo info = ReadPEInfo(ProgramFolder() + c.file);
        EXPECT_TRUE(info.IsPE && info.IsExecutable && info.Is64) << c.file;
        EXPECT_EQ(Modules(info), c.modules) << c.file;
        EXPECT_EQ(info.ImagePath, ProgramFolder() + c.file);
    }
}

TEST(PERead, WinesOwnLibrariesAre64BitImagesWithImports) {
    for (const char* name : {"kernel32.dll", "user32.dll", "shell32.dll", "notepad.exe"}) {
        // This needs a 64-bit test program: in a 32-bit process system32 is redirected to the
        // 32-bit libraries, and the Is64 check would fail.
        const PEInfo info = ReadPEInfo(std::string("C:\\windows\\system32\\") + name);
        EXPECT_TRUE(info.IsExecutable && info.Is64) << name;
        EXPECT_GT(info.ImportModules.Count(), 0u) << name;
    }
}

TEST(PERead, HandMadeImagesReadFromDisk) {
    TempFolder folder("pe");
    // The import data is built for 0x1000 while 0x9000 is passed as the address, so the image is
    // expected to count as executable with an empty module list.
    const Bytes outside = PEImage(false, 0x9000, {{0x1000, 0, 0x400, ImportData({Imports("k.dll")}, 0x1000, false)}});
    // The third import repeats the first in capitals, so only two modules are expected.
    const Bytes pe32 = PEImageImporting({Imports("kernel32.dll"), Imports("user32.dll"), Imports("KERNEL32.dll")});
    // The header offset stored at byte 60 is 0x40, or 64, which lies inside the 96 bytes. The
    // reader therefore gets there and finds 0x90 filler instead of a signature.
    Bytes dosProgram(0x60, 0x90);
    dosProgram[0] = 'M';
    dosProgram[1] = 'Z';
    Put32(dosProgram, 60, 0x40);
    // The short image is cut at 63 bytes, one less than the 64-byte DOS header, so the last byte
    // of the offset field at 60 to 63 is missing. The text file begins with MZ by chance of its
    // wording, which must not be enough.
    const struct { const char* name; Bytes bytes; bool executable; std::vector<std::string> modules; } cases[] = {
        {"pe32.exe", pe32, true, {"kernel32.dll", "user32.dll"}},
        {"short.exe", Bytes(pe32.begin(), pe32.begin() + 63), false, {}},
        {"dos.com", dosProgram, false, {}},
        {"outside.exe", outside, true, {}},
        {"ne.exe", NEImage({"KERNEL", "USER", "acmecore"}), true, {"KERNEL", "USER", "acmecore"}},
        {"text.txt", Bytes{'M', 'Z', ' ', 'i', 's', ' ', 'a', ' ', 'w', 'o', 'r', 'd'}, false, {}},
        {"empty.dll", {}, false, {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(folder / c.name, c.bytes));
        const PEInfo info = ReadPEInfo(folder / c.name);
        EXPECT_EQ(info.IsExecutable, c.executable) << c.name;
        EXPECT_EQ(Modules(info), c.modules) << c.name;
    }
}

TEST(PERead, UnreadableFilesAreNotExecutable) {
    TempFolder folder("pe");
    const std::string locked = folder / "locked.exe";
    // A valid image, so only the lock can explain an empty result.
    ASSERT_TRUE(WriteBytes(locked, PEImageImporting({Imports("kernel32.dll")})));
    // Opened for writing without sharing: the reader cannot open it.
    UniqueHandle writer(CreateFileA(locked.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // The handle has to stay open through the loop. Declared after folder, it is closed before the
    // folder object is destroyed.
    ASSERT_TRUE(writer);
    // Four ways to fail: a locked file, a missing one, a directory and an empty path. Each must
    // give an empty result and not an exception.
    for (const std::string& path : {locked, folder / "missing.exe", folder.Path(), std::string()}) {
        const PEInfo info = ReadPEInfo(path);
        EXPECT_FALSE(info.IsExecutable) << path;
        EXPECT_EQ(info.ImportModules.Count(), 0u) << path;
    }
}
