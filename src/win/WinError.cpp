/*
 * Turns system error codes into readable text and throws them as exceptions that keep the code.
 */
#include "win/WinError.h"

#include "base/AsciiText.h"
#include "win/WideText.h"

namespace quelmar {

std::string SystemErrorText(DWORD code) {
    // The wide call reports its length in UTF-16 units; the text is converted once.
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address through the cast pointer, so it must
    // go back through LocalFree.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string r;
    if (n && text) r = TrimRight(FromWide(std::wstring_view(text, n)));
    if (text) LocalFree(text);
    return r;
}

// The base class needs the message first, so a lambda called in place builds it, falling back to
// the number when the system has no text.
OSError::OSError(DWORD code) : QuelmarError([code] {
      std::string t = SystemErrorText(code);
      return t.empty() ? "System Error.  Code: " + std::to_string(code) + "." : t;
  }()), code_(code) {}

void RaiseOSError(DWORD code) { throw OSError(code); }
// GetLastError is read before the constructor's own system calls can change it.
void RaiseLastOSError() { throw OSError(GetLastError()); }

}  // namespace quelmar
