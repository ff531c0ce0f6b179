// WorkerThread.h — the shape shared by the worker threads of an uninstall: started running, the
// work inside a catch-all, an atomic Done flag set as the last action, and IsDone true when Done is
// set or termination was requested. The owner waits with WaitForWorker, which keeps the main
// thread's windows alive, and then releases the object.
#pragma once
#include <windows.h>

#include <atomic>
#include <thread>

#include "win/Handle.h"
#include "win/MessagePump.h"

namespace quelmar {

class WorkerThread {
public:
    WorkerThread();
    // Waits for the thread to end, serving only calls that it sends to this thread meanwhile (a
    // terminated worker may still be inside a status call), then joins it.
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts Execute on a new thread. Derived constructors call nothing; the owner calls Start.
    void Start();

    void Terminate() { terminated_ = true; SetEvent(doneEvent_.Get()); }
    bool Terminated() const { return terminated_; }
    bool IsDone() const { return Done || terminated_; }
    // Signalled when Done is set or termination is requested.
    HANDLE DoneEvent() const { return doneEvent_.Get(); }
    // Signalled when Execute has returned (or was never started).
    HANDLE FinishedEvent() const { return finishedEvent_.Get(); }
    bool Finished() const { return !started_ || WaitForSingleObject(finishedEvent_.Get(), 0) == WAIT_OBJECT_0; }

    std::atomic<bool> Done{false};

protected:
    virtual void Execute() = 0;
    // What the destructor does, for derived destructors whose members Execute still uses: their
    // members die before this base's destructor runs, so they wait here first.
    void WaitForExecute();

private:
    void Run();

    std::thread thread_;
    bool started_ = false;
    std::atomic<bool> terminated_{false};
    UniqueHandle doneEvent_;
    UniqueHandle finishedEvent_;
};

// Processes window messages of the main thread, without spinning, until the worker IsDone and
// its Execute has returned. The worker always ends first; Quitting tells that WM_QUIT arrived
// meanwhile, so the caller stops rather than starting the next step.
WaitEnd WaitForWorker(WorkerThread& worker);

}  // namespace quelmar
