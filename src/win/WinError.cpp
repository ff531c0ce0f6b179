#include "win/WinError.h"

#include "base/AsciiText.h"

namespace quelmar {

std::string SystemErrorText(DWORD code) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                   nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string r;
    if (n && text) r = TrimRight(std::string(text, n));
    if (text) LocalFree(text);
    return r;
}

OSError::OSError(DWORD code) : QuelmarError([code] {
      std::string t = SystemErrorText(code);
      return t.empty() ? "System Error.  Code: " + std::to_string(code) + "." : t;
  }()), code_(code) {}

void RaiseOSError(DWORD code) { throw OSError(code); }
void RaiseLastOSError() { throw OSError(GetLastError()); }

}  // namespace quelmar
