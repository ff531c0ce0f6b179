// ConsoleCancel.h — Ctrl+C and Ctrl+Break as the console program's Cancel button. While a
// ConsoleCancel lives, the keys set its flag (which a running uninstall reads as the window's
// Cancel) and signal its event (which ends a wait at once) instead of ending the process in the
// middle of a backup or a removal. Outside such a scope the system's handling applies: a command
// that cannot be cancelled is simply ended by Ctrl+C.
#pragma once
#include <windows.h>

#include <atomic>

#include "win/Handle.h"

namespace quelmar {

class ConsoleCancel {
public:
    // Installs the handler; at most one lives at a time.
    ConsoleCancel();
    ~ConsoleCancel();
    ConsoleCancel(const ConsoleCancel&) = delete;
    ConsoleCancel& operator=(const ConsoleCancel&) = delete;

    const std::atomic<bool>& Requested() const { return requested_; }
    HANDLE Event() const { return event_.Get(); }   // manual reset, signalled with the flag

    // What the system's handler thread runs for `controlType`: true (handled) for Ctrl+C and
    // Ctrl+Break after asking to cancel; false for closing the console, logging off and shutting
    // down, which the system then ends as usual.
    static BOOL WINAPI Handle(DWORD controlType);

private:
    std::atomic<bool> requested_{false};
    UniqueHandle event_;
};

}  // namespace quelmar
