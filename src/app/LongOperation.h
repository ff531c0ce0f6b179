// LongOperation.h — work that takes long (exporting or importing the registry, copying a backup
// back) runs on a worker thread while the main window is disabled and the Wait window is shown;
// the main thread keeps serving its messages, so every window repaints meanwhile.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>

namespace quelmar {

// Runs `work` on a worker thread (with COM for the shell's file operations) and returns when it
// is done, with `owner` enabled again and the Wait window gone. An exception of the work is
// thrown again here, after that.
void RunWithWaitWindow(HWND owner, const std::function<void()>& work);

// A flag set for the life of the object ("an operation runs; the program list waits").
class BusyScope {
public:
    explicit BusyScope(std::atomic<bool>& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::atomic<bool>& busy_;
};

}  // namespace quelmar
