/*
 * A helper thread polls the creating thread for a visible dialog, reads it, runs the next answer
 * on it and appends the result to a shared list under the mutex. Stop ends that loop and returns a
 * copy.
 */
#include "support/DialogSeries.h"

namespace quelmar::test {

DialogSeries::DialogSeries(std::vector<DialogDriver::Answer> answers) : answers_(std::move(answers)) {
    const DWORD threadId = GetCurrentThreadId();
    thread_ = std::thread([this, threadId] { Run(threadId); });
}

DialogSeries::~DialogSeries() { Stop(); }

std::vector<SeenDialog> DialogSeries::Stop() {
    stop_ = true;
    // A second call, as from the destructor after an explicit Stop, finds nothing left to join.
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

void DialogSeries::Run(DWORD threadId) {
    size_t next = 0;
    while (!stop_) {
        HWND dialog = FindVisibleDialog(threadId);
        if (!dialog) {
            Sleep(20);
            continue;
        }
        SeenDialog seen = ReadDialog(dialog);
        if (next < answers_.size()) {
            answers_[next](dialog);
            seen.answered = WaitDialogClosed(dialog, 10000);
        }
        ++next;
        ForceCloseDialog(dialog);
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(std::move(seen));
    }
}

}  // namespace quelmar::test
