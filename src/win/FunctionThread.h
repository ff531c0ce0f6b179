// FunctionThread.h — a worker that runs one piece of work given as a function (exporting the
// registry, copying a backup back), with COM for the shell's file operations. An exception of the
// work is kept for the owner, who rethrows it once the worker IsDone.
#pragma once
#include <exception>
#include <functional>

#include "win/WorkerThread.h"

namespace quelmar {

class FunctionThread final : public WorkerThread {
public:
    // `work` must outlive the thread. The owner calls Start() and waits with WaitForWorker.
    explicit FunctionThread(const std::function<void()>& work) : work_(work) {}
    ~FunctionThread() override { WaitForExecute(); }

    // The exception the work ended with; empty when it ran to its end.
    std::exception_ptr Error() const { return error_; }

protected:
    void Execute() override;

private:
    const std::function<void()>& work_;
    std::exception_ptr error_;
};

// Runs `work` on a FunctionThread and waits for it with WaitForWorker (the main thread's
// windows stay alive meanwhile); its exception is thrown again here.
void RunOnWorker(const std::function<void()>& work);

}  // namespace quelmar
