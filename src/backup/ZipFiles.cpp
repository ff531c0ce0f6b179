/*
 * Moves bytes between memory and disk files at explicit 64-bit offsets, turning failing system
 * calls into a ZipError with the path and the system's reason. Reading is clamped to the size
 * taken at opening. Writing appends through one buffer whose bytes belong just before position_;
 * work elsewhere in the file flushes it first. Close must come last on an output file, since it
 * alone reports a failing final flush or close.
 */
#include "backup/ZipFiles.h"

#include <algorithm>

#include "backup/ZipError.h"
#include "win/WideText.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

// Fewer, larger writes: under Wine each WriteFile is a server round trip.
constexpr size_t kBuffer = 1024 * 1024;
// ReadFile and WriteFile count bytes in a 32-bit DWORD, so longer requests are split; casting 4
// GiB directly would ask for 0 bytes.
constexpr DWORD kLargestRead = 1u << 30;

// The handles are synchronous, so the calls still wait and just take their offset from here:
// 0x100000010 splits into OffsetHigh 1 and Offset 0x10.
OVERLAPPED At(uint64_t offset) {
    OVERLAPPED o{};
    o.Offset = DWORD(offset);
    o.OffsetHigh = DWORD(offset >> 32);
    return o;
}

}  // namespace

std::string ZipFileReason(const std::string& attempt, DWORD code) {
    const std::string text = SystemErrorText(code);
    return attempt + ": " + (text.empty() ? "system error " + std::to_string(code) : text);
}

ZipInputFile::ZipInputFile(const std::string& path) : path_(path) {
    file_.Reset(CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file_) throw ZipError(path, ZipFileReason("could not be opened", GetLastError()));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file_.Get(), &size)) throw ZipError(path, ZipFileReason("could not be read", GetLastError()));
    size_ = uint64_t(size.QuadPart);
}

size_t ZipInputFile::ReadAt(uint64_t offset, void* buffer, size_t count) {
    size_t done = 0;
    while (done < count && offset + done < size_) {
        OVERLAPPED at = At(offset + done);
        DWORD got = 0;
        const DWORD want = DWORD(std::min<size_t>(count - done, kLargestRead));
        if (!ReadFile(file_.Get(), static_cast<char*>(buffer) + done, want, &got, &at)) {
            const DWORD code = GetLastError();
            // With an explicit offset, the end of the file can arrive as this error; like a read
            // of 0 bytes, it gives a short count.
            if (code == ERROR_HANDLE_EOF) break;
            throw ZipError(path_, ZipFileReason("could not be read", code));
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

ZipOutputFile::ZipOutputFile(const std::string& path, const std::string& shownPath)
    : path_(shownPath.empty() ? path : shownPath) {
    file_.Reset(CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    if (!file_) throw ZipError(path_, ZipFileReason("could not be created", GetLastError()));
}

void ZipOutputFile::WriteThrough(uint64_t offset, const void* data, size_t size) {
    for (size_t done = 0; done < size;) {
        OVERLAPPED at = At(offset + done);
        DWORD put = 0;
        const DWORD want = DWORD(std::min<size_t>(size - done, kLargestRead));
        if (!WriteFile(file_.Get(), static_cast<const char*>(data) + done, want, &put, &at))
            throw ZipError(path_, ZipFileReason("could not be written", GetLastError()));
        done += put;
    }
}

void ZipOutputFile::Flush() {
    if (buffer_.empty()) return;
    // position_ already counts the buffered bytes: at 1,500,000 with 500,000 buffered, they go to
    // offset 1,000,000.
    WriteThrough(position_ - buffer_.size(), buffer_.data(), buffer_.size());
    buffer_.clear();
}

void ZipOutputFile::Write(const void* data, size_t size) {
    if (buffer_.size() + size > kBuffer) Flush();
    // A block this large finds the buffer empty, since even one buffered byte would have taken the
    // sum above over kBuffer; writing directly keeps the order.
    if (size >= kBuffer) {
        WriteThrough(position_, data, size);
    } else {
        if (buffer_.capacity() < kBuffer) buffer_.reserve(kBuffer);
        buffer_.append(static_cast<const char*>(data), size);
    }
    position_ += size;
}

void ZipOutputFile::WriteAt(uint64_t offset, const void* data, size_t size) {
    // Buffered bytes must land first, or a later flush could overwrite this change. position_
    // stays, so appending goes on at the end.
    Flush();
    WriteThrough(offset, data, size);
}

void ZipOutputFile::Truncate(uint64_t size) {
    Flush();
    LARGE_INTEGER to{};
    to.QuadPart = LONGLONG(size);
    // SetEndOfFile cuts at the file pointer, which WriteThrough does not rely on, so it is moved
    // here first.
    if (!SetFilePointerEx(file_.Get(), to, nullptr, FILE_BEGIN) || !SetEndOfFile(file_.Get()))
        throw ZipError(path_, ZipFileReason("could not be shortened", GetLastError()));
    position_ = size;
}

void ZipOutputFile::Close(bool toDisk, const FILETIME* modified) {
    Flush();
    // Set after the flush, because a later write would change the time again.
    if (modified && !SetFileTime(file_.Get(), nullptr, nullptr, modified))
        throw ZipError(path_, ZipFileReason("could not be given its time", GetLastError()));
    if (toDisk && !FlushFileBuffers(file_.Get()))
        throw ZipError(path_, ZipFileReason("could not be written", GetLastError()));
    // Release gives up ownership first, so the destructor does not close the handle a second time.
    if (!CloseHandle(file_.Release())) throw ZipError(path_, ZipFileReason("could not be closed", GetLastError()));
}

}  // namespace quelmar
