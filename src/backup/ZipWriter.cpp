// Portable: no Windows headers; built natively for tests and fuzzing.
#include "backup/ZipWriter.h"

#include <zlib.h>

#include <algorithm>

#include "backup/ZipError.h"
#include "backup/ZipNames.h"

namespace quelmar {

namespace {

// Streams members to the sink one after another, each as a local header, its name and its data,
// and notes them in directory_, from which Finish writes the closing records. BeginMember checks
// the name and writes a provisional header, because the CRC and the sizes are known only after the
// data has gone through. AddFile then sends the data and fills in those fields, and EndMember goes
// back and overwrites the header in place. The sink must therefore allow rewriting at an earlier
// offset and cutting off its end. Problems found along the way go through Fail, which throws.
constexpr size_t kChunk = 256 * 1024;
constexpr uint32_t kFolderAttribute = 0x10;   // MS-DOS "directory"
constexpr char kNoZip64[] = ", which needs ZIP64; this program does not write ZIP64 archives";

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// deflateEnd on every way out.
struct Deflater {
    z_stream z{};
    // Set only once deflateInit2 has succeeded, so the destructor does not end a stream that was
    // never set up. The destructor also runs when Fail or the sink throws in the middle of a
    // member.
    bool started = false;
    ~Deflater() {
        if (started) deflateEnd(&z);
    }
};

}  // namespace

ZipWriter::ZipWriter(ArchiveSink& out, std::string archiveName) : out_(out), archiveName_(std::move(archiveName)) {}

void ZipWriter::Fail(const std::string& reason, std::string_view member) const {
    throw ZipError(archiveName_, reason, std::string(member));
}

// Gives the sink's position as the 32-bit offset ZIP records hold, throwing when it has reached
// kZipMax32. EndMember calls it for that check alone and drops the result.
uint32_t ZipWriter::Offset32(std::string_view member) const {
    const uint64_t at = out_.Position();
    if (at >= kZipMax32) Fail(std::string("the archive would grow to 4 GiB or more") + kNoZip64, member);
    return uint32_t(at);
}

// Every check runs before directory_ or the sink is touched, so a refused name leaves both as they
// were. The returned reference points into directory_ and is good only until the next member is
// added, since growing the vector may move its entries.
ZipWriter::Entry& ZipWriter::BeginMember(std::string_view name, uint16_t method, DosDateTime modified, bool folder) {
    if (finished_) Fail("a member was added after the archive was finished", name);
    if (directory_.size() >= kZipMaxEntries)
        Fail("the archive would hold more than 65535 members" + std::string(kNoZip64), name);
    if (const std::string problem = ZipNameProblem(name); !problem.empty()) Fail("the name " + problem, name);
    if (!IsValidUtf8(name)) Fail("the name is not valid UTF-8", name);
    if (name.size() > 0xFFFF) Fail("the name is longer than 65535 bytes", name);
    const uint32_t offset = Offset32(name);

    Entry& entry = directory_.emplace_back();
    entry.Name = name;
    ZipCentralHeader& h = entry.Header;
    // The condition groups as (deflated or folder): 20 means version 2.0 of the format, 10 means
    // 1.0, enough for a plain stored file.
    h.Fields.VersionNeeded = method == kZipDeflated || folder ? 20 : 10;
    // ASCII names read the same with or without the flag, so it is set only where the encoding
    // matters.
    h.Fields.Flags = IsAscii(name) ? 0 : kZipFlagUtf8;
    h.Fields.Method = method;
    h.Fields.Modified = modified;
    h.NameLength = uint16_t(name.size());
    h.ExternalAttributes = folder ? kFolderAttribute : 0;
    h.LocalHeaderOffset = offset;

    // Holds the place of the final header. The rewrite in EndMember has the same length because
    // neither the name length nor the zero extra length changes in between.
    std::string local;
    AppendZipLocalHeader(local, {h.Fields, h.NameLength, 0});
    local += name;
    out_.Write(local.data(), local.size());
    return entry;
}

void ZipWriter::EndMember(Entry& entry) {
    // The data begins after the fixed header and the name: with the format's 30-byte header, a
    // 5-byte name and a member at offset 100, it begins at 135.
    const uint64_t dataStart = entry.Header.LocalHeaderOffset + kZipLocalHeaderSize + entry.Header.NameLength;
    const uint64_t compressed = out_.Position() - dataStart;
    Offset32(entry.Name);   // the member's end still lies below 4 GiB, so its size does too
    entry.Header.Fields.CompressedSize = uint32_t(compressed);
    std::string local;
    AppendZipLocalHeader(local, {entry.Header.Fields, entry.Header.NameLength, 0});
    // Replaces the fixed header only; the name behind it is already right and stays.
    out_.WriteAt(entry.Header.LocalHeaderOffset, local.data(), local.size());
}

// Reads the next piece into input_, which only grows and is reused by later members. A size of 600
// KiB comes in pieces of 256, 256 and 88 KiB. The size is the one AddFile took at the start, so
// bytes appended to the file later are not read.
size_t ZipWriter::ReadChunk(std::string_view name, ByteSource& content, uint64_t offset, uint64_t size) {
    const size_t want = size_t(std::min<uint64_t>(kChunk, size - offset));
    if (input_.size() < want) input_.resize(want);
    if (content.ReadAt(offset, input_.data(), want) != want) Fail("the file became shorter while it was read", name);
    return want;
}

// Reads the content from offset 0 again and takes a fresh CRC, so the checksum belongs to the
// bytes stored here and not to those of the deflating pass before.
uint32_t ZipWriter::WriteStored(std::string_view name, ByteSource& content, uint64_t size) {
    uLong crc = crc32(0, nullptr, 0);
    for (uint64_t offset = 0; offset < size;) {
        const size_t n = ReadChunk(name, content, offset, size);
        crc = crc32(crc, input_.data(), uInt(n));
        out_.Write(input_.data(), n);
        offset += n;
    }
    return uint32_t(crc);
}

uint32_t ZipWriter::WriteDeflated(std::string_view name, ByteSource& content, uint64_t size) {
    // Small files get small buffers: most archives hold many of them.
    const size_t room = size_t(std::min<uint64_t>(kChunk, deflateBound(nullptr, uLong(std::min<uint64_t>(size, kChunk)))));
    // May stay larger than room after a bigger member; the loop below works with any size above
    // zero.
    if (output_.size() < room) output_.resize(room);
    Deflater d;
    // Raw deflate (no zlib wrapper), the largest window, and the most memory for the best result.
    if (deflateInit2(&d.z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        Fail("zlib could not start deflating", name);
    d.started = true;
    uLong crc = crc32(0, nullptr, 0);
    uint64_t offset = 0;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const size_t n = ReadChunk(name, content, offset, size);
        offset += n;
        crc = crc32(crc, input_.data(), uInt(n));
        // The last piece must go in with Z_FINISH so that deflate writes the end of the stream; it
        // also ends the outer loop.
        flush = offset == size ? Z_FINISH : Z_NO_FLUSH;
        d.z.next_in = input_.data();
        d.z.avail_in = uInt(n);
        // A full output buffer may mean that more is waiting, so deflate is called again until it
        // leaves room. By then it has taken all the input.
        do {
            d.z.next_out = output_.data();
            d.z.avail_out = uInt(output_.size());
            // Z_BUF_ERROR is no failure here: it comes when the call before filled the buffer
            // exactly and nothing was left to write.
            if (deflate(&d.z, flush) == Z_STREAM_ERROR) Fail("zlib failed while deflating", name);
            out_.Write(output_.data(), output_.size() - d.z.avail_out);
        } while (d.z.avail_out == 0);
    }
    return uint32_t(crc);
}

// An empty file is stored with no data and a CRC of 0, which is the CRC-32 of no bytes.
void ZipWriter::AddFile(std::string_view name, ByteSource& content, DosDateTime modified) {
    if (IsZipFolderName(name)) Fail("a file's name ends with a slash", name);
    const uint64_t size = content.Size();
    if (size >= kZipMax32) Fail(std::string("the file is 4 GiB or larger") + kNoZip64, name);
    Entry& entry = BeginMember(name, size ? kZipDeflated : kZipStored, modified, false);
    const uint64_t dataStart = out_.Position();
    uint32_t crc = 0;
    if (size) {
        crc = WriteDeflated(name, content, size);
        // Data that does not shrink (already compressed) is kept as it is, as zip does.
        if (out_.Position() - dataStart >= size) {
            // The stored copy must start where the deflated one did, since EndMember works out the
            // size from that place. For 1000 bytes of content, a deflated size of 1000 is thrown
            // away and 999 is kept.
            out_.Truncate(dataStart);
            entry.Header.Fields.Method = kZipStored;
            entry.Header.Fields.VersionNeeded = 10;
            crc = WriteStored(name, content, size);
        }
    }
    entry.Header.Fields.Crc32 = crc;
    entry.Header.Fields.UncompressedSize = uint32_t(size);
    // Comes last because it writes the header from the fields set above.
    EndMember(entry);
}

void ZipWriter::AddFolder(std::string_view name, DosDateTime modified) {
    std::string folder(name);
    if (!IsZipFolderName(folder)) folder += '/';
    // No data follows the name, so EndMember finds a compressed size of 0.
    EndMember(BeginMember(folder, kZipStored, modified, true));
}

void ZipWriter::Finish() {
    if (finished_) return;
    // Taken before the first directory record is written, as the end record must point at that
    // record.
    const uint32_t centralOffset = Offset32({});
    std::string block;
    for (const Entry& e : directory_) {
        AppendZipCentralHeader(block, e.Header);
        block += e.Name;
        // Hands the directory over in pieces, so block stays near kChunk however many members
        // there are.
        if (block.size() >= kChunk) {
            out_.Write(block.data(), block.size());
            block.clear();
        }
    }
    out_.Write(block.data(), block.size());
    ZipEnd end;
    // Fits in 16 bits because BeginMember refuses members beyond kZipMaxEntries.
    end.EntriesOnDisk = end.Entries = uint16_t(directory_.size());
    end.CentralOffset = centralOffset;
    // The position now lies just behind the directory, so the difference is its length; a
    // directory that itself crosses the limit is refused here.
    end.CentralSize = Offset32({}) - centralOffset;
    block.clear();
    AppendZipEnd(block, end);
    out_.Write(block.data(), block.size());
    finished_ = true;
}

}  // namespace quelmar
