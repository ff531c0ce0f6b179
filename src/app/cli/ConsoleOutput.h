// ConsoleOutput.h — the console program's standard output and error. On a console the UTF-8 text
// goes out as UTF-16 (WriteConsoleW), so every script shows whatever the console's code page;
// redirected to a file or a pipe it goes out as the UTF-8 bytes themselves.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "app/cli/CliOutput.h"

namespace quelmar {

class ConsoleOutput : public CliOutput {
public:
    ConsoleOutput();                      // the process's standard output and error
    ConsoleOutput(HANDLE out, HANDLE err);
    void Out(std::string_view utf8) override;
    void Err(std::string_view utf8) override;
    std::string OutFailure() const override;

private:
    HANDLE out_;
    HANDLE err_;
    DWORD outError_ = ERROR_SUCCESS;
};

// Writes UTF-8 text to a standard handle as described above. Returns the system's error code
// (ERROR_SUCCESS when all of it was written).
DWORD WriteUtf8(HANDLE handle, std::string_view utf8);

// The program's own text (the active code page, UTF-8 under the manifest) as UTF-8: unchanged
// under the manifest, converted on systems that ignore its code page.
std::string Utf8FromProgramText(std::string_view text);

}  // namespace quelmar
