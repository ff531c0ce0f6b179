/*
 * Feeds the bytes of a file on disk to the PEInfo parser. Open records the size once, ReadAt
 * serves reads within it, and ReadPEInfo runs the whole sequence for one path. It ignores the
 * result of Open because a failed one leaves size 0, in which the parser finds no signature.
 */
#include "discovery/PEFile.h"

#include <algorithm>

namespace quelmar {

bool FileByteSource::Open(const std::string& path) {
    Close();
    file_.Reset(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file_ || !GetFileSizeEx(file_.Get(), &size) || size.QuadPart < 0) {
        Close();
        return false;
    }
    size_ = uint64_t(size.QuadPart);
    return true;
}

void FileByteSource::Close() {
    file_.Reset();
    size_ = 0;
}

size_t FileByteSource::ReadAt(uint64_t offset, void* buffer, size_t count) {
    if (!file_ || offset >= size_) return 0;
    LARGE_INTEGER to{};
    to.QuadPart = LONGLONG(offset);
    if (!SetFilePointerEx(file_.Get(), to, nullptr, FILE_BEGIN)) return 0;
    size_t total = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (total < count) {
        // ReadFile takes a 32-bit count, so a larger request goes out in pieces of at most 1 GiB.
        const DWORD chunk = DWORD(std::min<size_t>(count - total, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file_.Get(), out + total, chunk, &got, nullptr) || got == 0) break;
        total += got;
    }
    return total;
}

PEInfo ReadPEInfo(const std::string& path) {
    FileByteSource stream;
    stream.Open(path);
    PEInfo info(stream, path);
    stream.Close();
    return info;
}

}  // namespace quelmar
