// Reading and selecting the rows of a list view, as a user sees and clicks them.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace quelmar::test {

inline std::string CellText(HWND list, int row, int column) {
    char buf[1024] = {};
    ListView_GetItemText(list, row, column, buf, sizeof buf);
    return buf;
}

// The first row whose cell in `column` reads `text`, or -1.
inline int RowOf(HWND list, const std::string& text, int column = 0) {
    for (int i = 0; i < ListView_GetItemCount(list); ++i)
        if (CellText(list, i, column) == text) return i;
    return -1;
}

// As a click does: that row alone is selected.
inline void SelectRow(HWND list, int row) {
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

}  // namespace quelmar::test
