// ZipFiles.h — files on disk as the ZIP code's byte source and sinks: an archive or a file to
// add, read at offsets; an archive or an extracted member, written through a buffer. Paths are
// the program's UTF-8 text, opened through their UTF-16 form. Failures throw ZipError with the
// path and the system's reason.
#pragma once
#include <windows.h>

#include <string>

#include "backup/ZipStreams.h"
#include "base/ByteReader.h"
#include "win/Handle.h"

namespace quelmar {

// The system's reason for `code` after what was attempted: "could not be read: Access is denied."
std::string ZipFileReason(const std::string& attempt, DWORD code);

class ZipInputFile final : public ByteSource {
public:
    // Opens for reading; others may read the file meanwhile, nobody may write it.
    explicit ZipInputFile(const std::string& path);
    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    UniqueHandle file_;
    uint64_t size_ = 0;
};

class ZipOutputFile final : public ArchiveSink {
public:
    // Creates the file, replacing one of that name. Errors name `shownPath` when given: the
    // archive's own name while it is written under a temporary one.
    explicit ZipOutputFile(const std::string& path, const std::string& shownPath = {});
    // Without Close the last buffered bytes are dropped: the file is incomplete and the caller's
    // error path deletes it.
    ~ZipOutputFile() override = default;

    void Write(const void* data, size_t size) override;
    uint64_t Position() const override { return position_; }
    void WriteAt(uint64_t offset, const void* data, size_t size) override;
    void Truncate(uint64_t size) override;
    // Writes what is buffered, sets the modification time when given, and closes the file;
    // `toDisk` waits until the system has it on the disk (for an archive that is a backup).
    void Close(bool toDisk, const FILETIME* modified = nullptr);
private:
    void Flush();
    void WriteThrough(uint64_t offset, const void* data, size_t size);

    std::string path_;
    UniqueHandle file_;
    std::string buffer_;
    uint64_t position_ = 0;
};

}  // namespace quelmar
