// ScanContext.h — what a scan thread reads from its owner (the uninstall session) and how it
// reports back: the cancel flag, the mode chosen on the options, and the status line it writes
// and shows through a synchronous call into the main thread. The owner keeps every referenced
// object alive until the thread IsDone.
#pragma once
#include <atomic>
#include <functional>
#include <string>

namespace quelmar {

struct ScanContext {
    const std::atomic<bool>& CancelRequested;
    // radioLight checked ("Complete Uninstall (fast)"): the standard folders and the Software
    // keys; otherwise the whole system drive and the whole registry roots.
    bool Fast;
    std::string& Status;               // FileScanStatus or RegistryScanStatus; written by the thread
    std::function<void()> ShowStatus;  // shows Status as the detail line; run on the main thread
};

}  // namespace quelmar
