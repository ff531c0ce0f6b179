#include "inventory/RegMonitorThread.h"

#include <thread>

namespace quelmar {

void RegMonitorThread::Watch(HKEY root, const std::string& path, REGSAM view) {
    auto w = std::make_unique<WatchedKey>();
    w->Root = root;
    w->Path = path;
    w->View = view;
    watched_.push_back(std::move(w));
}

bool RegMonitorThread::OpenAndArm(WatchedKey& w) {
    w.Key.Close();
    // Closing a watched key signals its event; that is no change.
    ResetEvent(w.ChangeEvent.Get());
    std::string path = w.Path;
    w.AtKey = w.Key.Open(w.Root, path, KEY_NOTIFY | KEY_READ | w.View) == ERROR_SUCCESS;
    while (!w.Key.IsOpen() && !path.empty()) {
        const size_t cut = path.rfind('\\');
        path = cut == std::string::npos ? std::string() : path.substr(0, cut);
        w.Key.Open(w.Root, path, KEY_NOTIFY | w.View);
    }
    return w.Key.IsOpen() && Arm(w);
}

bool RegMonitorThread::Arm(WatchedKey& w) {
    const DWORD all = NotifyFilter ? NotifyFilter
                                   : REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES |
                                         REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_SECURITY;
    // A parent is watched only for its own subkeys coming and going: the key waited for is one.
    return RegNotifyChangeKeyValue(w.Key.Get(), w.AtKey, w.AtKey ? all : REG_NOTIFY_CHANGE_NAME,
                                   w.ChangeEvent.Get(), TRUE) == ERROR_SUCCESS;
}

bool RegMonitorThread::Rearm(WatchedKey& w) {
    ResetEvent(w.ChangeEvent.Get());
    if (w.AtKey) {
        // A key that was deleted cannot be watched again: its parent is, until it comes back.
        if (!Arm(w)) OpenAndArm(w);
        return true;
    }
    OpenAndArm(w);
    return w.AtKey;
}

void RegMonitorThread::Execute() {
    std::vector<HANDLE> waits;
    bool any = false;
    for (auto& w : watched_) {
        w->ChangeEvent.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        any |= OpenAndArm(*w);
        waits.push_back(w->ChangeEvent.Get());
    }
    if (!any) return;
    waits.push_back(wake_.Get());
    const DWORD count = DWORD(waits.size());
    // The events that fired: every one is armed again at once, so no change goes unseen.
    const auto takeChanges = [&](DWORD first, WatchedKey*& changed) {
        for (DWORD i = first; i + 1 < count; ++i) {
            if (WaitForSingleObject(waits[i], 0) != WAIT_OBJECT_0) continue;
            if (Rearm(*watched_[i]) && !changed) changed = watched_[i].get();
        }
    };
    while (!terminated_) {
        const DWORD r = WaitForMultipleObjects(count, waits.data(), FALSE, INFINITE);
        if (terminated_) break;
        if (r >= WAIT_OBJECT_0 + count - 1) continue;
        WatchedKey* changed = nullptr;
        takeChanges(r - WAIT_OBJECT_0, changed);
        const ULONGLONG burstEnd = GetTickCount64() + kMaxBurstMs;
        while (!terminated_ && GetTickCount64() < burstEnd) {
            const DWORD more = WaitForMultipleObjects(count, waits.data(), FALSE, QuietMs);
            if (more == WAIT_TIMEOUT || more >= WAIT_OBJECT_0 + count - 1) break;
            takeChanges(more - WAIT_OBJECT_0, changed);
        }
        if (terminated_) break;
        // Sent, not posted: the window rebuilds its list before the next burst is reported.
        if (changed)
            SendMessageA(NotifyWindow, WM_REGMONITOR_CHANGE, reinterpret_cast<WPARAM>(changed->Root),
                         reinterpret_cast<LPARAM>(changed->Path.c_str()));
    }
}

void RegMonitorThread::Resume() {
    wake_.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    std::thread([self = shared_from_this()] {
        self->Execute();
        for (auto& w : self->watched_) w->Key.Close();
        self->finished_ = true;
    }).detach();
}

void RegMonitorThread::Terminate() {
    terminated_ = true;
    SetEvent(wake_.Get());
}

}  // namespace quelmar
