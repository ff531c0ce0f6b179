// MessageWindow.h — a hidden message-only window of the thread that makes it, answering one
// private message with a function. Other threads reach code that must run on that thread by
// sending the message (a synchronous call into the main thread, a stop request).
#pragma once
#include <windows.h>

#include <functional>

#include "win/WindowBase.h"

namespace quelmar {

class MessageWindow : public WindowBase {
public:
    using Handler = std::function<LRESULT(WPARAM, LPARAM)>;

    // Makes the window on the calling thread; Handle() is nullptr when it could not be made.
    MessageWindow(UINT message, Handler handler);

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    const UINT message_;
    const Handler handler_;
};

}  // namespace quelmar
