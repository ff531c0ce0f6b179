#include "win/ClickHandlers.h"

namespace quelmar {

void ClickHandlers::Bind(HWND control, std::function<void()> handler) {
    if (control) handlers_[control] = std::move(handler);
}

bool ClickHandlers::Dispatch(HWND control, WORD notification) const {
    // BN_CLICKED and STN_CLICKED are both 0.
    static_assert(BN_CLICKED == STN_CLICKED);
    if (!control || notification != BN_CLICKED) return false;
    const auto found = handlers_.find(control);
    if (found == handlers_.end() || !found->second) return false;
    // A copy: the handler may rebind its own control (or close the window) while it runs.
    const std::function<void()> handler = found->second;
    handler();
    return true;
}

}  // namespace quelmar
