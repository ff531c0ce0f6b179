// PopupMenu.h — the context menus of the window's lists: their items as data (tested without a
// menu on the screen) and showing them where the user asked for one.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace quelmar {

struct MenuItem {
    int Command = 0;   // 0: a separator
    std::string Text;
    bool Enabled = true;
    bool Default = false;   // drawn bold: what a double-click or Enter does
};

// Shows the menu at `at` (screen coordinates) and returns the chosen command, 0 when none was.
int TrackMenu(HWND owner, POINT at, const std::vector<MenuItem>& items);

// Where a context menu asked for by WM_CONTEXTMENU belongs: at the mouse, or under the list's
// focused row when it came from the keyboard (Shift+F10, the menu key: the point is -1, -1).
POINT ContextMenuPoint(HWND list, LPARAM messagePoint);

}  // namespace quelmar
