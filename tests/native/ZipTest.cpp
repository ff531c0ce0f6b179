// The ZIP writer and reader on archives in memory: round trips of the kinds of member the
// backups hold, the member-name rules, the archives the reader must refuse, and what the writer
// refuses to write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "backup/ZipError.h"
#include "backup/ZipNames.h"
#include "backup/ZipReader.h"
#include "backup/ZipRecords.h"
#include "backup/ZipStreams.h"
#include "backup/ZipWriter.h"
#include "base/ByteReader.h"

using namespace quelmar;
using ::testing::HasSubstr;

namespace {

// Owns its bytes, so a test can pass a temporary or go on changing its own string while the reader
// uses this source.
class StringSource final : public ByteSource {
public:
    explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
    uint64_t Size() const override { return bytes_.size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
        // Built anew for each call on the owned bytes, so reads follow the rules of
        // MemoryByteSource, including those at the end of the data.
        return MemoryByteSource({reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size()})
            .ReadAt(offset, buffer, count);
    }

private:
    std::string bytes_;
};

// Registry-export-like text made on demand, byte by byte from its offset, so a large member is
// never held whole: the source for the writer and the reference for what the reader gives back.
char TextAt(uint64_t i) {
    // The line is 48 characters long and rows follow each other without a break between them.
    static const std::string line = "\"DisplayName\"=\"Program 00000\"\r\n\"Size\"=dword:0000";
    const uint64_t row = i / line.size();
    char c = line[i % line.size()];
    // Each 0 becomes a digit that depends on the offset alone, so the writer's source and the
    // check agree without sharing state. Row 0 starts its number at offset 23 and reads "Program
    // 34567"; row 1 starts at 71 and reads "Program 89012".
    if (c == '0') c = char('0' + (row * 7 + i) % 10);
    return c;
}

// Acts as a file of any size without storing it. largestRead shows both how big the writer's
// chunks are and, when it stays 0, that nothing was read.
class GeneratedText final : public ByteSource {
public:
    explicit GeneratedText(uint64_t size) : size_(size) {}
    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
        // Records the count asked for, not the count delivered, so an oversized request shows even
        // at the end of the data.
        largestRead = std::max(largestRead, count);
        // The offset is tested first because size_ - offset is unsigned and would wrap to a huge
        // number past the end.
        const size_t n = offset >= size_ ? 0 : size_t(std::min<uint64_t>(count, size_ - offset));
        for (size_t i = 0; i < n; ++i) static_cast<char*>(buffer)[i] = TextAt(offset + i);
        return n;
    }
    size_t largestRead = 0;

private:
    uint64_t size_;
};

// Compares what it is given with the generated text as it arrives.
class GeneratedTextCheck final : public ByteSink {
public:
    void Write(const void* data, size_t size) override {
        largestWrite = std::max(largestWrite, size);
        for (size_t i = 0; i < size; ++i)
            if (static_cast<const char*>(data)[i] != TextAt(written + i)) ++mismatches;
        // Advanced only after the loop, which needs the offset at which this piece starts.
        written += size;
    }
    uint64_t written = 0;
    uint64_t mismatches = 0;
    size_t largestWrite = 0;
};

// The fixed seed gives the same bytes in every run, so the sizes and methods that the tests expect
// do not vary.
std::string RandomBytes(size_t size) {
    std::mt19937 random(12);
    std::string s(size, '\0');
    for (char& c : s) c = char(random());
    return s;
}

std::string Extracted(ZipReader& reader, const ZipMember& member) {
    MemorySink sink;
    reader.Extract(member, sink);
    return sink.Bytes();
}

// Each source lives for one pass of the loop, so AddFile must be done reading when it returns. The
// bytes form a complete archive only after Finish.
std::string Archive(const std::vector<std::pair<std::string, std::string>>& files) {
    MemorySink out;
    ZipWriter writer(out, "test.zip");
    for (const auto& [name, content] : files) {
        StringSource source(content);
        writer.AddFile(name, source);
    }
    writer.Finish();
    return out.Bytes();
}

// Opens and tests `bytes`; returns the error's text, or "" when the archive passed.
std::string Refusal(const std::string& bytes) {
    // Both the constructor and Test may refuse the archive, so both stand inside the try block. An
    // exception of another type is not caught and fails the calling test.
    try {
        StringSource source(bytes);
        ZipReader reader(source, "hostile.zip");
        reader.Test();
        return {};
    } catch (const ZipError& e) {
        EXPECT_EQ(e.File(), "hostile.zip");
        return e.what();
    }
}

void Put16(std::string& b, size_t at, uint16_t v) {
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}
void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}
// Goes from the highest byte down, so 78 56 34 12 gives 0x12345678. The cast to uint8_t keeps
// bytes from 0x80 up from being sign-extended where char is signed.
uint32_t Get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + i]);
    return v;
}

// Offsets in a one-member archive: its local header at 0, its central header where the end
// record says, and the fields both share (local offset, central offset).
struct Field {
    size_t local, central;
};
// Each central offset is 2 more than the local one, because the central header has the two-byte
// "made by" field right after its signature.
constexpr Field kFlags{6, 8}, kMethod{8, 10}, kCrc{14, 16}, kCompressed{18, 20}, kUncompressed{22, 24};
// The end record is taken to be the last 22 bytes, which holds only for an archive without a
// comment; its field at 16 is the directory's offset. A caller that inserts bytes before the
// directory must correct that field first.
size_t CentralAt(const std::string& b) { return Get32(b, b.size() - 22 + 16); }
// Changes both copies alike, so the reader does not stop at a difference between the two headers
// and gets as far as the check under test.
void PutBoth32(std::string& b, Field f, uint32_t v) {
    Put32(b, f.local, v);
    Put32(b, CentralAt(b) + f.central, v);
}
void PutBoth16(std::string& b, Field f, uint16_t v) {
    Put16(b, f.local, v);
    Put16(b, CentralAt(b) + f.central, v);
}

// A one-member archive with `name` written over a harmless name of the same length.
std::string WithName(const std::string& name) {
    // The writer refuses such names itself, so they are patched in afterwards; equal length keeps
    // all offsets and sizes valid. The name needs at least two bytes, since a single "a" would
    // also match inside "data" and spoil its CRC.
    std::string b = Archive({{std::string(name.size(), 'a'), "data"}});
    // The loop reaches both the local and the central copy. Moving on by the name's length keeps
    // it from searching the text it has just written.
    for (size_t at = 0; (at = b.find(std::string(name.size(), 'a'), at)) != std::string::npos; at += name.size())
        b.replace(at, name.size(), name);
    return b;
}

}  // namespace

TEST(ZipArchive, RoundTripOfEveryKindOfMember) {
    const std::string incompressible = RandomBytes(600 * 1024);   // more than one chunk
    std::string text = "REGEDIT4\r\n";
    // Twenty nearly equal keys give deflate enough repetition to make the member smaller than its
    // content.
    for (int i = 0; i < 20; ++i) text += "\r\n[HKEY_CURRENT_USER\\Software\\" + std::to_string(i) + "]\r\n\"a\"=\"b\"\r\n";
    const struct {
        std::string name, content;
        uint16_t method;
    } files[] = {
        {"empty.reg", "", kZipStored},
        {"one.bin", "x", kZipStored},                       // deflate would only make it larger
        {"noise.bin", incompressible, kZipStored},
        {"hkcu.reg", text, kZipDeflated},
        {"Programme/Übersicht/日本語 ファイル.reg", text + "ü", kZipDeflated},
        {"a/b/c/d/e/deep.reg", text, kZipDeflated},
    };
    MemorySink out;
    ZipWriter writer(out, "round.zip");
    const DosDateTime modified = MakeDosDateTime(2023, 12, 14, 9, 10, 49);
    for (const auto& f : files) {
        StringSource source(f.content);
        writer.AddFile(f.name, source, modified);
    }
    writer.AddFolder("empty folder");
    writer.Finish();

    StringSource archive(out.Bytes());
    ZipReader reader(archive, "round.zip");
    reader.Test();
    const auto& members = reader.Members();
    // An assertion, since the loop below indexes members by position; the extra one is the folder.
    ASSERT_EQ(members.size(), std::size(files) + 1);
    for (size_t i = 0; i < std::size(files); ++i) {
        const ZipMember& m = members[i];
        EXPECT_EQ(m.Name, files[i].name);
        EXPECT_FALSE(m.IsFolder);
        EXPECT_EQ(m.Method, files[i].method) << m.Name;
        // The year is counted from 1980, so 2023 is stored as 43.
        EXPECT_EQ(m.Modified.Date, (43 << 9) | (12 << 5) | 14);
        // Seconds are stored in steps of two, so 49 comes back as 24.
        EXPECT_EQ(m.Modified.Time, (9 << 11) | (10 << 5) | 24);
        // The UTF-8 flag is expected only on the name with letters outside ASCII; plain names must
        // do without it.
        EXPECT_EQ(bool(m.Flags & kZipFlagUtf8), m.Name.find("Ü") != std::string::npos) << m.Name;
        EXPECT_EQ(Extracted(reader, m), files[i].content) << m.Name;
    }
    // The writer adds the closing slash, which is what marks a member as a folder in the archive.
    EXPECT_EQ(members.back().Name, "empty folder/");
    EXPECT_TRUE(members.back().IsFolder);
    // Members keep the order in which they were added, so 3 is hkcu.reg and 2 is noise.bin.
    EXPECT_LT(members[3].CompressedSize, members[3].UncompressedSize);
    EXPECT_EQ(members[2].CompressedSize, incompressible.size());
}

TEST(ZipArchive, LargeMemberIsStreamedThroughInChunks) {
    // The extra 17 bytes keep the size from being a multiple of the chunk size, so a short last
    // chunk is covered too.
    const uint64_t size = 10 * 1024 * 1024 + 17;
    GeneratedText text(size);
    MemorySink out;
    ZipWriter writer(out, "large.zip");
    writer.AddFile("hklm.reg", text);
    writer.Finish();
    EXPECT_LE(text.largestRead, 1u << 20);
    EXPECT_LT(out.Bytes().size(), size / 10);

    StringSource archive(out.Bytes());
    ZipReader reader(archive, "large.zip");
    GeneratedTextCheck check;
    reader.Extract(reader.Members().at(0), check);
    // Needed beside the mismatch count, since output that stops early would have no mismatches.
    EXPECT_EQ(check.written, size);
    EXPECT_EQ(check.mismatches, 0u);
    EXPECT_LE(check.largestWrite, 1u << 20);
}

TEST(ZipNames, WhatCanBeExtractedBelowAFolder) {
    // Several names only look forbidden: COM10, CONFIG.SYS and con-1.txt are no devices, and a..b
    // has no ".." component. A device counts in any case, in any component, and with an extension
    // or blanks after it.
    const struct {
        const char* name;
        const char* problem;   // part of the reason, "" when the name is safe
    } cases[] = {
        {"hklm.reg", ""},
        {"1234/1.reg", ""},
        {"folder/", ""},
        {"Übersicht/日本語.reg", ""},
        {"CONFIG.SYS", ""},
        {"COM10", ""},
        {"con-1.txt", ""},
        {".hidden", ""},
        {"a..b", ""},
        {"../x", "\"..\""},
        {"a/../../x", "\"..\""},
        {"..\\x", "\"..\""},
        {"..", "\"..\""},
        {"./x", "\".\""},
        {"/x", "absolute"},
        {"\\x", "absolute"},
        {"C:\\x", "drive letter"},
        {"c:x", "drive letter"},
        {"\\\\server\\x", "network share"},
        {"//server/x", "network share"},
        {"CON", "device (CON)"},
        {"con.txt", "device"},
        {"a/Nul", "device"},
        {"AUX .reg", "device"},
        {"COM1", "device"},
        {"lpt9.log", "device"},
        {"COM\xC2\xB9", "device"},
        {"CONOUT$", "device"},
        {"ab:c", "character"},
        {"a<b", "character"},
        {"a>b", "character"},
        {"a\"b", "character"},
        {"a|b", "character"},
        {"a?b", "character"},
        {"a*b", "character"},
        {"tab\there", "character"},
        {"a//b", "empty path component"},
        {"dots.", "period or a space"},
        {"space /x", "period or a space"},
        {"", "empty"},
    };
    for (const auto& c : cases) {
        const std::string problem = ZipNameProblem(c.name);
        if (*c.problem == 0) {
            EXPECT_EQ(problem, "") << c.name;
        } else {
            EXPECT_THAT(problem, HasSubstr(c.problem)) << c.name;
        }
    }
    // Kept out of the table because a const char* would end at the zero; the explicit length 3
    // carries it into the name.
    EXPECT_EQ(ZipNameProblem(std::string("a\0b", 3)), "holds a character Windows does not allow in file names");
    EXPECT_EQ(PathOfZipName("a/b/c.reg"), "a\\b\\c.reg");
    // A folder's closing slash is dropped, not turned into a backslash.
    EXPECT_EQ(PathOfZipName("a/b/"), "a\\b");
    EXPECT_EQ(ZipNameOfPath("a\\b\\c.reg"), "a/b/c.reg");
}

TEST(ZipNames, OldCodePageAndUtf8) {
    // The four bytes above 0x7F have quite different meanings in code page 437, where 0xFF is the
    // no-break space.
    EXPECT_EQ(Cp437ToUtf8("ab\x81\xE1\x9E\xFF"), "abüß₧\u00A0");
    EXPECT_TRUE(IsValidUtf8("Übersicht 日本語 🎉"));
    EXPECT_FALSE(IsValidUtf8("\xC3"));              // cut short
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong "/"
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // a surrogate
    // A continuation byte with no lead byte before it.
    EXPECT_FALSE(IsValidUtf8("\x81"));
}

TEST(ZipReader, UnflaggedNamesAreReadInTheWritersCodePage) {
    // "ü.reg" in UTF-8, without the UTF-8 flag, as Info-ZIP's zip on Unix writes it.
    std::string b = WithName("\xC3\xBC.reg");
    // The high byte of "made by" decides, as the low byte is the same throughout. With 3, for
    // Unix, C3 BC is read as UTF-8; with 0 or 0x0B the two bytes become two characters of code
    // page 437.
    const struct {
        uint16_t madeBy;
        const char* name;
    } cases[] = {{0x0314, "ü.reg"}, {0x0014, "├╝.reg"}, {0x0B14, "├╝.reg"}};
    for (const auto& c : cases) {
        Put16(b, CentralAt(b) + 4, c.madeBy);
        StringSource source(b);
        EXPECT_EQ(ZipReader(source, "x.zip").Members().at(0).Name, c.name) << c.madeBy;
    }
}

TEST(ZipReader, RefusesHostileArchives) {
    // The content is 5003 bytes long, so the declared sizes 100 and 9000 further down lie on
    // either side of the truth. Its long run of "r" makes the member deflated, which the damaged
    // data case needs.
    const std::string good = Archive({{"hkcu.reg", std::string(5000, 'r') + "end"}});
    // The unchanged archive must pass, or a refusal below would not prove anything about its
    // mutation.
    ASSERT_EQ(Refusal(good), "");
    using Mutation = std::function<void(std::string&)>;
    // Each mutation breaks one rule, and the reason shows that the matching check caught it. In
    // the damaged data case, 30 header bytes and 8 name bytes lead to the first compressed byte;
    // 0xFF there selects deflate's reserved block type.
    const struct {
        const char* what;
        Mutation mutate;
        const char* reason;
    } cases[] = {
        {"zip-slip", [](std::string& b) { b = WithName("../x"); }, "\"../x\": the name has a \"..\" component"},
        {"drive letter", [](std::string& b) { b = WithName("C:\\x"); }, "the name holds a drive letter"},
        {"share", [](std::string& b) { b = WithName("\\\\server\\x"); }, "the name is a network share path"},
        {"device", [](std::string& b) { b = WithName("CON"); }, "the name names a device (CON)"},
        {"device with extension", [](std::string& b) { b = WithName("nul.reg"); }, "names a device"},
        {"wrong CRC", [](std::string& b) { PutBoth32(b, kCrc, 0x12345678); }, "CRC-32 does not match"},
        {"CRC only in the local header", [](std::string& b) { Put32(b, kCrc.local, 1); },
         "another CRC-32 in its local header"},
        {"truncated central directory",
         [](std::string& b) { b.erase(b.size() - 22 - 5, 5); }, "truncated central directory"},
        {"central directory cut from the entry count",
         [](std::string& b) { Put16(b, b.size() - 22 + 8, 2), Put16(b, b.size() - 22 + 10, 2); },
         "truncated central directory"},
        {"no end record", [](std::string& b) { b.resize(b.size() - 10); }, "not a ZIP archive"},
        {"not an archive at all", [](std::string& b) { b = "REGEDIT4\r\n"; }, "not a ZIP archive"},
        {"uncompressed size lies low", [](std::string& b) { PutBoth32(b, kUncompressed, 100); },
         "more data than its declared size"},
        {"uncompressed size lies high", [](std::string& b) { PutBoth32(b, kUncompressed, 9000); },
         "less data than its declared size"},
        {"compressed size lies low", [](std::string& b) { PutBoth32(b, kCompressed, 10); }, "cut short"},
        {"member larger than the file", [](std::string& b) { PutBoth32(b, kCompressed, 0x7FFFFFFF); },
         "larger than the archive holds"},
        {"encrypted", [](std::string& b) { PutBoth16(b, kFlags, 1); }, "is encrypted"},
        {"strongly encrypted", [](std::string& b) { PutBoth16(b, kFlags, 0x40); }, "is encrypted"},
        {"unknown method", [](std::string& b) { PutBoth16(b, kMethod, 12); }, "compression method 12"},
        {"damaged deflate data", [](std::string& b) { b[8 + 30] = char(0xFF); }, "damaged compressed data"},
        {"ZIP64 marker", [](std::string& b) { PutBoth32(b, kUncompressed, 0xFFFFFFFF); }, "ZIP64"},
        {"no local header", [](std::string& b) { b[0] = 'X'; }, "no local header"},
        {"second disk", [](std::string& b) { Put16(b, b.size() - 22 + 4, 1); }, "several disks"},
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        c.mutate(bytes);
        EXPECT_THAT(Refusal(bytes), HasSubstr(c.reason)) << c.what;
    }
}

TEST(ZipReader, DataDescriptorsAreCheckedAgainstTheDirectory) {
    // As a streaming writer would leave it: zeros in the local header, the values after the data.
    std::string b = Archive({{"a.reg", "hello hello hello"}});
    // Read before the local fields are zeroed further down, as the descriptor has to repeat them.
    const uint32_t crc = Get32(b, kCrc.local), compressed = Get32(b, kCompressed.local);
    // 30 bytes of local header and the 5 of "a.reg" come before the data.
    const size_t dataEnd = 30 + 5 + compressed;
    std::string descriptor(16, '\0');
    Put32(descriptor, 0, kZipDataDescriptorSignature);
    Put32(descriptor, 4, crc);
    Put32(descriptor, 8, compressed);
    // The length of "hello hello hello".
    Put32(descriptor, 12, 17);
    b.insert(dataEnd, descriptor);
    // Must come before PutBoth16, which finds the central header through this offset.
    Put32(b, b.size() - 22 + 16, Get32(b, b.size() - 22 + 16) + 16);   // the directory moved
    PutBoth16(b, kFlags, kZipFlagDataDescriptor);
    for (Field f : {kCrc, kCompressed, kUncompressed}) Put32(b, f.local, 0);
    EXPECT_EQ(Refusal(b), "");

    // Now the descriptor says 18 where the directory says 17, and the reader must notice.
    Put32(b, dataEnd + 12, 18);
    EXPECT_THAT(Refusal(b), HasSubstr("its data descriptor"));
}

TEST(ZipWriter, RefusesWhatItCannotWriteSafely) {
    MemorySink out;
    // One writer serves all cases, so a refused member must leave it able to judge the next.
    ZipWriter writer(out, "out.zip");
    StringSource nothing("");
    // Exactly 2^32 bytes, one more than a 32-bit size field can express. The cast makes the shift
    // 64 bits wide.
    GeneratedText huge(uint64_t(4) << 30);
    const struct {
        const char* what;
        std::function<void()> add;
        const char* reason;
    } cases[] = {
        {"unsafe name", [&] { writer.AddFile("../x.reg", nothing); }, "\"../x.reg\": the name has a \"..\""},
        {"not UTF-8", [&] { writer.AddFile("\xFF.reg", nothing); }, "not valid UTF-8"},
        {"4 GiB", [&] { writer.AddFile("huge.reg", huge); }, "4 GiB or larger, which needs ZIP64"},
    };
    for (const auto& c : cases) {
        try {
            c.add();
            ADD_FAILURE() << c.what;
        } catch (const ZipError& e) {
            EXPECT_EQ(e.File(), "out.zip");
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.what;
        }
    }
    // The refusal has to come from the size the source reports, not after reading gigabytes.
    EXPECT_EQ(huge.largestRead, 0u) << "refused before reading";
}

TEST(ZipWriter, RefusesMoreMembersThanTheDirectoryCounts) {
    MemorySink out;
    ZipWriter writer(out, "many.zip");
    StringSource empty("");
    // 65535 is the largest number a 16-bit entry count can hold.
    for (int i = 0; i < 65535; ++i) writer.AddFile(std::to_string(i), empty);
    EXPECT_THROW(writer.AddFile("65535", empty), ZipError);
    // The refused member must leave no trace: the archive is still finished and lists the 65535
    // accepted ones.
    writer.Finish();
    StringSource archive(out.Bytes());
    EXPECT_EQ(ZipReader(archive, "many.zip").Members().size(), 65535u);
}

TEST(ZipWriter, RefusesAnArchiveOf4GiB) {
    // A sink that has already taken almost 4 GiB, without holding them.
    class NearlyFull final : public ArchiveSink {
    public:
        void Write(const void*, size_t size) override { position_ += size; }
        uint64_t Position() const override { return position_; }
        void WriteAt(uint64_t, const void*, size_t) override {}
        void Truncate(uint64_t size) override { position_ = size; }

    private:
        // 256 bytes below 4 GiB, so the member added below is bound to cross the limit.
        uint64_t position_ = 0xFFFFFF00u;
    } out;
    ZipWriter writer(out, "full.zip");
    // The run of "x" shrinks to almost nothing, but the 1000 random bytes do not, so even a
    // deflated member exceeds the 256 bytes left.
    StringSource text(std::string(1000, 'x') + RandomBytes(1000));
    try {
        writer.AddFile("a.reg", text);
        // Either call may throw; the test leaves open whether the limit is noticed while adding or
        // while finishing.
        writer.Finish();
        ADD_FAILURE();
    } catch (const ZipError& e) {
        EXPECT_THAT(e.what(), HasSubstr("grow to 4 GiB or more, which needs ZIP64"));
    }
}
