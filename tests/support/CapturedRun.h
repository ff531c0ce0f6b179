// Runs a program to its end with its standard output and error captured as bytes, as a script
// or a management tool runs the console program.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar::test {

struct CapturedRun {
    bool started = false;
    bool finished = false;   // ended within the time given (else it was terminated)
    DWORD exitCode = 0;
    std::string out;         // the bytes written to standard output
    std::string err;         // and to standard error
};

// `commandLine` is UTF-16, so arguments in any language reach the program as a user types them.
// Standard input is empty. The program must not leave others running that hold its output.
CapturedRun RunCaptured(const std::wstring& commandLine, DWORD timeoutMs = 60000);

}  // namespace quelmar::test
