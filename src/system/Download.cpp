/*
 * Fetches a web address through HttpGet, into a file or into a string. Both functions pass a
 * callback that takes the body piece by piece and returns false to stop, on a failed write, an
 * oversized text or a cancel request. Succeeded then judges the response, and an exception becomes
 * an ordinary failure result.
 */
#include "system/Download.h"

#include <windows.h>

#include "win/Handle.h"
#include "win/HttpRequest.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

bool Succeeded(const HttpResponse& r, uint64_t received) { return r.Error == 0 && r.Status == 200 && received > 0; }

}  // namespace

bool DownloadToFile(const std::string& address, const std::string& fileName, const DownloadProgress& progress,
                    const std::atomic<bool>* cancel) {
    try {
        const std::wstring wideName = ToWide(fileName);
        // Declared inside the try block, so unwinding closes the handle before the catch handler
        // deletes the file.
        UniqueHandle file(CreateFileW(wideName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
        if (!file) return false;
        uint64_t written = 0;
        bool writeFailed = false;
        const HttpResponse response = HttpGet(address, kDownloadTimeoutMs, [&](std::string_view piece, uint64_t received,
                                                                               uint64_t total) {
            DWORD n = 0;
            if (!WriteFile(file.Get(), piece.data(), DWORD(piece.size()), &n, nullptr) || n != piece.size()) {
                writeFailed = true;
                return false;
            }
            // Updated only after a complete write, so the final check counts bytes that were
            // written to the file, not merely received.
            written = received;
            if (progress) progress(received, total);
            return !Cancelled(cancel);
        });
        // The file was opened without sharing, so it must be closed before DeleteFileW below can
        // remove it or the caller can open it.
        file.Reset();
        if (!writeFailed && Succeeded(response, written)) return true;
        DeleteFileW(wideName.c_str());
        return false;
    } catch (...) {
        // A failing progress display or conversion is a failed download, never a crash of the caller.
        DeleteFileW(ToWide(fileName).c_str());
        return false;
    }
}

std::optional<std::string> DownloadText(const std::string& address, size_t maxBytes, const std::atomic<bool>* cancel) {
    try {
        std::string text;
        const HttpResponse response = HttpGet(address, kDownloadTimeoutMs, [&](std::string_view piece, uint64_t, uint64_t) {
            // Tested before appending, so text never outgrows maxBytes: with a limit of 10 and 8
            // bytes held, a piece of 2 fits and a piece of 3 returns false.
            if (text.size() + piece.size() > maxBytes) return false;
            text.append(piece);
            return !Cancelled(cancel);
        });
        if (!Succeeded(response, text.size())) return std::nullopt;
        return text;
    } catch (...) {
        // Out of memory or the like: the check simply finds nothing.
        return std::nullopt;
    }
}

}  // namespace quelmar
