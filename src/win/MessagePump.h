// MessagePump.h — keeping the main thread's windows alive while it waits.
#pragma once
#include <windows.h>

#include <functional>

namespace quelmar {

// How a wait of the main thread ended: what it waited for happened, Cancel was pressed, or the
// application is quitting (WM_QUIT stays queued for the message loop).
enum class WaitEnd { Done, Cancelled, Quitting };

// WM_QUIT is queued for this thread: the application is ending.
bool QuitPending();

// Dispatches every pending message of this thread, like a message loop pass that never blocks.
// Returns false when WM_QUIT was seen (it is posted again for the real loop). `handledFirst`, when
// given, sees each message before it is dispatched and keeps it when it returns true (a page's
// own keys).
bool ProcessMessages(const std::function<bool(MSG&)>& handledFirst = {});

// Waits until `handle` is signalled or `timeoutMs` has passed, dispatching messages (sent and
// posted) as they arrive, without spinning. Returns true when the handle was signalled. Once
// WM_QUIT is seen it is left queued and only sent messages are served until the wait ends.
bool WaitWithMessages(HANDLE handle, DWORD timeoutMs = INFINITE);

}  // namespace quelmar
