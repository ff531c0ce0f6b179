/*
 * Writes text to the two standard handles and remembers whether standard output failed. Out and
 * Err share WriteUtf8, which asks the handle whether it is a console and picks UTF-16 or plain
 * bytes. A failed Out is not reported at once: its error is kept until OutFailure is called after
 * the run.
 */
#include "app/cli/ConsoleOutput.h"

#include <algorithm>

#include "win/WideText.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

std::wstring WideFromUtf8(std::string_view utf8) {
    // MultiByteToWideChar treats a length of zero as an error, so empty text is answered here. The
    // first call below only measures, the second converts.
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring w(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), w.data(), n);
    return w;
}

}  // namespace

DWORD WriteUtf8(HANDLE handle, std::string_view utf8) {
    if (!handle || handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
    DWORD mode = 0;
    // GetConsoleMode fails for files and pipes, which makes it the test for a redirected handle;
    // the mode itself is not used.
    if (GetConsoleMode(handle, &mode)) {
        // In pieces: older consoles refuse a single write of more than about 64 KB. A piece never
        // ends between the two halves of a surrogate pair.
        const std::wstring wide = WideFromUtf8(utf8);
        for (size_t done = 0; done < wide.size();) {
            size_t piece = std::min<size_t>(wide.size() - done, 8192);
            // With 10000 units and a high surrogate at index 8191, the first piece shrinks to 8191
            // and the pair opens the next.
            if (done + piece < wide.size() && IS_HIGH_SURROGATE(wide[done + piece - 1])) --piece;
            DWORD written = 0;
            if (!WriteConsoleW(handle, wide.data() + done, DWORD(piece), &written, nullptr) || written == 0)
                return GetLastError();
            done += written;
        }
        return ERROR_SUCCESS;
    }
    for (size_t done = 0; done < utf8.size();) {
        DWORD written = 0;
        if (!WriteFile(handle, utf8.data() + done, DWORD(utf8.size() - done), &written, nullptr) || written == 0)
            return GetLastError();
        // A write may take less than it was offered, so the next one starts where this one
        // stopped.
        done += written;
    }
    return ERROR_SUCCESS;
}

std::string Utf8FromProgramText(std::string_view text) {
    if (GetACP() == CP_UTF8) return std::string(text);
    const std::wstring wide = ToWide(text);
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

ConsoleOutput::ConsoleOutput() : ConsoleOutput(GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_ERROR_HANDLE)) {}

ConsoleOutput::ConsoleOutput(HANDLE out, HANDLE err) : out_(out), err_(err) {}

void ConsoleOutput::Out(std::string_view utf8) {
    const DWORD error = WriteUtf8(out_, utf8);
    // Keeps the first error, as later writes must neither replace nor clear it.
    if (error != ERROR_SUCCESS && outError_ == ERROR_SUCCESS) outError_ = error;
}

// A failing standard error has nowhere left to be reported; the exit code still tells.
void ConsoleOutput::Err(std::string_view utf8) { WriteUtf8(err_, utf8); }

std::string ConsoleOutput::OutFailure() const {
    if (outError_ == ERROR_SUCCESS) return {};
    return "the output could not be written: " + Utf8FromProgramText(SystemErrorText(outError_));
}

}  // namespace quelmar
