/*
 * Creates a message-only window and passes its one chosen message to the handler; everything else
 * gets default handling.
 */
#include "win/MessageWindow.h"

namespace quelmar {

MessageWindow::MessageWindow(UINT message, Handler handler) : message_(message), handler_(std::move(handler)) {
    static const WindowClass kClass{"QuelmarMessageWindow", 0, nullptr};
    // Comes after both members are set, since creation itself already sends messages.
    CreateHandle(kClass, 0, "", 0, 0, 0, 0, 0, HWND_MESSAGE);
}

LRESULT MessageWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == message_ && handler_) return handler_(wp, lp);
    return DefaultHandling(msg, wp, lp);
}

}  // namespace quelmar
