#include "app/LongOperation.h"

#include "app/WaitWindow.h"
#include "win/FunctionThread.h"

namespace quelmar {

namespace {

// The main window is disabled and the Wait window shown for the life of this object.
class WaitingWindows {
public:
    explicit WaitingWindows(HWND owner) : owner_(owner), wait_(owner) {
        EnableWindow(owner_, FALSE);
        wait_.Show();
    }
    ~WaitingWindows() {
        // Enabled before the Wait window goes, so that activation returns to the main window.
        EnableWindow(owner_, TRUE);
    }
    WaitingWindows(const WaitingWindows&) = delete;
    WaitingWindows& operator=(const WaitingWindows&) = delete;

private:
    HWND owner_;
    WaitWindow wait_;
};

}  // namespace

void RunWithWaitWindow(HWND owner, const std::function<void()>& work) {
    WaitingWindows waiting(owner);
    RunOnWorker(work);
}

}  // namespace quelmar
