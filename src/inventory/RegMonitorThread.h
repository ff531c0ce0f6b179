// RegMonitorThread.h — watches registry keys and their subtrees and sends WM_REGMONITOR_CHANGE to
// a window once per burst of changes. The window does not wait for the thread: Terminate wakes it,
// and the thread releases itself when it ends.
#pragma once
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "win/Handle.h"
#include "win/RegKey.h"

namespace quelmar {

// Sent to the watching window after a burst of changes: wParam the root and lParam the path (a
// NUL-terminated text, valid during the call) of the first key that changed in it.
inline constexpr UINT WM_REGMONITOR_CHANGE = 2997;

class RegMonitorThread : public std::enable_shared_from_this<RegMonitorThread> {
public:
    HWND NotifyWindow = nullptr;
    DWORD NotifyFilter = 0;   // 0 means every kind of change (names, attributes, values, security)
    // A burst ends when no key has changed for this long (or after kMaxBurstMs); an installer
    // writing an entry value by value thus causes one message, sent when the entry is whole.
    DWORD QuietMs = 100;
    static constexpr DWORD kMaxBurstMs = 2000;

    // Adds a key to watch (before Resume), in `view` (KEY_WOW64_*, or 0 for this program's own).
    // A key that does not exist yet is waited for: its parent's subkeys are watched until it
    // appears, and its appearance counts as a change.
    void Watch(HKEY root, const std::string& path, REGSAM view = 0);

    // Starts watching on a thread of its own; the thread holds the object until it ends.
    void Resume();
    // Asks the thread to end and wakes it; returns at once.
    void Terminate();
    // True once the thread has ended (also when no key could be watched at all).
    bool Finished() const { return finished_; }

private:
    struct WatchedKey {
        HKEY Root;
        std::string Path;
        REGSAM View;
        RegKey Key;                // the key itself, or the nearest parent that exists
        bool AtKey = false;
        UniqueHandle ChangeEvent;
    };

    bool OpenAndArm(WatchedKey& w);
    bool Arm(WatchedKey& w);
    // After w's event fired: arms it again; true when the watched key itself changed or appeared.
    bool Rearm(WatchedKey& w);
    void Execute();

    std::vector<std::unique_ptr<WatchedKey>> watched_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    UniqueHandle wake_;
};

}  // namespace quelmar
