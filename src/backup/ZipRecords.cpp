// Portable: no Windows headers; built natively for tests and fuzzing.
#include "backup/ZipRecords.h"

#include <algorithm>
#include <array>
#include <span>

namespace quelmar {

namespace {

// Reads a record's fixed part in one piece, so a file source sees one read per record.
template <size_t N>
std::optional<std::array<uint8_t, N>> FixedPart(ByteReader& in, uint64_t offset, uint32_t signature) {
    // Turns away a record that would run past the end of the source; the count below catches a
    // read that delivers less.
    if (!in.Contains(offset, N)) return std::nullopt;
    std::array<uint8_t, N> b{};
    if (in.ReadZeroFilled(offset, b.data(), N) != N) return std::nullopt;
    if (LoadU32(b, 0) != signature) return std::nullopt;
    return b;
}

// Fixed-part fields at offsets that lie inside the array by construction.
struct Fields {
    // A view, not a copy: the array behind it must outlive this object.
    std::span<const uint8_t> b;
    uint16_t U16(size_t at) const { return *LoadU16(b, at); }
    uint32_t U32(size_t at) const { return *LoadU32(b, at); }
};

// Both headers hold the same 22-byte run, at offset 4 in the local one and at 6 in the central
// one, where VersionMadeBy comes first.
ZipEntryFields EntryFields(const Fields& f, size_t at) {
    ZipEntryFields e;
    e.VersionNeeded = f.U16(at);
    e.Flags = f.U16(at + 2);
    e.Method = f.U16(at + 4);
    e.Modified.Time = f.U16(at + 6);
    e.Modified.Date = f.U16(at + 8);
    e.Crc32 = f.U32(at + 10);
    e.CompressedSize = f.U32(at + 14);
    e.UncompressedSize = f.U32(at + 18);
    return e;
}

void Put16(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}

// Low byte first on any host: 0x04034b50 is written as 50 4B 03 04.
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// Must keep the order and widths that EntryFields reads.
void PutEntryFields(std::string& out, const ZipEntryFields& e) {
    Put16(out, e.VersionNeeded);
    Put16(out, e.Flags);
    Put16(out, e.Method);
    Put16(out, e.Modified.Time);
    Put16(out, e.Modified.Date);
    Put32(out, e.Crc32);
    Put32(out, e.CompressedSize);
    Put32(out, e.UncompressedSize);
}

}  // namespace

// The date packs 7 bits of year since 1980, 4 of month and 5 of day; the time packs 5 bits of
// hour, 6 of minute and 5 of half seconds. 17 May 2024, 13:45:31 gives Date 0x58B1 and Time
// 0x6DAF, which reads back as 13:45:30.
DosDateTime MakeDosDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1980) return {};
    // The last instant the fields can hold: 31 December 2107, 23:59:58.
    if (year > 2107) return {uint16_t((23 << 11) | (59 << 5) | 29), uint16_t((127 << 9) | (12 << 5) | 31)};
    DosDateTime t;
    t.Date = uint16_t(((year - 1980) << 9) | (std::clamp(month, 1, 12) << 5) | std::clamp(day, 1, 31));
    // A leap second of 60 is clamped to 59 and stored as 29, which reads back as 58.
    t.Time = uint16_t((std::clamp(hour, 0, 23) << 11) | (std::clamp(minute, 0, 59) << 5) |
                      (std::clamp(second, 0, 59) / 2));
    return t;
}

// Covers the fixed 30 bytes only. The name and extra field behind them are not bounded here;
// CheckedDataStart does that.
std::optional<ZipLocalHeader> ReadZipLocalHeader(ByteReader& in, uint64_t offset) {
    const auto b = FixedPart<kZipLocalHeaderSize>(in, offset, kZipLocalHeaderSignature);
    if (!b) return std::nullopt;
    const Fields f{*b};
    ZipLocalHeader h;
    h.Fields = EntryFields(f, 4);
    h.NameLength = f.U16(26);
    h.ExtraLength = f.U16(28);
    return h;
}

std::optional<ZipCentralHeader> ReadZipCentralHeader(ByteReader& in, uint64_t offset) {
    const auto b = FixedPart<kZipCentralHeaderSize>(in, offset, kZipCentralHeaderSignature);
    if (!b) return std::nullopt;
    const Fields f{*b};
    ZipCentralHeader h;
    h.VersionMadeBy = f.U16(4);
    h.Fields = EntryFields(f, 6);
    h.NameLength = f.U16(28);
    h.ExtraLength = f.U16(30);
    h.CommentLength = f.U16(32);
    h.DiskStart = f.U16(34);
    h.InternalAttributes = f.U16(36);
    h.ExternalAttributes = f.U32(38);
    h.LocalHeaderOffset = f.U32(42);
    return h;
}

std::optional<ZipEnd> ReadZipEnd(ByteReader& in, uint64_t offset) {
    const auto b = FixedPart<kZipEndSize>(in, offset, kZipEndSignature);
    if (!b) return std::nullopt;
    const Fields f{*b};
    ZipEnd e;
    e.Disk = f.U16(4);
    e.CentralDisk = f.U16(6);
    e.EntriesOnDisk = f.U16(8);
    e.Entries = f.U16(10);
    e.CentralSize = f.U32(12);
    e.CentralOffset = f.U32(16);
    e.CommentLength = f.U16(20);
    return e;
}

std::optional<ZipDataDescriptor> ReadZipDataDescriptor(ByteReader& in, uint64_t offset) {
    // Asks for the short form only, because a descriptor without a signature may be the last 12
    // bytes of the source.
    if (!in.Contains(offset, 12)) return std::nullopt;
    std::array<uint8_t, 16> b{};
    const size_t got = in.ReadZeroFilled(offset, b.data(), b.size());
    const bool signed_ = LoadU32(b, 0) == kZipDataDescriptorSignature;
    // With 14 bytes left, a descriptor without the signature is accepted and one with it is
    // absent.
    if (got < (signed_ ? 16u : 12u)) return std::nullopt;
    const Fields f{b};
    const size_t at = signed_ ? 4 : 0;
    return ZipDataDescriptor{f.U32(at), f.U32(at + 4), f.U32(at + 8), signed_ ? 16u : 12u};
}

// Writes just the fixed 30 bytes; the caller appends a name and extra field of exactly the lengths
// given in the header.
void AppendZipLocalHeader(std::string& out, const ZipLocalHeader& h) {
    Put32(out, kZipLocalHeaderSignature);
    PutEntryFields(out, h.Fields);
    Put16(out, h.NameLength);
    Put16(out, h.ExtraLength);
}

// Writes the fixed 46 bytes, to be followed by the name, extra field and comment in that order.
void AppendZipCentralHeader(std::string& out, const ZipCentralHeader& h) {
    Put32(out, kZipCentralHeaderSignature);
    Put16(out, h.VersionMadeBy);
    PutEntryFields(out, h.Fields);
    Put16(out, h.NameLength);
    Put16(out, h.ExtraLength);
    Put16(out, h.CommentLength);
    Put16(out, h.DiskStart);
    Put16(out, h.InternalAttributes);
    Put32(out, h.ExternalAttributes);
    Put32(out, h.LocalHeaderOffset);
}

void AppendZipEnd(std::string& out, const ZipEnd& e) {
    Put32(out, kZipEndSignature);
    Put16(out, e.Disk);
    Put16(out, e.CentralDisk);
    Put16(out, e.EntriesOnDisk);
    Put16(out, e.Entries);
    Put32(out, e.CentralSize);
    Put32(out, e.CentralOffset);
    Put16(out, e.CommentLength);
}

// Walks blocks of a 2-byte id, a 2-byte length and the data, and returns the first match. The
// result points into `extra`, so it is valid only as long as those bytes are.
std::optional<std::string_view> FindZipExtraField(std::string_view extra, uint16_t id) {
    const std::span<const uint8_t> b(reinterpret_cast<const uint8_t*>(extra.data()), extra.size());
    uint64_t at = 0;
    while (at < b.size()) {
        const auto blockId = LoadU16(b, at);
        const auto length = LoadU16(b, at + 2);
        // One to three stray bytes at the end cannot hold an id and a length, so they end the
        // search as absent.
        if (!blockId || !length || !RangeInside(at + 4, *length, b.size())) return std::nullopt;
        if (*blockId == id) return extra.substr(size_t(at + 4), *length);
        // Moves at least 4 bytes even for an empty block, so the loop ends; a block of length 5 at
        // 0 leads to 9.
        at += 4 + *length;
    }
    return std::nullopt;
}

}  // namespace quelmar
