// Portable: no Windows headers; built natively for tests and fuzzing.
#include "backup/ZipReader.h"

#include <zlib.h>

#include <algorithm>
#include <span>

#include "backup/ZipError.h"
#include "backup/ZipNames.h"

namespace quelmar {

namespace {

// Finds the end record at the tail of a ZIP archive, follows it to the central directory, turns
// each entry there into a checked member, and later streams a member's data to a sink. The
// constructor does the whole directory pass, so a reader exists only when every entry was
// accepted. Extraction builds on those checks: it matches the local header to the member, copies
// or inflates the data in chunks, then compares the CRC-32 and the data descriptor, if flagged.
// centralOffset_ bounds member data and must be set before the first member is checked.
// Extractions share input_ and output_, so one reader cannot run two at once.
constexpr size_t kChunk = 256 * 1024;
constexpr uint16_t kAesMethod = 99;   // WinZip AES: encryption announced as a method

// inflateEnd on every way out.
struct Inflater {
    // The zeroed structure gives zlib its default allocators and an empty input, which
    // inflateInit2 looks at.
    z_stream z{};
    bool started = false;
    ~Inflater() {
        if (started) inflateEnd(&z);
    }
};

// The length is narrowed to zlib's uInt, which is enough for the one caller: a stored name's
// length comes from a 16-bit field.
uint32_t Crc32Of(std::string_view bytes) {
    return uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

// The UTF-8 name of Info-ZIP's Unicode Path field, when it belongs to `storedName` (its CRC says
// whether the name was changed after the field was written).
std::string UnicodePathName(std::string_view extra, std::string_view storedName) {
    const auto field = FindZipExtraField(extra, kZipUnicodePathExtra);
    // The block is a version byte, which must be 1, four bytes of CRC-32 and then the name, so
    // fewer than 5 bytes cannot be one.
    if (!field || field->size() < 5 || (*field)[0] != 1) return {};
    const std::span<const uint8_t> b(reinterpret_cast<const uint8_t*>(field->data()), field->size());
    if (LoadU32(b, 1) != Crc32Of(storedName)) return {};
    const std::string name(field->substr(5));
    // An empty result, here or above, makes CheckedMember fall back to UnflaggedName.
    return IsValidUtf8(name) ? name : std::string();
}

// A name without the UTF-8 flag is in the code page of the system that wrote it: the PC's
// original one for the MS-DOS family, the writer's locale for the others (Info-ZIP's zip on
// Unix stores its UTF-8 names unflagged), where UTF-8 is the only guess that can be checked.
std::string UnflaggedName(const std::string& stored, int madeBy) {
    constexpr int kMsDos = 0, kOs2 = 6, kNtfs = 11, kVfat = 14;
    const bool dosFamily = madeBy == kMsDos || madeBy == kOs2 || madeBy == kNtfs || madeBy == kVfat;
    // The bytes C3 A9 stay as one accented letter when madeBy is 3 (Unix), but become two code
    // page 437 characters when it is 0. A Unix name that is not valid UTF-8 is converted from 437
    // too.
    return !dosFamily && IsValidUtf8(stored) ? stored : Cp437ToUtf8(stored);
}

}  // namespace

// in_ serves the headers and names, source_ the bulk reads of member data; both read the same
// archive.
ZipReader::ZipReader(ByteSource& archive, std::string archiveName)
    : source_(archive), in_(archive), archiveName_(std::move(archiveName)) {
    ReadDirectory();
}

void ZipReader::Fail(const std::string& reason) const { throw ZipError(archiveName_, reason); }

void ZipReader::Fail(const ZipMember& member, const std::string& reason) const {
    throw ZipError(archiveName_, reason, member.Name);
}

// Accepts only a directory that ends exactly where the end record starts and is filled exactly by
// the number of entries that record gives.
void ZipReader::ReadDirectory() {
    // The end record is the last thing in the file: 22 bytes and a comment of up to 64 KiB.
    const uint64_t size = in_.Size();
    if (size < kZipEndSize) Fail("is not a ZIP archive (it is too short)");
    // An archive of 100,000 bytes has its last 65,557 read, from offset 34,443; one shorter than
    // that is read from 0.
    const uint64_t tailStart = size - std::min<uint64_t>(size, kZipEndSize + 0xFFFF);
    const std::string tail = in_.Bytes(tailStart, size_t(size - tailStart));
    if (tail.size() != size - tailStart) Fail("could not be read to its end");
    const std::span<const uint8_t> t(reinterpret_cast<const uint8_t*>(tail.data()), tail.size());
    std::optional<uint64_t> endAt;
    // Searches backwards from the last place where 22 bytes still fit. The size check above keeps
    // the unsigned start value from wrapping.
    for (uint64_t i = tail.size() - kZipEndSize + 1; i-- > 0;) {
        // The signature can also occur inside the comment, so the comment length must lead exactly
        // to the end of the file as well. Each i tried has 22 bytes behind it, so the length at i
        // + 20 can be dereferenced.
        if (LoadU32(t, i) == kZipEndSignature && i + kZipEndSize + *LoadU16(t, i + 20) == tail.size()) {
            endAt = tailStart + i;
            break;
        }
    }
    if (!endAt) Fail("is not a ZIP archive (no end of central directory record)");
    const ZipEnd end = *ReadZipEnd(in_, *endAt);
    // The ZIP64 locator sits directly before the end record. The first test keeps the subtraction
    // from wrapping when fewer than 20 bytes precede it.
    if (*endAt >= kZip64EndLocatorSize && in_.U32(*endAt - kZip64EndLocatorSize) == kZip64EndLocatorSignature)
        Fail("is a ZIP64 archive, which this program does not read");
    if (end.Disk != 0 || end.CentralDisk != 0 || end.EntriesOnDisk != end.Entries)
        Fail("spans several disks, which this program does not read");
    if (end.CentralOffset == kZipMax32 || end.CentralSize == kZipMax32)
        Fail("is a ZIP64 archive, which this program does not read");
    // Added in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass as a small
    // offset.
    const uint64_t centralEnd = uint64_t(end.CentralOffset) + end.CentralSize;
    if (centralEnd > *endAt) Fail("has a truncated central directory");
    // Data put in front of an archive without adjusting its offsets ends up here too, since it
    // moves the end record but not the recorded offset.
    if (centralEnd < *endAt) Fail("has a damaged central directory (it ends before the end record)");
    centralOffset_ = end.CentralOffset;

    uint64_t at = centralOffset_;
    // The count is the archive's word: room for no more entries than the directory can hold.
    members_.reserve(std::min<uint64_t>(end.Entries, end.CentralSize / kZipCentralHeaderSize));
    for (uint32_t i = 0; i < end.Entries; ++i) {
        const auto h = ReadZipCentralHeader(in_, at);
        // The read shows only that the header lies inside the file; the second test keeps it
        // inside the directory.
        if (!h || at + kZipCentralHeaderSize > centralEnd) Fail("has a truncated central directory");
        const uint64_t next = at + kZipCentralHeaderSize + h->NameLength + h->ExtraLength + h->CommentLength;
        // Must come before CheckedMember, which reads the name and extra field that this test
        // bounds.
        if (next > centralEnd) Fail("has a truncated central directory");
        members_.push_back(CheckedMember(*h, at));
        at = next;
    }
    if (at != centralEnd) Fail("has a damaged central directory (it holds more than its entries)");
}

// Throws at the first rule an entry breaks, so a single bad member refuses the whole archive.
ZipMember ZipReader::CheckedMember(const ZipCentralHeader& h, uint64_t at) {
    ZipMember m;
    m.Flags = h.Fields.Flags;
    m.Method = h.Fields.Method;
    m.Modified = h.Fields.Modified;
    m.Crc32 = h.Fields.Crc32;
    m.CompressedSize = h.Fields.CompressedSize;
    m.UncompressedSize = h.Fields.UncompressedSize;
    m.LocalHeaderOffset = h.LocalHeaderOffset;
    const uint64_t nameAt = at + kZipCentralHeaderSize;
    m.StoredName = in_.Bytes(nameAt, h.NameLength);
    if (m.Flags & kZipFlagUtf8) {
        m.Name = m.StoredName;
    } else {
        m.Name = UnicodePathName(in_.Bytes(nameAt + h.NameLength, h.ExtraLength), m.StoredName);
        // The upper byte of VersionMadeBy is the host system: 0x0B14 gives 11, NTFS.
        if (m.Name.empty()) m.Name = UnflaggedName(m.StoredName, h.VersionMadeBy >> 8);
    }
    m.IsFolder = IsZipFolderName(m.Name);

    // The name is checked first, so that every other complaint names a member that is safe to show.
    if (!IsValidUtf8(m.Name)) Fail("the name of a member is not valid UTF-8");
    if (const std::string problem = ZipNameProblem(m.Name); !problem.empty()) Fail(m, "the name " + problem);
    // Method 99 has to be caught here, or the next test would report it as an unknown compression
    // method.
    if (m.Flags & (kZipFlagEncrypted | kZipFlagStrongEncryption | kZipFlagMaskedDirectory) || m.Method == kAesMethod)
        Fail(m, "is encrypted");
    if (m.Method != kZipStored && m.Method != kZipDeflated)
        Fail(m, "uses compression method " + std::to_string(m.Method) + ", which this program does not read");
    if (h.DiskStart != 0) Fail(m, "lies on another disk");
    if (m.CompressedSize == kZipMax32 || m.UncompressedSize == kZipMax32 || m.LocalHeaderOffset == kZipMax32)
        Fail(m, "needs ZIP64, which this program does not read");
    // CopyStored counts by the compressed size alone, so this equality is what ties its output to
    // the declared size.
    if (m.Method == kZipStored && m.CompressedSize != m.UncompressedSize)
        Fail(m, "has two different sizes although it is stored uncompressed");
    // The compressed size is left out because an empty deflate stream still takes two bytes.
    if (m.IsFolder && m.UncompressedSize != 0) Fail(m, "is a folder entry that holds data");
    // A first bound without the local extra field, whose length is not known yet; CheckedDataStart
    // repeats it with the real start.
    if (uint64_t(m.LocalHeaderOffset) + kZipLocalHeaderSize + h.NameLength + m.CompressedSize > centralOffset_)
        Fail(m, "is larger than the archive holds");
    return m;
}

// Only the local header tells where the data starts, as its extra field may differ in length from
// the directory's. With the header at 0, a 5-byte name and 28 extra bytes, that is 30 + 5 + 28 =
// 63.
uint64_t ZipReader::CheckedDataStart(const ZipMember& m) {
    const auto local = ReadZipLocalHeader(in_, m.LocalHeaderOffset);
    if (!local || m.LocalHeaderOffset + kZipLocalHeaderSize > centralOffset_)
        Fail(m, "has no local header where the central directory says");
    // Compares the raw bytes, because Name may have been converted or taken from the Unicode Path
    // field.
    if (in_.Bytes(m.LocalHeaderOffset + kZipLocalHeaderSize, local->NameLength) != m.StoredName)
        Fail(m, "has another name in its local header");
    const ZipEntryFields& f = local->Fields;
    if (f.Flags & (kZipFlagEncrypted | kZipFlagStrongEncryption)) Fail(m, "is encrypted");
    if (f.Method != m.Method) Fail(m, "has another compression method in its local header");
    // With a data descriptor, the local header may leave the sizes and the CRC as zeros.
    const bool deferred = (m.Flags & kZipFlagDataDescriptor) && f.Crc32 == 0 && f.CompressedSize == 0 &&
                          f.UncompressedSize == 0;
    // The flag comes from the directory, and all three values must be zero to be skipped; a partly
    // filled header is compared in full.
    if (!deferred &&
        (f.Crc32 != m.Crc32 || f.CompressedSize != m.CompressedSize || f.UncompressedSize != m.UncompressedSize))
        Fail(m, "has other sizes or another CRC-32 in its local header than in the central directory");
    const uint64_t dataStart = uint64_t(m.LocalHeaderOffset) + kZipLocalHeaderSize + local->NameLength +
                               local->ExtraLength;
    if (dataStart + m.CompressedSize > centralOffset_) Fail(m, "is larger than the archive holds");
    return dataStart;
}

// Leaves the bytes at the start of input_, which grows when needed and never shrinks. A short read
// counts as a failure.
void ZipReader::ReadExactly(const ZipMember& m, uint64_t offset, size_t count) {
    if (input_.size() < count) input_.resize(count);
    if (source_.ReadAt(offset, input_.data(), count) != count) Fail(m, "could not be read from the archive");
}

uint32_t ZipReader::CopyStored(const ZipMember& m, uint64_t at, ByteSink& out) {
    uLong crc = crc32(0, nullptr, 0);
    for (uint64_t left = m.CompressedSize; left > 0;) {
        // A member of 600,000 bytes goes out as 262,144, 262,144 and 75,712.
        const size_t n = size_t(std::min<uint64_t>(left, kChunk));
        ReadExactly(m, at, n);
        crc = crc32(crc, input_.data(), uInt(n));
        out.Write(input_.data(), n);
        at += n;
        left -= n;
    }
    return uint32_t(crc);
}

// Feeds zlib no more than CompressedSize bytes, writes no more than UncompressedSize, and returns
// the CRC-32 of the output for Extract to compare.
uint32_t ZipReader::Inflate(const ZipMember& m, uint64_t at, ByteSink& out) {
    // Small members get small buffers: most archives hold many of them.
    const size_t room = size_t(std::min<uint64_t>(kChunk, uint64_t(m.UncompressedSize) + 1));
    // The byte beyond the declared size keeps the buffer from being empty for a member of size 0,
    // and gives surplus data room to show itself.
    if (output_.size() < room) output_.resize(room);
    Inflater d;
    // Negative window bits select raw deflate, since ZIP data carries no zlib header or trailer.
    if (inflateInit2(&d.z, -MAX_WBITS) != Z_OK) Fail(m, "could not be inflated (zlib did not start)");
    // Set only after success, so the destructor does not end a stream that never started.
    d.started = true;
    uLong crc = crc32(0, nullptr, 0);
    uint64_t left = m.CompressedSize;
    uint64_t produced = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // Refills only once zlib has used everything, because next_in points into input_, which
        // ReadExactly overwrites and may reallocate.
        if (d.z.avail_in == 0 && left > 0) {
            const size_t n = size_t(std::min<uint64_t>(left, kChunk));
            ReadExactly(m, at, n);
            at += n;
            left -= n;
            d.z.next_in = input_.data();
            d.z.avail_in = uInt(n);
        }
        d.z.next_out = output_.data();
        d.z.avail_out = uInt(output_.size());
        rc = inflate(&d.z, Z_NO_FLUSH);
        // Z_BUF_ERROR is not listed: it means only that a call made no progress, and with the
        // input used up the cut-short test below ends the loop.
        if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_STREAM_ERROR) Fail(m, "has damaged compressed data");
        if (rc == Z_MEM_ERROR) Fail(m, "could not be inflated (out of memory)");
        const size_t n = output_.size() - d.z.avail_out;
        // Checked before anything is written: a member never grows past its declared size.
        if (n > m.UncompressedSize - produced) Fail(m, "holds more data than its declared size");
        // The check above keeps this at or below UncompressedSize, so its subtraction cannot wrap
        // on the next turn.
        produced += n;
        crc = crc32(crc, output_.data(), uInt(n));
        out.Write(output_.data(), n);
        // Room for output left and no input left, yet no end of the stream: the data stops early.
        if (rc != Z_STREAM_END && d.z.avail_out != 0 && d.z.avail_in == 0 && left == 0)
            Fail(m, "has compressed data that is cut short");
    }
    // If 50 bytes are declared and the stream ends after 48, two are left in avail_in.
    if (left != 0 || d.z.avail_in != 0) Fail(m, "has a compressed size that does not match its data");
    // Too much output was refused inside the loop, so only a shortfall can remain.
    if (produced != m.UncompressedSize) Fail(m, "holds less data than its declared size");
    return uint32_t(crc);
}

// Expects a member from this reader's Members(): whatever is not stored goes to Inflate, which is
// right only because CheckedMember admits just two methods.
void ZipReader::Extract(const ZipMember& m, ByteSink& out) {
    const uint64_t dataStart = CheckedDataStart(m);
    const uint32_t crc = m.Method == kZipStored ? CopyStored(m, dataStart, out) : Inflate(m, dataStart, out);
    if (crc != m.Crc32) Fail(m, "is damaged (its CRC-32 does not match)");
    if (m.Flags & kZipFlagDataDescriptor) {
        const uint64_t at = dataStart + m.CompressedSize;
        const auto d = ReadZipDataDescriptor(in_, at);
        // The read is bounded by the source alone, so the descriptor's 12 or 16 bytes must also be
        // shown to end before the directory.
        if (!d || at + d->Size > centralOffset_) Fail(m, "has no data descriptor after its data");
        if (d->Crc32 != m.Crc32 || d->CompressedSize != m.CompressedSize || d->UncompressedSize != m.UncompressedSize)
            Fail(m, "has other sizes or another CRC-32 in its data descriptor than in the central directory");
    }
}

// The first fault throws out of the loop, leaving later members unread.
void ZipReader::Test() {
    for (const ZipMember& m : members_) {
        DiscardingSink nothing;
        Extract(m, nothing);
    }
}

}  // namespace quelmar
