// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace quelmar {

namespace {

// Decodes little-endian numbers by two routes: the LoadU functions read straight from a span,
// while ByteReader first fetches the bytes from its source into a local buffer. Both check the
// range before decoding and give nullopt, not a partial value. ByteReader's numbers and strings
// pass through ReadZeroFilled, whose count tells how many bytes really came from the source.
template <typename T>
T LittleEndian(const uint8_t* p) {
    T v = 0;
    // Goes from the last byte down: the bytes 34 12 give 0x12, then 0x1234.
    for (size_t i = sizeof(T); i-- > 0;) v = T(v << 8) | T(p[i]);
    return v;
}

template <typename T>
std::optional<T> LoadFromSpan(std::span<const uint8_t> bytes, uint64_t offset) {
    if (!RangeInside(offset, sizeof(T), bytes.size())) return std::nullopt;
    return LittleEndian<T>(bytes.data() + offset);
}

}  // namespace

size_t MemoryByteSource::ReadAt(uint64_t offset, void* buffer, size_t count) {
    // Must come before the subtraction below, which would wrap for an offset past the end.
    if (offset >= bytes_.size()) return 0;
    const size_t n = std::min<uint64_t>(count, bytes_.size() - offset);
    if (n) std::memcpy(buffer, bytes_.data() + offset, n);
    return n;
}

std::optional<uint8_t> LoadU8(std::span<const uint8_t> b, uint64_t o) { return LoadFromSpan<uint8_t>(b, o); }
std::optional<uint16_t> LoadU16(std::span<const uint8_t> b, uint64_t o) { return LoadFromSpan<uint16_t>(b, o); }
std::optional<uint32_t> LoadU32(std::span<const uint8_t> b, uint64_t o) { return LoadFromSpan<uint32_t>(b, o); }
std::optional<uint64_t> LoadU64(std::span<const uint8_t> b, uint64_t o) { return LoadFromSpan<uint64_t>(b, o); }

size_t ByteReader::ReadZeroFilled(uint64_t offset, void* buffer, size_t count) {
    size_t got = 0;
    if (offset < size_) {
        // With 10 bytes in the source, a request for 4 at offset 8 reads 2, clears the other 2 and
        // returns 2.
        const size_t want = std::min<uint64_t>(count, size_ - offset);
        got = source_.ReadAt(offset, buffer, want);
        if (got > want) got = want;  // a source never gets to write past what was asked
    }
    // got is at most count here, so the length cannot wrap.
    std::memset(static_cast<uint8_t*>(buffer) + got, 0, count - got);
    return got;
}

template <typename T>
std::optional<T> ByteReader::Load(uint64_t offset) {
    if (!Contains(offset, sizeof(T))) return std::nullopt;
    uint8_t b[sizeof(T)];
    // The size was taken when the reader was made, so a source may still deliver less than
    // Contains promised.
    if (ReadZeroFilled(offset, b, sizeof b) != sizeof b) return std::nullopt;
    return LittleEndian<T>(b);
}

std::optional<uint8_t> ByteReader::U8(uint64_t offset) { return Load<uint8_t>(offset); }
std::optional<uint16_t> ByteReader::U16(uint64_t offset) { return Load<uint16_t>(offset); }
std::optional<uint32_t> ByteReader::U32(uint64_t offset) { return Load<uint32_t>(offset); }
std::optional<uint64_t> ByteReader::U64(uint64_t offset) { return Load<uint64_t>(offset); }

std::string ByteReader::Bytes(uint64_t offset, size_t length) {
    std::string s(length, '\0');
    // The full length is allocated before the read, then cut to what was delivered; a huge length
    // costs memory even near the end.
    s.resize(ReadZeroFilled(offset, s.data(), length));
    return s;
}

std::string ByteReader::ZeroTerminated(uint64_t offset, size_t maxLength) {
    std::string s = Bytes(offset, maxLength);
    const size_t zero = s.find('\0');
    if (zero != std::string::npos) s.resize(zero);
    return s;
}

}  // namespace quelmar
