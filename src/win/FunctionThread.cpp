#include "win/FunctionThread.h"

#include "win/ComInit.h"

namespace quelmar {

void TFunctionThread::Execute() {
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
        TFunctionThread thread(work);
        thread.Start();
        WaitForWorker(thread);
        error = thread.Error();
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace quelmar
