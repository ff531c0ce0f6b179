// ByteReader.h — bounds-checked reading of little-endian values from untrusted bytes: a file on
// disk or a block in memory. Nothing here reads outside the bytes it was given, whatever the
// offsets say; a value that does not lie wholly inside them is reported as absent.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quelmar {

// Random access to a sequence of bytes of known size (a file, a buffer).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Copies up to `count` bytes from `offset` into `buffer`; returns how many were delivered
    // (fewer at the end, none beyond it).
    virtual size_t ReadAt(uint64_t offset, void* buffer, size_t count) = 0;
};

class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override;

private:
    std::span<const uint8_t> bytes_;
};

// True when [offset, offset + count) lies inside `size` bytes (no overflow for any input).
constexpr bool RangeInside(uint64_t offset, uint64_t count, uint64_t size) {
    return offset <= size && count <= size - offset;
}

// Little-endian values inside a span; absent when the value does not lie wholly inside it.
std::optional<uint8_t> LoadU8(std::span<const uint8_t> bytes, uint64_t offset);
std::optional<uint16_t> LoadU16(std::span<const uint8_t> bytes, uint64_t offset);
std::optional<uint32_t> LoadU32(std::span<const uint8_t> bytes, uint64_t offset);
std::optional<uint64_t> LoadU64(std::span<const uint8_t> bytes, uint64_t offset);

// Reads values at absolute offsets of a source whose size is taken once.
class ByteReader {
public:
    explicit ByteReader(ByteSource& source) : source_(source), size_(source.Size()) {}

    uint64_t Size() const { return size_; }
    bool Contains(uint64_t offset, uint64_t count) const { return RangeInside(offset, count, size_); }

    // Reads `count` bytes at `offset`; what lies beyond the end reads as zero bytes, as in a
    // header buffer that was cleared before a short read. Returns the number actually delivered.
    size_t ReadZeroFilled(uint64_t offset, void* buffer, size_t count);
    template <size_t N>
    std::array<uint8_t, N> Block(uint64_t offset) {
        std::array<uint8_t, N> b{};
        ReadZeroFilled(offset, b.data(), N);
        return b;
    }

    std::optional<uint8_t> U8(uint64_t offset);
    std::optional<uint16_t> U16(uint64_t offset);
    std::optional<uint32_t> U32(uint64_t offset);
    std::optional<uint64_t> U64(uint64_t offset);

    // Up to `maxLength` bytes at `offset`, cut at the first zero byte and at the end.
    std::string ZeroTerminated(uint64_t offset, size_t maxLength);
    // Up to `length` bytes at `offset`, cut at the end.
    std::string Bytes(uint64_t offset, size_t length);

private:
    template <typename T>
    std::optional<T> Load(uint64_t offset);

    ByteSource& source_;
    uint64_t size_;
};

}  // namespace quelmar
