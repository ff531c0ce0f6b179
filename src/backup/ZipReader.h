// ZipReader.h — reads a ZIP archive from a ByteSource: lists its members from the central
// directory and streams each one's contents out in chunks, checking everything an archive could
// lie about. Opening refuses, as a whole, an archive that cannot be extracted safely: no end
// record or a damaged or truncated central directory, ZIP64 or multi-disk archives, encrypted
// members, methods other than stored and deflate, member data outside the archive, and names
// that could reach outside the target folder or name a device (ZipNameProblem). Extracting checks
// the local header against the directory, both sizes and the CRC-32.
// Errors throw ZipError naming the archive (and the member).
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "backup/ZipRecords.h"
#include "backup/ZipStreams.h"
#include "base/ByteReader.h"

namespace quelmar {

struct ZipMember {
    std::string Name;          // UTF-8, forward slashes as stored; folders end with a slash
    bool IsFolder = false;
    uint16_t Flags = 0;
    uint16_t Method = kZipStored;
    DosDateTime Modified;
    uint32_t Crc32 = 0;
    uint32_t CompressedSize = 0;
    uint32_t UncompressedSize = 0;
    uint32_t LocalHeaderOffset = 0;
    std::string StoredName;    // the name's bytes as the directory holds them
};

class ZipReader {
public:
    // Reads and checks the central directory of `archive` (which must outlive the reader);
    // `archiveName` is the name errors carry.
    ZipReader(ByteSource& archive, std::string archiveName);

    const std::vector<ZipMember>& Members() const { return members_; }

    // Streams the member's contents into `out`. At the first fault it throws, with what came
    // before already written: the caller throws that output away.
    void Extract(const ZipMember& member, ByteSink& out);
    // Reads and checks every member, keeping nothing ("unzip -t").
    void Test();

private:
    void ReadDirectory();
    ZipMember CheckedMember(const ZipCentralHeader& h, uint64_t at);
    uint64_t CheckedDataStart(const ZipMember& member);
    uint32_t CopyStored(const ZipMember& member, uint64_t at, ByteSink& out);
    uint32_t Inflate(const ZipMember& member, uint64_t at, ByteSink& out);
    void ReadExactly(const ZipMember& member, uint64_t offset, size_t count);
    [[noreturn]] void Fail(const std::string& reason) const;
    [[noreturn]] void Fail(const ZipMember& member, const std::string& reason) const;

    ByteSource& source_;
    ByteReader in_;
    std::string archiveName_;
    uint64_t centralOffset_ = 0;   // member data ends before here
    std::vector<ZipMember> members_;
    std::vector<uint8_t> input_;
    std::vector<uint8_t> output_;
};

}  // namespace quelmar
