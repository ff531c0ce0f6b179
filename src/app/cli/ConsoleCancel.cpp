#include "app/cli/ConsoleCancel.h"

#include <mutex>
#include <stdexcept>

namespace quelmar {

namespace {

// The system runs the handler on a thread of its own: the lock keeps the scope from ending while
// the handler still uses it.
std::mutex activeLock;
ConsoleCancel* active = nullptr;

}  // namespace

ConsoleCancel::ConsoleCancel() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    {
        std::lock_guard lock(activeLock);
        if (active) throw std::logic_error("ConsoleCancel: one at a time");
        active = this;
    }
    SetConsoleCtrlHandler(&ConsoleCancel::Handle, TRUE);
}

ConsoleCancel::~ConsoleCancel() {
    SetConsoleCtrlHandler(&ConsoleCancel::Handle, FALSE);
    std::lock_guard lock(activeLock);
    active = nullptr;
}

BOOL WINAPI ConsoleCancel::Handle(DWORD controlType) {
    if (controlType != CTRL_C_EVENT && controlType != CTRL_BREAK_EVENT) return FALSE;
    std::lock_guard lock(activeLock);
    if (!active) return FALSE;
    active->requested_ = true;
    SetEvent(active->event_.Get());
    return TRUE;
}

}  // namespace quelmar
