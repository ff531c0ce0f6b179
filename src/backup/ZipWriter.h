// ZipWriter.h — writes a standard ZIP archive member by member into an ArchiveSink: files
// deflated at level 9 (raw deflate, CRC-32 from zlib), stored when empty or when deflating would
// not make them smaller; UTF-8 names with the language-encoding flag; no ZIP64 (an archive or a
// member of 4 GiB or more, or more than 65535 members, is refused); no encryption. Members are
// streamed through in chunks, so memory use does not grow with their size.
// Errors throw ZipError; after one, the archive written so far is incomplete and must be thrown
// away (the file side writes to a temporary name for that reason).
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backup/ZipRecords.h"
#include "backup/ZipStreams.h"
#include "base/ByteReader.h"

namespace quelmar {

class ZipWriter {
public:
    // `archiveName`: the name errors carry (the path the user chose for the archive).
    ZipWriter(ArchiveSink& out, std::string archiveName);

    // Adds a file named `name` (a relative path with forward slashes, UTF-8) whose contents are
    // the `content.Size()` bytes of `content`, read from offset 0 in chunks. A name the reader
    // would refuse to extract (ZipNameProblem) is refused here too.
    void AddFile(std::string_view name, ByteSource& content, DosDateTime modified = {});
    // Adds a folder entry; `name` ends with a slash (one is appended when missing).
    void AddFolder(std::string_view name, DosDateTime modified = {});
    // Writes the central directory and the end record. Nothing can be added afterwards.
    void Finish();

    size_t MemberCount() const { return directory_.size(); }

private:
    struct Entry {
        std::string Name;
        ZipCentralHeader Header;
    };

    Entry& BeginMember(std::string_view name, uint16_t method, DosDateTime modified, bool folder);
    // Writes `size` bytes of `content` deflated; returns the CRC-32 of what was read.
    uint32_t WriteDeflated(std::string_view name, ByteSource& content, uint64_t size);
    uint32_t WriteStored(std::string_view name, ByteSource& content, uint64_t size);
    // Fills `chunk` from `content` at `offset`; a source that ends early is an error.
    size_t ReadChunk(std::string_view name, ByteSource& content, uint64_t offset, uint64_t size);
    void EndMember(Entry& entry);
    uint32_t Offset32(std::string_view member) const;
    [[noreturn]] void Fail(const std::string& reason, std::string_view member = {}) const;

    ArchiveSink& out_;
    std::string archiveName_;
    std::vector<Entry> directory_;
    std::vector<uint8_t> input_;
    std::vector<uint8_t> output_;
    bool finished_ = false;
};

}  // namespace quelmar
