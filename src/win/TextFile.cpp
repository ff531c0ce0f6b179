/*
 * Moves a whole file to or from a string with a single read or write call, returning at the first
 * error.
 */
#include "win/TextFile.h"

#include "win/Handle.h"
#include "win/WideText.h"

namespace quelmar {

DWORD ReadTextFile(const std::string& fileName, std::string& text, size_t maxBytes) {
    UniqueHandle file(CreateFileW(ToWide(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return GetLastError();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) return GetLastError();
    // Checked before the resize, so an oversized file costs no allocation and leaves text as it
    // was.
    if (uint64_t(size.QuadPart) > maxBytes) return ERROR_FILE_TOO_LARGE;
    text.resize(size_t(size.QuadPart));
    DWORD read = 0;
    if (!text.empty() && !ReadFile(file.Get(), text.data(), DWORD(text.size()), &read, nullptr)) return GetLastError();
    // Others may write to the file while it is open, so fewer bytes than its measured size can
    // arrive; an empty file skips the read and leaves 0 here.
    text.resize(read);
    return ERROR_SUCCESS;
}

DWORD WriteTextFile(const std::string& fileName, const std::string& text) {
    UniqueHandle file(CreateFileW(ToWide(fileName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return GetLastError();
    DWORD written = 0;
    if (!WriteFile(file.Get(), text.data(), DWORD(text.size()), &written, nullptr)) return GetLastError();
    // A write can succeed and still be short, so the count is compared too.
    return written == text.size() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

}  // namespace quelmar
