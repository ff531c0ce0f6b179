/*
 * Runs a function on a worker thread with COM initialised and carries its exception back to the
 * caller.
 */
#include "win/FunctionThread.h"

#include "win/ComInit.h"

namespace quelmar {

void FunctionThread::Execute() {
    try {
        ComInit com;
        work_();
    } catch (...) {
        error_ = std::current_exception();
    }
}

void RunOnWorker(const std::function<void()>& work) {
    std::exception_ptr error;
    {
        FunctionThread thread(work);
        thread.Start();
        WaitForWorker(thread);
        // Copied out because the thread object is destroyed before the rethrow.
        error = thread.Error();
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace quelmar
