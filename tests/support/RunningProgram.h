// RunningProgram.h — a program's executable started by a test and left running until the test
// ends it (or an uninstall does).
#pragma once
#include <windows.h>

#include <string>

#include "win/Handle.h"

namespace quelmar::test {

struct RunningProgram {
    explicit RunningProgram(const std::string& exe) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::string line = "\"" + exe + "\" 60000 0";
        if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            process.Reset(pi.hProcess);
            CloseHandle(pi.hThread);
            WaitForInputIdle(pi.hProcess, 2000);
            Sleep(300);
        }
    }
    ~RunningProgram() {
        if (Running()) TerminateProcess(process.Get(), 1);
    }
    bool Running() const { return process && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT; }
    bool EndsSoon() const { return process && WaitForSingleObject(process.Get(), 5000) == WAIT_OBJECT_0; }

    UniqueHandle process;
};

}  // namespace quelmar::test
