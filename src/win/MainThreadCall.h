// MainThreadCall.h — synchronous calls from worker threads into the main thread. Workers never
// touch windows: they hand a function to the main thread and wait until it has run there.
// The call is a SendMessage to a hidden message-only window, so it is served by any message loop
// or message-processing wait of the main thread.
#pragma once
#include <functional>

namespace quelmar {

// Creates the hidden window; must run on the main thread before the first worker starts. Later
// calls do nothing.
void InitMainThreadCalls();

// Whether the calling thread is the one that ran InitMainThreadCalls.
bool IsMainThread();

// Runs f on the main thread and returns when it has run. On the main thread itself (or before
// InitMainThreadCalls) f runs at once. Exceptions of f are caught on the main thread and dropped:
// a status display must never take a worker down.
void RunOnMainThread(const std::function<void()>& f);

}  // namespace quelmar
