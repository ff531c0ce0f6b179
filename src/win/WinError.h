// WinError.h — operating-system errors as exceptions, and the system's text for an error code.
#pragma once
#include <windows.h>

#include <stdexcept>
#include <string>

namespace quelmar {

// An error of the program with a fixed text ("Bad Process ID", ...).
class QuelmarError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An error the system reported, with its code and the system's message for it.
class OSError : public QuelmarError {
public:
    explicit OSError(DWORD code);
    OSError(DWORD code, const std::string& text) : QuelmarError(text), code_(code) {}
    DWORD Code() const { return code_; }

private:
    DWORD code_;
};

// The system's message for an error code, without the trailing line break ("" when unknown).
std::string SystemErrorText(DWORD code);

[[noreturn]] void RaiseOSError(DWORD code);
[[noreturn]] void RaiseLastOSError();

}  // namespace quelmar
