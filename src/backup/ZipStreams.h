// ZipStreams.h — where the ZIP code's bytes go: a sink for a member's contents as they are
// extracted, and a sink for the archive being written, which must also let the writer go back to
// fill in a header once the member's size and CRC are known. (Bytes are read through ByteSource,
// base/ByteReader.h.) Sinks report failures by throwing ZipError.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace quelmar {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(const void* data, size_t size) = 0;
};

class ArchiveSink : public ByteSink {
public:
    // The number of bytes written so far (the offset where the next Write lands).
    virtual uint64_t Position() const = 0;
    // Overwrites bytes already written, without moving the position.
    virtual void WriteAt(uint64_t offset, const void* data, size_t size) = 0;
    // Drops everything from `size` on; the position becomes `size`.
    virtual void Truncate(uint64_t size) = 0;
};

// Everything in memory: archives in tests and fuzzing, members that are known to be small.
class MemorySink final : public ArchiveSink {
public:
    void Write(const void* data, size_t size) override;
    uint64_t Position() const override { return bytes_.size(); }
    void WriteAt(uint64_t offset, const void* data, size_t size) override;
    void Truncate(uint64_t size) override;

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Counts and forgets: testing an archive reads every member without keeping it.
class DiscardingSink final : public ByteSink {
public:
    void Write(const void*, size_t size) override { written_ += size; }
    uint64_t Written() const { return written_; }

private:
    uint64_t written_ = 0;
};

}  // namespace quelmar
