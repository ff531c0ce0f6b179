// ScanContext.h — what a scan thread reads from its owner (the uninstall session) and how it
// reports back: the cancel flag, the mode chosen on the options, and the status line it writes
// and shows through a synchronous call into the main thread. The owner keeps every referenced
// object alive until the thread IsDone.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "system/ProtectedPlaces.h"

namespace quelmar {

struct ScanContext {
    const std::atomic<bool>& CancelRequested;
    // radioLight checked ("Complete Uninstall (fast)"): the standard folders and the Software
    // keys; otherwise the whole system drive and the whole registry roots.
    bool Fast;
    std::string& Status;               // FileScanStatus or RegistryScanStatus; written by the thread
    std::function<void()> ShowStatus;  // shows Status as the detail line; run on the main thread
    // What no finding may be: the protected places of this uninstall, with the other programs
    // collected at its start. Without it a scan looks the system's places up itself and knows of
    // no other program.
    std::shared_ptr<const ProtectedPlaces> Protected = nullptr;

    // The places a scan judges its findings by: those given, or the system's looked up now.
    std::shared_ptr<const ProtectedPlaces> PlacesOrCurrent() const {
        return Protected ? Protected : std::make_shared<const ProtectedPlaces>(ProtectedPlaces::Current());
    }
};

}  // namespace quelmar
