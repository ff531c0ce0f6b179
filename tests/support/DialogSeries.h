// Answers every dialog a thread shows while the test waits for something else (a start-up that
// may or may not ask questions): each dialog is recorded and answered with the next answer of the
// list; dialogs beyond the list are recorded and closed by force, so a test never hangs on them.
#pragma once
#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "support/DialogDriver.h"

namespace quelmar::test {

class DialogSeries {
public:
    // Watches the calling thread's dialogs.
    explicit DialogSeries(std::vector<DialogDriver::Answer> answers);
    ~DialogSeries();
    DialogSeries(const DialogSeries&) = delete;
    DialogSeries& operator=(const DialogSeries&) = delete;

    // Stops watching (after a dialog being answered has closed) and returns every dialog seen.
    std::vector<SeenDialog> Stop();

private:
    void Run(DWORD threadId);

    std::vector<DialogDriver::Answer> answers_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<SeenDialog> seen_;
    std::thread thread_;
};

}  // namespace quelmar::test
