// ZipRecords.h — the fixed records of a ZIP file (local file header, central directory header,
// data descriptor, end of central directory), read through the bounds-checked byte reader and
// written as little-endian bytes, and the MS-DOS date and time the records carry.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/ByteReader.h"

namespace quelmar {

inline constexpr uint32_t kZipLocalHeaderSignature = 0x04034b50;
inline constexpr uint32_t kZipCentralHeaderSignature = 0x02014b50;
inline constexpr uint32_t kZipDataDescriptorSignature = 0x08074b50;
inline constexpr uint32_t kZipEndSignature = 0x06054b50;
inline constexpr uint32_t kZip64EndLocatorSignature = 0x07064b50;

inline constexpr uint64_t kZipLocalHeaderSize = 30;     // before the name and the extra field
inline constexpr uint64_t kZipCentralHeaderSize = 46;   // before the name, extra field and comment
inline constexpr uint64_t kZipEndSize = 22;             // before the archive comment
inline constexpr uint64_t kZip64EndLocatorSize = 20;

// General-purpose flags.
inline constexpr uint16_t kZipFlagEncrypted = 0x0001;
inline constexpr uint16_t kZipFlagDataDescriptor = 0x0008;    // sizes and CRC follow the data
inline constexpr uint16_t kZipFlagStrongEncryption = 0x0040;
inline constexpr uint16_t kZipFlagUtf8 = 0x0800;              // name and comment are UTF-8
inline constexpr uint16_t kZipFlagMaskedDirectory = 0x2000;   // central directory encrypted

inline constexpr uint16_t kZipStored = 0;
inline constexpr uint16_t kZipDeflated = 8;

// Extra field of Info-ZIP's zip: the UTF-8 form of a name stored in the local code page.
inline constexpr uint16_t kZipUnicodePathExtra = 0x7075;

// Without ZIP64 records, sizes and offsets are 32 bits and the entry count 16 bits; the largest
// values stand for "see the ZIP64 record" and are never valid here.
inline constexpr uint32_t kZipMax32 = 0xFFFFFFFFu;
inline constexpr uint16_t kZipMaxEntries = 0xFFFF;

// MS-DOS date and time as a ZIP record holds them (local time, two-second steps, 1980 to 2107).
struct DosDateTime {
    uint16_t Time = 0;
    uint16_t Date = (1 << 5) | 1;   // 1 January 1980, 00:00:00
};
// Years outside 1980..2107 are clamped to the nearest representable instant.
DosDateTime MakeDosDateTime(int year, int month, int day, int hour, int minute, int second);

// The fields local and central headers share.
struct ZipEntryFields {
    uint16_t VersionNeeded = 20;
    uint16_t Flags = 0;
    uint16_t Method = kZipStored;
    DosDateTime Modified;
    uint32_t Crc32 = 0;
    uint32_t CompressedSize = 0;
    uint32_t UncompressedSize = 0;
};

struct ZipLocalHeader {
    ZipEntryFields Fields;
    uint16_t NameLength = 0;
    uint16_t ExtraLength = 0;
};

struct ZipCentralHeader {
    // 2.0 on NTFS (MS-DOS attributes). Info-ZIP's unzip reads the names of MS-DOS (FAT)
    // archives in the old PC code page even when they are flagged UTF-8; NTFS ones it leaves alone.
    uint16_t VersionMadeBy = 0x0B14;
    ZipEntryFields Fields;
    uint16_t NameLength = 0;
    uint16_t ExtraLength = 0;
    uint16_t CommentLength = 0;
    uint16_t DiskStart = 0;
    uint16_t InternalAttributes = 0;
    uint32_t ExternalAttributes = 0;
    uint32_t LocalHeaderOffset = 0;
};

struct ZipDataDescriptor {
    uint32_t Crc32 = 0;
    uint32_t CompressedSize = 0;
    uint32_t UncompressedSize = 0;
    uint64_t Size = 0;   // 12, or 16 with the optional signature
};

struct ZipEnd {
    uint16_t Disk = 0;
    uint16_t CentralDisk = 0;
    uint16_t EntriesOnDisk = 0;
    uint16_t Entries = 0;
    uint32_t CentralSize = 0;
    uint32_t CentralOffset = 0;
    uint16_t CommentLength = 0;
};

// Each read is absent when the record's signature is not at `offset` or the fixed part does not
// lie wholly inside the source.
std::optional<ZipLocalHeader> ReadZipLocalHeader(ByteReader& in, uint64_t offset);
std::optional<ZipCentralHeader> ReadZipCentralHeader(ByteReader& in, uint64_t offset);
std::optional<ZipEnd> ReadZipEnd(ByteReader& in, uint64_t offset);
// The signature is optional in a data descriptor; it is taken as present when the first four
// bytes hold it (a CRC equal to the signature is read the other way by every reader alike).
std::optional<ZipDataDescriptor> ReadZipDataDescriptor(ByteReader& in, uint64_t offset);

void AppendZipLocalHeader(std::string& out, const ZipLocalHeader& h);
void AppendZipCentralHeader(std::string& out, const ZipCentralHeader& h);
void AppendZipEnd(std::string& out, const ZipEnd& e);

// The data of the extra-field block `id` inside `extra`, or absent when there is none or the
// blocks are malformed before it.
std::optional<std::string_view> FindZipExtraField(std::string_view extra, uint16_t id);

}  // namespace quelmar
