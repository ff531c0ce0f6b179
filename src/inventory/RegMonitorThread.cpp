#include "inventory/RegMonitorThread.h"

#include <thread>

namespace quelmar {

bool TRegMonitorThread::StartWatching() {
    if (key_.Open(MonitoredRoot, MonitoredKey, KEY_READ) != ERROR_SUCCESS) return false;
    // A private event: a named one would be shared with every other process that opens the name,
    // and another instance resetting or signalling it would lose or invent changes.
    ChangeEvent.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    return ChangeEvent && Arm();
}

bool TRegMonitorThread::Arm() {
    const DWORD filter = NotifyFilter ? NotifyFilter
                                      : REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES |
                                            REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_SECURITY;
    return RegNotifyChangeKeyValue(key_.Get(), TRUE, filter, ChangeEvent.Get(), TRUE) == ERROR_SUCCESS;
}

void TRegMonitorThread::Execute() {
    if (!StartWatching()) return;
    HANDLE waits[2] = {ChangeEvent.Get(), wake_.Get()};
    while (!terminated_) {
        const DWORD r = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (terminated_) break;
        if (r != WAIT_OBJECT_0) continue;
        // Sent, not posted: the next change is armed only after the window has rebuilt its list,
        // so a burst of changes costs one rebuild.
        SendMessageA(NotifyWindow, WM_REGMONITOR_CHANGE, reinterpret_cast<WPARAM>(MonitoredRoot),
                     reinterpret_cast<LPARAM>(MonitoredKey.c_str()));
        ResetEvent(ChangeEvent.Get());
        if (!Arm()) break;
    }
}

void TRegMonitorThread::Resume() {
    wake_.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    std::thread([self = shared_from_this()] {
        self->Execute();
        self->key_.Close();
        self->finished_ = true;
    }).detach();
}

void TRegMonitorThread::Terminate() {
    terminated_ = true;
    SetEvent(wake_.Get());
}

}  // namespace quelmar
