/*
 * Builds a popup menu from a list of items, runs it modally and hands back the chosen command, and
 * works out where such a menu should appear. Command 0 marks a separator, which leaves 0 free to
 * mean that nothing was chosen.
 */
#include "app/PopupMenu.h"

#include <commctrl.h>
#include <windowsx.h>

#include "win/WideText.h"

namespace quelmar {

int TrackMenu(HWND owner, POINT at, const std::vector<MenuItem>& items) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return 0;
    for (const MenuItem& item : items) {
        if (item.Command == 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        AppendMenuW(menu, MF_STRING | (item.Enabled ? MF_ENABLED : MF_GRAYED), UINT_PTR(item.Command),
                    ToWide(item.Text).c_str());
        if (item.Default) SetMenuDefaultItem(menu, UINT(item.Command), FALSE);
    }
    // The owner must be in front, or the menu does not close when the user clicks elsewhere.
    SetForegroundWindow(owner);
    // TPM_RETURNCMD makes the result the command itself, and TPM_NONOTIFY keeps the owner from
    // being sent menu messages.
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr);
    DestroyMenu(menu);
    return chosen;
}

POINT ContextMenuPoint(HWND list, LPARAM messagePoint) {
    POINT at{GET_X_LPARAM(messagePoint), GET_Y_LPARAM(messagePoint)};
    if (at.x != -1 || at.y != -1) return at;
    RECT r{};
    const int row = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
    if (row < 0 || !ListView_GetItemRect(list, row, &r, LVIR_LABEL)) GetClientRect(list, &r);
    // A quarter into the label: from 40 to 240 gives x = 90.
    at = {r.left + (r.right - r.left) / 4, r.bottom};
    ClientToScreen(list, &at);
    return at;
}

}  // namespace quelmar
