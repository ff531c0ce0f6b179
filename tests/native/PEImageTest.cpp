#include <gtest/gtest.h>

#include "base/ByteReader.h"
#include "discovery/PEImage.h"
#include "support/ImageBuilder.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

PEInfo Read(const Bytes& image) {
    MemoryByteSource source(image);
    return PEInfo(source, "image");
}

std::vector<std::string> Modules(const PEInfo& info) { return {info.ImportModules.begin(), info.ImportModules.end()}; }

}  // namespace

TEST(ByteReader, NeverReadsOutsideTheBytes) {
    const Bytes bytes = {1, 2, 3, 4, 5, 0, 7};
    MemoryByteSource source(bytes);
    ByteReader r(source);
    EXPECT_EQ(r.U32(0), 0x04030201u);
    EXPECT_EQ(r.U32(3), 0x07000504u);
    EXPECT_FALSE(r.U32(4));                            // one byte short
    EXPECT_FALSE(r.U16(UINT64_MAX));                   // the range would wrap around
    EXPECT_FALSE(r.U8(7));
    EXPECT_TRUE(r.Contains(7, 0));
    EXPECT_FALSE(r.Contains(UINT64_MAX - 1, 4));
    EXPECT_EQ(r.ZeroTerminated(3, 255), std::string("\x04\x05", 2));
    EXPECT_EQ(r.ZeroTerminated(6, 255), "\x07");      // cut at the end, no terminator needed
    EXPECT_EQ(r.Bytes(5, 10), std::string("\0\x07", 2));
    const auto block = r.Block<4>(5);                  // past the end reads as zeros
    EXPECT_EQ(block, (std::array<uint8_t, 4>{0, 7, 0, 0}));
    EXPECT_FALSE(LoadU64(std::span<const uint8_t>(bytes), 0));
}

TEST(ModuleNameList, TextJoinsWithLineFeedThenCarriageReturn) {
    ModuleNameList list;
    EXPECT_EQ(list.Text(), "");
    list.Add("a");
    EXPECT_EQ(list.Text(), "a");
    list.Add("b");
    EXPECT_EQ(list.Text(), "a\n\rb");
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

TEST(ModuleNameList, RefusesEntriesBeyondItsCapacity) {
    ModuleNameList list;
    for (size_t i = 0; i < ModuleNameList::kCapacity; ++i) ASSERT_TRUE(list.Add("m"));
    EXPECT_FALSE(list.Add("one too many"));
    EXPECT_EQ(list.Count(), ModuleNameList::kCapacity);
}

TEST(PEInfo, ListsEachModuleOnceInDescriptorOrder) {
    const struct {
        const char* what;
        std::vector<ImportEntry> imports;
        std::vector<std::string> listed;
    } cases[] = {
        {"second descriptor for the same module",
         {Imports("kernel32.dll"), Imports("user32.dll"), Imports("KERNEL32.dll")},
         {"kernel32.dll", "user32.dll"}},
        {"a name inside an earlier, longer one is its own module",
         {Imports("xuser32.dll"), Imports("user32.dll")},
         {"xuser32.dll", "user32.dll"}},
        {"the longer name after the shorter one is kept",
         {Imports("user32.dll"), Imports("xuser32.dll")},
         {"user32.dll", "xuser32.dll"}},
        {"an empty thunk list imports nothing",
         {Imports("empty.dll", {}), Imports("gdi32.dll")},
         {"gdi32.dll"}},
        {"imports by ordinal only",
         {ImportEntry{"ws2_32.dll", {}, {3, 115}, false}},
         {"ws2_32.dll"}},
        {"no lookup list: the address list is read",
         {ImportEntry{"old.dll", {"F"}, {}, true}},
         {"old.dll"}},
        {"an empty module name is never listed",
         {Imports(""), Imports("a.dll")},
         {"a.dll"}},
    };
    for (bool pe64 : {false, true}) {
        for (const auto& c : cases) {
            const PEInfo info = Read(PEImageImporting(c.imports, pe64));
            EXPECT_TRUE(info.IsPE && info.IsExecutable) << c.what;
            EXPECT_EQ(info.Is64, pe64) << c.what;
            EXPECT_EQ(Modules(info), c.listed) << c.what << (pe64 ? " (PE32+)" : " (PE32)");
        }
    }
}

TEST(PEInfo, ReadsThunkEntriesInTheImagesOwnWidth) {
    // A PE32+ entry with only the ordinal flag set: zero in its low 32 bits, yet an import.
    const PEInfo info = Read(PEImageImporting({ImportEntry{"ord.dll", {}, {0}, false}}, true));
    EXPECT_EQ(Modules(info), std::vector<std::string>{"ord.dll"});
}

TEST(PEInfo, ImportDirectoryOutsideEverySectionListsNothing) {
    const Bytes data = ImportData({Imports("kernel32.dll")}, 0x1000, false);
    for (uint32_t rva : {0u, 0x0FFFu, 0x1000u + uint32_t(data.size()) + 1, 0xFFFFFFFFu}) {
        const PEInfo info = Read(PEImage(false, rva, {{0x1000, 0, 0x400, data}}));
        EXPECT_TRUE(info.IsExecutable) << rva;
        EXPECT_EQ(info.ImportModules.Count(), 0u) << rva;
    }
}

TEST(PEInfo, SectionRangeIncludesItsUpperBoundOnlyWhenNoSectionStartsThere) {
    // The import section follows an uninitialised section (no file data) whose range ends where
    // the import directory begins, as linkers lay out .bss and .idata: the import section holds it.
    const Bytes data = ImportData({Imports("kernel32.dll")}, 0x35000, true);
    const Bytes afterBss = PEImage(true, 0x35000, {{0x5000, 0x30000, 0, {}}, {0x35000, 0, 0x400, data}});
    EXPECT_EQ(Modules(Read(afterBss)), std::vector<std::string>{"kernel32.dll"});
    // When no section starts there, the one ending there holds it (the upper bound is included).
    Bytes atEnd = PEImage(false, 0x1100, {{0x1000, 0x100, 0x400, Bytes(0x100, 0xCC)}});
    const Bytes tail = ImportData({Imports("tail.dll")}, 0x1100, false);
    atEnd.resize(0x500);
    atEnd.insert(atEnd.end(), tail.begin(), tail.end());
    EXPECT_EQ(Modules(Read(atEnd)), std::vector<std::string>{"tail.dll"});
}

TEST(PEInfo, FilesThatAreNoImagesAreNotExecutable) {
    Bytes dosProgram(200, 0);
    dosProgram[0] = 'M';
    dosProgram[1] = 'Z';
    Put32(dosProgram, 60, 0x40);
    PutText(dosProgram, 0x40, "\xB4\x09\xCD\x21");   // code where a new header would be
    Bytes farHeader = PEImageImporting({Imports("k.dll")});
    Put32(farHeader, 60, 0xFFFFFFF0);
    Bytes shortFile = PEImageImporting({Imports("k.dll")});
    shortFile.resize(63);
    const struct { const char* what; Bytes bytes; } cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\r', '\n'}},
        {"shorter than 64 bytes", shortFile},
        {"DOS program", dosProgram},
        {"header offset beyond the end", farHeader},
        {"only MZ", Bytes{'M', 'Z'}},
    };
    for (const auto& c : cases) {
        const PEInfo info = Read(c.bytes);
        EXPECT_FALSE(info.IsExecutable) << c.what;
        EXPECT_FALSE(info.IsPE) << c.what;
        EXPECT_EQ(info.ImportModules.Count(), 0u) << c.what;
    }
}

TEST(PEInfo, NEImageListsItsModuleReferences) {
    const PEInfo info = Read(NEImage({"KERNEL", "GDI", "USER", "KERNEL", "KEYBOARD"}));
    EXPECT_TRUE(info.IsExecutable);
    EXPECT_FALSE(info.IsPE);
    EXPECT_EQ(Modules(info), (std::vector<std::string>{"KERNEL", "GDI", "USER", "KEYBOARD"}));
}

TEST(PEInfo, TruncatedImagesEndWithWhatWasRead) {
    const std::vector<ImportEntry> imports = {Imports("kernel32.dll", {"A", "B"}), Imports("user32.dll"),
                                              Imports("acme.dll")};
    for (bool pe64 : {false, true}) {
        const Bytes full = PEImageImporting(imports, pe64);
        const std::vector<std::string> all = Modules(Read(full));
        ASSERT_EQ(all.size(), 3u);
        for (size_t n = 0; n <= full.size(); ++n) {
            const std::vector<std::string> some = Modules(Read(Bytes(full.begin(), full.begin() + ptrdiff_t(n))));
            ASSERT_LE(some.size(), all.size()) << n;
            // Each name is the full name or, where the file ends inside it, its beginning.
            for (size_t i = 0; i < some.size(); ++i) EXPECT_EQ(all[i].rfind(some[i], 0), 0u) << n;
        }
    }
    // An NE header cut short reads its missing fields as zeros; whatever they point at, the
    // reading ends.
    const Bytes ne = NEImage({"KERNEL", "USER", "ACME"});
    for (size_t n = 0; n <= ne.size(); ++n) EXPECT_LE(Read(Bytes(ne.begin(), ne.begin() + ptrdiff_t(n))).ImportModules.Count(), 3u);
}

TEST(PEInfo, HostileDescriptorCountsAreCapped) {
    std::vector<ImportEntry> imports;
    for (int i = 0; i < 5000; ++i) imports.push_back(Imports("m" + std::to_string(i) + ".dll"));
    const PEInfo info = Read(PEImageImporting(imports, true));
    EXPECT_EQ(info.ImportModules.Count(), PEInfo::kMaxModuleNamesRead);
}

TEST(PEInfo, CyclicAndOverlappingPointersEnd) {
    // Every RVA of every descriptor points into the descriptors themselves: names and thunk
    // lists overlap the table, and the walk still moves on and ends at the end of the file.
    Bytes section(400, 0);
    for (size_t at = 0; at < section.size(); at += 4) Put32(section, at, 0x1001 + uint32_t(at % 20));
    const PEInfo info = Read(PEImage(false, 0x1000, {{0x1000, 0, 0x400, section}}));
    EXPECT_TRUE(info.IsExecutable);
    EXPECT_GE(info.ImportModules.Count(), 1u);
}
