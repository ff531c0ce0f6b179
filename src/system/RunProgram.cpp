#include "system/RunProgram.h"

#include <windows.h>

#include "win/Handle.h"
#include "win/MessagePump.h"

namespace quelmar {

namespace {

// A flag set by another thread, not by a message handler, is seen after at most this long.
constexpr DWORD kCancelPollMs = 100;

// Creates the process from the command line alone, with the caller's environment and folder.
bool StartProcess(const std::string& commandLine, WORD showWindow, PROCESS_INFORMATION& pi) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = showWindow;
    std::string mutableLine = commandLine;  // CreateProcessA may write into the command line
    pi = PROCESS_INFORMATION{};
    return CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
}

}  // namespace

int RunHiddenAndWait(const std::string& commandLine, const std::atomic<bool>& cancelRequested) {
    PROCESS_INFORMATION pi;
    if (!StartProcess(commandLine, SW_HIDE, pi)) return -1;
    UniqueHandle process(pi.hProcess), thread(pi.hThread);
    HANDLE handle = process.Get();
    for (;;) {
        // The Cancel button's handler runs inside this dispatch, so the flag is read right after.
        if (!ProcessMessages()) return -1;
        if (WaitForSingleObject(handle, 0) == WAIT_OBJECT_0) {
            DWORD exitCode = 0;
            return GetExitCodeProcess(handle, &exitCode) ? int(exitCode) : -1;
        }
        if (cancelRequested.load()) return -1;
        // Sleeps until the program ends, a message arrives or the poll interval has passed.
        MsgWaitForMultipleObjectsEx(1, &handle, kCancelPollMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

int LaunchProgram(const std::string& commandLine) {
    PROCESS_INFORMATION pi;
    if (StartProcess(commandLine, SW_SHOWNORMAL, pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return -1;
}

}  // namespace quelmar
