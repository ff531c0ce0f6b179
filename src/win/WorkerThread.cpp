#include "win/WorkerThread.h"

#include "win/MessagePump.h"

namespace quelmar {

WorkerThread::WorkerThread()
    : doneEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      finishedEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

WorkerThread::~WorkerThread() { WaitForExecute(); }

void WorkerThread::WaitForExecute() {
    if (!thread_.joinable()) return;
    HANDLE finished = finishedEvent_.Get();
    while (MsgWaitForMultipleObjects(1, &finished, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    thread_.join();
}

void WorkerThread::Start() {
    started_ = true;
    thread_ = std::thread([this] { Run(); });
}

void WorkerThread::Run() {
    try {
        Execute();
    } catch (...) {
        // A failing worker ends like a finished one: its owner reads what the results hold.
    }
    Done = true;
    SetEvent(doneEvent_.Get());
    SetEvent(finishedEvent_.Get());
}

WaitEnd WaitForWorker(WorkerThread& worker) {
    while (!worker.IsDone()) WaitWithMessages(worker.DoneEvent(), 100);
    // A terminated worker is done by definition but may still be unwinding; it must be out of
    // Execute before its owner frees it, or its members would die under it.
    while (!worker.Finished()) WaitWithMessages(worker.FinishedEvent(), 100);
    return QuitPending() ? WaitEnd::Quitting : WaitEnd::Done;
}

}  // namespace quelmar
