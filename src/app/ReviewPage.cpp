#include "app/ReviewPage.h"

#include <commctrl.h>

#include "app/MainWindowColors.h"
#include "win/Controls.h"
#include "win/MessagePump.h"

namespace quelmar {

namespace {

constexpr int kButtonWidth = 120, kButtonHeight = 28, kMargin = 10;

HWND PushButton(HWND parent, const char* caption) {
    HWND b = CreateControl(parent, "BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, kButtonWidth,
                           kButtonHeight);
    SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
    return b;
}

void AddColumn(HWND list, int index, const char* caption, int width) {
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.pszText = const_cast<char*>(caption);
    c.cx = width;
    c.iSubItem = index;
    ListView_InsertColumn(list, index, &c);
}

void SetCell(HWND list, int row, int column, const std::string& text) {
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

}  // namespace

HWND ReviewPage::Create(HWND parent, int x, int y, int width, int height) {
    const WindowClass windowClass{"QuelmarReviewPage", 0, IDC_ARROW, PageBrush()};
    if (!CreateHandle(windowClass, WS_EX_CONTROLPARENT, "", WS_CHILD | WS_CLIPCHILDREN, x, y, width, height, parent))
        return nullptr;
    title_ = CreateControl(Handle(), "STATIC", "Review what will be removed", WS_VISIBLE | SS_NOPREFIX, 0, 0, 0, 0);
    SendMessageA(title_, WM_SETFONT, reinterpret_cast<WPARAM>(TitleFont()), FALSE);
    list_ = CreateControl(Handle(), WC_LISTVIEWA, "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 0,
                          0, 0, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    AddColumn(list_, 0, "Kind", 95);
    AddColumn(list_, 1, "Path or key", 250);
    AddColumn(list_, 2, "Found by", 85);
    AddColumn(list_, 3, "Evidence", 205);
    selectAll_ = PushButton(Handle(), "Select all");
    selectNone_ = PushButton(Handle(), "Select none");
    remove_ = PushButton(Handle(), "Remove selected");
    cancel_ = PushButton(Handle(), "Cancel");
    Layout(width, height);
    return Handle();
}

void ReviewPage::Layout(int width, int height) {
    MoveWindow(title_, kMargin, 8, width - 2 * kMargin, 26, TRUE);
    const int buttonsTop = height - kButtonHeight - kMargin;
    MoveWindow(list_, kMargin, 40, width - 2 * kMargin, buttonsTop - 40 - kMargin, TRUE);
    MoveWindow(selectAll_, kMargin, buttonsTop, kButtonWidth, kButtonHeight, TRUE);
    MoveWindow(selectNone_, 2 * kMargin + kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight, TRUE);
    MoveWindow(cancel_, width - kMargin - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight, TRUE);
    MoveWindow(remove_, width - 2 * (kMargin + kButtonWidth), buttonsTop, kButtonWidth, kButtonHeight, TRUE);
}

void ReviewPage::Fill(const ReviewList& findings) {
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list_);
    for (size_t i = 0; i < findings.Items.size(); ++i) {
        const ReviewItem& finding = findings.Items[i];
        const std::string kind = KindText(finding);
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = int(i);
        item.pszText = const_cast<char*>(kind.c_str());
        item.lParam = LPARAM(i);
        const int row = int(SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        SetCell(list_, row, 1, finding.Text);
        SetCell(list_, row, 2, finding.Term);
        SetCell(list_, row, 3, EvidenceText(finding));
        ListView_SetCheckState(list_, row, finding.Checked);
    }
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

void ReviewPage::CheckAll(bool checked) {
    const int count = ListView_GetItemCount(list_);
    for (int row = 0; row < count; ++row) ListView_SetCheckState(list_, row, checked);
}

bool ReviewPage::Run(ReviewList& findings) {
    Fill(findings);
    decision_ = Decision::Pending;
    ShowWindow(Handle(), SW_SHOW);
    BringWindowToTop(Handle());
    SetFocus(list_);
    while (decision_ == Decision::Pending) {
        if (!ProcessMessages()) {
            decision_ = Decision::Cancel;   // quitting: nothing is removed
            break;
        }
        if (decision_ != Decision::Pending) break;
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    const int count = ListView_GetItemCount(list_);
    for (int row = 0; row < count; ++row) {
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        if (!ListView_GetItem(list_, &item) || size_t(item.lParam) >= findings.Items.size()) continue;
        findings.Items[size_t(item.lParam)].Checked = ListView_GetCheckState(list_, row) != 0;
    }
    ShowWindow(Handle(), SW_HIDE);
    ListView_DeleteAllItems(list_);
    return decision_ == Decision::Remove;
}

LRESULT ReviewPage::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            if (HIWORD(wp) == BN_CLICKED) {
                const HWND from = reinterpret_cast<HWND>(lp);
                if (from == selectAll_) SelectAll();
                else if (from == selectNone_) SelectNone();
                else if (from == remove_) RemoveSelected();
                else if (from == cancel_) Cancel();
            }
            return 0;
        case WM_SIZE:
            if (list_) Layout(LOWORD(lp), HIWORD(lp));
            return 0;
        case WM_CTLCOLORSTATIC:
            SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
            return reinterpret_cast<LRESULT>(PageBrush());
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace quelmar
