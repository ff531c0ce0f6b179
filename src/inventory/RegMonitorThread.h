// RegMonitorThread.h — watches a registry key and its subtree and sends WM_REGMONITOR_CHANGE to a
// window after each change. The window does not wait for the thread: Terminate wakes it, and the
// thread releases itself when it ends.
#pragma once
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "win/Handle.h"
#include "win/RegKey.h"

namespace quelmar {

// Sent to the watching window whenever the key changes.
inline constexpr UINT WM_REGMONITOR_CHANGE = 2997;

class TRegMonitorThread : public std::enable_shared_from_this<TRegMonitorThread> {
public:
    HWND NotifyWindow = nullptr;
    std::string MonitoredKey;
    HKEY MonitoredRoot = HKEY_LOCAL_MACHINE;
    DWORD NotifyFilter = 0;   // 0 means every kind of change (names, attributes, values, security)

    // Starts watching on a thread of its own; the thread holds the object until it ends.
    void Resume();
    // Asks the thread to end and wakes it; returns at once.
    void Terminate();
    // True once the thread has ended (also when the key could not be opened).
    bool Finished() const { return finished_; }

private:
    bool StartWatching();
    bool Arm();
    void Execute();

    RegKey key_;
    UniqueHandle ChangeEvent;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    UniqueHandle wake_;
};

}  // namespace quelmar
