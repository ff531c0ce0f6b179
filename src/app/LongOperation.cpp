#include "app/LongOperation.h"

#include <exception>

#include "app/WaitWindow.h"
#include "win/ComInit.h"
#include "win/WorkerThread.h"

namespace quelmar {

namespace {

class TLongOperationThread final : public TWorkerThread {
public:
    explicit TLongOperationThread(const std::function<void()>& work) : work_(work) {}
    ~TLongOperationThread() override { WaitForExecute(); }
    std::exception_ptr Error() const { return error_; }

protected:
    void Execute() override {
        try {
            ComInit com;
            work_();
        } catch (...) {
            error_ = std::current_exception();
        }
    }

private:
    const std::function<void()>& work_;
    std::exception_ptr error_;
};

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
    TWaitForm wait_;
};

}  // namespace

void RunWithWaitWindow(HWND owner, const std::function<void()>& work) {
    std::exception_ptr error;
    {
        WaitingWindows waiting(owner);
        TLongOperationThread thread(work);
        thread.Start();
        WaitForWorker(thread);
        error = thread.Error();
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace quelmar
