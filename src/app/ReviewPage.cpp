/*
 * Shows the findings of an uninstall as a list with check boxes and waits until the user removes
 * or cancels. Run is the way in: it fills the list, pumps messages until decision_ is no longer
 * Pending, and copies the check marks back into the caller's findings. Each row carries the index
 * of its finding in lParam, which is how rows lead back to findings. shown_ points to the caller's
 * list only while Run is active. Create must come before Run, as it makes the controls that the
 * other methods use.
 */
#include "app/ReviewPage.h"

#include <commctrl.h>

#include <algorithm>

#include "app/MainWindowColors.h"
#include "app/OpenLocation.h"
#include "app/TaskMessage.h"
#include "base/SizeText.h"
#include "inventory/FolderSizeThread.h"
#include "win/Controls.h"
#include "win/Dpi.h"
#include "win/MessagePump.h"
#include "win/WideText.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

// Sizes at 96 dpi; Px scales them to the window's dpi before use.
constexpr int kButtonWidth = 110, kButtonHeight = 28, kMargin = 10;

// The values serve as column indexes and as entries of the order array in Fill. kProgramColumn has
// to stay last, because kColumnCount and the rotation in Fill are derived from it.
enum ReviewColumn { kKindColumn, kPathColumn, kSizeColumn, kTermColumn, kEvidenceColumn, kProgramColumn };
constexpr int kColumnCount = kProgramColumn + 1;

HWND PushButton(HWND parent, const char* caption) {
    // Made without a size; Layout places it.
    HWND b = CreateControl(parent, "BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0);
    SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
    return b;
}

void AddColumn(HWND list, int index, const char* caption, int width, int format = LVCFMT_LEFT) {
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
    c.fmt = format;
    c.pszText = const_cast<char*>(caption);
    c.cx = width;
    c.iSubItem = index;
    ListView_InsertColumn(list, index, &c);
}

void SetCell(HWND list, int row, int column, const std::string& text) {
    LVITEMA item{};
    item.iSubItem = column;
    // The cast is sound because setting an item's text only reads the string.
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

// The size of a file or of everything in a folder; registry findings have none.
std::string FindingSize(const ReviewItem& finding) {
    if (finding.Kind == FindingKind::Folder) {
        // A flag that stays false, so nothing here cuts the measuring short. The call runs on the
        // calling thread, and a large folder holds up the filling of the list.
        const std::atomic<bool> never{false};
        return SizeText(MeasureFolder(finding.Text, never));
    }
    if (finding.Kind == FindingKind::RegistryKey || finding.Kind == FindingKind::RegistryValue) return {};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(ToWide(finding.Text).c_str(), GetFileExInfoStandard, &data)) return {};
    // The size comes in two 32-bit halves. The high one must be widened before the shift: high 1
    // and low 0 give 4294967296 bytes.
    return SizeText((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

}  // namespace

int ReviewPage::Px(int value) const { return ScaleForDpi(value, dpi_); }

HWND ReviewPage::Create(HWND parent, int x, int y, int width, int height, UINT dpi) {
    // Set before anything else, since Px scales the column widths and the layout by it.
    dpi_ = dpi;
    const WindowClass windowClass{"QuelmarReviewPage", 0, IDC_ARROW, PageBrush()};
    // WS_EX_CONTROLPARENT lets Tab navigation of the parent window reach into the page's controls,
    // and WS_CLIPCHILDREN keeps the background from being painted over them.
    if (!CreateHandle(windowClass, WS_EX_CONTROLPARENT, "", WS_CHILD | WS_CLIPCHILDREN, x, y, width, height, parent))
        return nullptr;
    title_ = CreateControl(Handle(), "STATIC", "Review what will be removed", WS_VISIBLE | SS_NOPREFIX, 0, 0, 0, 0);
    SendMessageA(title_, WM_SETFONT, reinterpret_cast<WPARAM>(TitleFont()), FALSE);
    list_ = CreateControl(Handle(), WC_LISTVIEWA, "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 0,
                          0, 0, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    AddColumn(list_, kKindColumn, "Kind", Px(95));
    AddColumn(list_, kPathColumn, "Path or key", Px(193));
    AddColumn(list_, kSizeColumn, "Size", Px(72), LVCFMT_RIGHT);
    AddColumn(list_, kTermColumn, "Found by", Px(75));
    AddColumn(list_, kEvidenceColumn, "Evidence", Px(185));
    // Shown, first, only when several programs are reviewed together.
    AddColumn(list_, kProgramColumn, "Program", 0);
    // Made in the order the Tab key follows.
    selectAll_ = PushButton(Handle(), "Select all");
    selectNone_ = PushButton(Handle(), "Select none");
    open_ = PushButton(Handle(), "Open location");
    remove_ = PushButton(Handle(), "Remove selected");
    cancel_ = PushButton(Handle(), "Cancel");
    // The controls were made with zero size, so they are placed here once; later changes arrive as
    // WM_SIZE.
    Layout(width, height);
    return Handle();
}

void ReviewPage::Layout(int width, int height) {
    const int button = Px(kButtonWidth), buttonHeight = Px(kButtonHeight), margin = Px(kMargin);
    MoveWindow(title_, margin, Px(8), width - 2 * margin, Px(26), TRUE);
    // The buttons keep to the bottom edge, and the list takes the height left between the title
    // and them.
    const int buttonsTop = height - buttonHeight - margin;
    const int listTop = Px(40);
    MoveWindow(list_, margin, listTop, width - 2 * margin, buttonsTop - listTop - margin, TRUE);
    int x = margin;
    for (HWND left : {selectAll_, selectNone_, open_}) {
        MoveWindow(left, x, buttonsTop, button, buttonHeight, TRUE);
        x += button + margin;
    }
    MoveWindow(cancel_, width - margin - button, buttonsTop, button, buttonHeight, TRUE);
    // Remove stands left of Cancel, one margin apart. At 96 dpi and a width of 800, Cancel starts
    // at 680 and Remove at 560, ending at 670.
    MoveWindow(remove_, width - 2 * (margin + button), buttonsTop, button, buttonHeight, TRUE);
}

void ReviewPage::Fill(const ReviewList& findings) {
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list_);
    // One finding that names a program is enough to show the Program column.
    const bool severalPrograms =
        std::any_of(findings.Items.begin(), findings.Items.end(), [](const ReviewItem& f) { return !f.Program.empty(); });
    ListView_SetColumnWidth(list_, kProgramColumn, severalPrograms ? Px(130) : 0);
    int order[kColumnCount] = {kKindColumn, kPathColumn, kSizeColumn, kTermColumn, kEvidenceColumn, kProgramColumn};
    // Moves the last entry to the front and the others one place on: Program, Kind, Path, Size,
    // Term, Evidence. This changes the display order only; the cells are still filled by their
    // column index.
    if (severalPrograms) std::rotate(order, order + kProgramColumn, order + kColumnCount);
    ListView_SetColumnOrderArray(list_, kColumnCount, order);
    for (size_t i = 0; i < findings.Items.size(); ++i) {
        const ReviewItem& finding = findings.Items[i];
        const std::string kind = KindText(finding);
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = int(i);
        item.pszText = const_cast<char*>(kind.c_str());
        // The finding's index, read back by Run and OpenSelectedLocation, so neither depends on a
        // row's position.
        item.lParam = LPARAM(i);
        const int row = int(SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        SetCell(list_, row, kPathColumn, finding.Text);
        SetCell(list_, row, kSizeColumn, FindingSize(finding));
        SetCell(list_, row, kTermColumn, finding.Term);
        SetCell(list_, row, kEvidenceColumn, EvidenceText(finding));
        SetCell(list_, row, kProgramColumn, finding.Program);
        // Set after the row exists, since the check mark is an item state and not part of the
        // inserted text.
        ListView_SetCheckState(list_, row, finding.Checked);
    }
    // Gives the keyboard a row to start from when Run puts the focus on the list.
    if (!findings.Items.empty()) ListView_SetItemState(list_, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

void ReviewPage::CheckAll(bool checked) {
    const int count = ListView_GetItemCount(list_);
    for (int row = 0; row < count; ++row) ListView_SetCheckState(list_, row, checked);
}

bool ReviewPage::OpenSelectedLocation() {
    const int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // Stops quietly when no list is being reviewed, no row is selected or the stored index is out
    // of range; the user is told only of a location that could not be shown.
    if (!shown_ || row < 0 || !ListView_GetItem(list_, &item) || size_t(item.lParam) >= shown_->Items.size()) return false;
    const ReviewItem& finding = shown_->Items[size_t(item.lParam)];
    const bool registry = finding.Kind == FindingKind::RegistryKey || finding.Kind == FindingKind::RegistryValue;
    const bool opened = registry ? ShowInRegistryEditor(finding.Registry.Root, finding.Registry.KeyPath)
                                 : ShowInExplorer(finding.Text);
    // The error code is read right after the failed attempt, because later system calls may
    // replace it.
    if (!opened) TellNotOpened(GetAncestor(Handle(), GA_ROOT), finding.Text, GetLastError(), "shown");
    return opened;
}

bool ReviewPage::HandleKey(MSG& msg) {
    // Keys meant for other windows are left to the normal handling.
    if (msg.hwnd != Handle() && !IsChild(Handle(), msg.hwnd)) return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        Cancel();
        return true;
    }
    // Tab, Shift+Tab and Space on a button, as in a dialog. Enter does nothing here: removing
    // takes the button itself.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_CHAR) && msg.wParam == VK_RETURN) return true;
    // Runs last, so Escape and Enter never reach the dialog handling, which would turn them into
    // its own Cancel and default button commands.
    return IsDialogMessageA(Handle(), &msg) != FALSE;
}

bool ReviewPage::Run(ReviewList& findings) {
    // Kept as a pointer for the Open button, so findings must stay alive and keep its order until
    // Run returns.
    shown_ = &findings;
    Fill(findings);
    decision_ = Decision::Pending;
    ShowWindow(Handle(), SW_SHOW);
    BringWindowToTop(Handle());
    SetFocus(list_);
    const auto pageKeys = [this](MSG& msg) { return HandleKey(msg); };
    // A modal loop on the calling thread: the caller waits here while the window goes on handling
    // its messages.
    while (decision_ == Decision::Pending) {
        if (!ProcessMessages(pageKeys)) {
            decision_ = Decision::Cancel;   // quitting: nothing is removed
            break;
        }
        // The messages just handled may have brought the decision; waiting now would hold the page
        // open until the next input.
        if (decision_ != Decision::Pending) break;
        // MWMO_INPUTAVAILABLE also wakes the wait for input that is already in the queue but was
        // seen before; without it such a message could lie there until a new one comes.
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    // The check marks are copied back after Cancel too, so the result of Run, not the marks, tells
    // whether to remove anything. It must happen before the rows are deleted below.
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
    // From here on OpenSelectedLocation finds no list and does nothing.
    shown_ = nullptr;
    return decision_ == Decision::Remove;
}

LRESULT ReviewPage::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            if (HIWORD(wp) == BN_CLICKED) {
                const HWND from = reinterpret_cast<HWND>(lp);
                if (from == selectAll_) SelectAll();
                else if (from == selectNone_) SelectNone();
                else if (from == open_) OpenSelectedLocation();
                else if (from == remove_) RemoveSelected();
                else if (from == cancel_) Cancel();
            }
            return 0;
        case WM_SIZE:
            // The page gets its first WM_SIZE while it is being created, before its controls
            // exist.
            if (list_) Layout(LOWORD(lp), HIWORD(lp));
            return 0;
        case WM_CTLCOLORSTATIC:
            // Lets the title's text stand on the page's own background, for which the brush is
            // returned.
            SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
            return reinterpret_cast<LRESULT>(PageBrush());
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace quelmar
