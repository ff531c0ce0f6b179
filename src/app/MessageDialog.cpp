/*
 * Builds a modal message box at run time and returns the id of the button that ended it. The
 * dialog starts from an empty template; on WM_INITDIALOG DialogProc keeps the pointer to the
 * caller's DialogState, and LayOut measures the text, creates the controls around it and sizes the
 * window to fit. The state sits on the stack of ShowMessageDialog, which returns only after the
 * dialog has ended. LayOut also settles what Escape answers, for DialogProc to use later.
 */
#include "app/MessageDialog.h"

#include <vector>

#include "app/ApplicationTitle.h"
#include "win/ModalWindow.h"
#include "win/ResourceOwners.h"

namespace quelmar {

namespace {

// The id serves twice, as the button's control id and as the result of the dialog.
struct ButtonFace {
    MessageButton flag;
    int id;
    const char* caption;
};

// Display order of the buttons, with their results and captions.
constexpr ButtonFace kButtonFaces[] = {
    {mbYes, IDYES, "&Yes"},     {mbNo, IDNO, "&No"},          {mbOK, IDOK, "OK"},
    {mbCancel, IDCANCEL, "Cancel"}, {mbAbort, IDABORT, "&Abort"}, {mbRetry, IDRETRY, "&Retry"},
};

// These stay clear of the button ids, which are the small standard values such as IDOK.
constexpr int kTextId = 100;
constexpr int kIconId = 101;

// Layout in dialog units (a quarter of the average character width, an eighth of the height).
constexpr int kMargin = 8;
constexpr int kIconGap = 10;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
constexpr int kTextButtonGap = 12;

struct DialogState {
    // Borrowed: the string must outlive the dialog.
    const std::string* text;
    MessageKind kind;
    unsigned buttons;
    FontHandle font{};   // outlives the dialog and its controls, which only borrow it
    int escapeId = 0;  // the answer of Escape and the close box; 0: ignored
};

// Null means no icon, and LayOut then starts the text at the left margin.
LPCSTR KindIcon(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return IDI_WARNING;
        case MessageKind::Confirmation: return IDI_QUESTION;
        case MessageKind::Error: return IDI_ERROR;
        case MessageKind::Information: return IDI_INFORMATION;
        case MessageKind::Custom: break;
    }
    return nullptr;
}

// OK wins, then Yes, then the first button in display order: No with Cancel gives IDNO. Without a
// known flag it is IDOK, the button LayOut adds in that case.
int DefaultButtonId(unsigned buttons) {
    if (buttons & mbOK) return IDOK;
    if (buttons & mbYes) return IDYES;
    for (const ButtonFace& b : kButtonFaces)
        if (buttons & b.flag) return b.id;
    return IDOK;
}

// Cancel is preferred to No, and No to OK. Abort with Retry gives 0, so the user must press a
// button.
int EscapeButtonId(unsigned buttons) {
    if (buttons & mbCancel) return IDCANCEL;
    if (buttons & mbNo) return IDNO;
    if (buttons & mbOK) return IDOK;
    return 0;
}

// The caller owns the font. On null, AddControl leaves the controls their default font.
HFONT CreateMessageFont() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return CreateFontIndirectA(&metrics.lfMessageFont);
    return nullptr;
}

HWND AddControl(HWND dialog, const char* cls, const char* text, DWORD style, int id, const RECT& r, HFONT font) {
    HWND w = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, dialog, reinterpret_cast<HMENU>(INT_PTR(id)),
                             GetModuleHandleA(nullptr), nullptr);
    if (w && font) SendMessageA(w, WM_SETFONT, WPARAM(font), FALSE);
    return w;
}

// The work area of the monitor of the owner (or of the primary monitor).
RECT WorkArea(HWND owner) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                             : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    // If the monitor cannot be queried, the whole primary screen stands in.
    if (GetMonitorInfoA(monitor, &info)) return info.rcWork;
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return r;
}

void LayOut(HWND dialog, DialogState& state) {
    state.font.Reset(CreateMessageFont());
    RECT textRect{};
    // Used for the layout if the font's metrics cannot be read.
    int unitX = 8, unitY = 16;
    const RECT work = WorkArea(GetWindow(dialog, GW_OWNER));
    {
        const WindowDC dc(dialog);
        // The text is measured in the font its control gets; another one could wrap differently
        // and cut the message.
        SelectedObject font(dc.Get(), state.font.Get());
        TEXTMETRICA tm{};
        GetTextMetricsA(dc.Get(), &tm);
        if (tm.tmAveCharWidth > 0) unitX = tm.tmAveCharWidth;
        if (tm.tmHeight > 0) unitY = tm.tmHeight;
        // Lines wrap at half the work area. DT_CALCRECT draws nothing and puts the size needed
        // into the rectangle.
        textRect = RECT{0, 0, (work.right - work.left) / 2, 0};
        DrawTextA(dc.Get(), state.text->c_str(), int(state.text->size()), &textRect,
                  DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    }
    // With an average width of 7 pixels, a 50-unit button is 50 * 7 / 4 = 87.5, which MulDiv
    // rounds to 88.
    auto dx = [&](int du) { return MulDiv(du, unitX, 4); };
    auto dy = [&](int du) { return MulDiv(du, unitY, 8); };


    HICON icon = nullptr;
    // A shared system icon, so it is not destroyed here.
    if (LPCSTR iconName = KindIcon(state.kind)) icon = LoadIconA(nullptr, iconName);
    const int iconSize = icon ? GetSystemMetrics(SM_CXICON) : 0;

    const int left = dx(kMargin), top = dy(kMargin);
    const int textLeft = icon ? left + iconSize + dx(kIconGap) : left;
    const int textWidth = textRect.right - textRect.left;
    const int textHeight = textRect.bottom - textRect.top;
    const int bodyHeight = textHeight > iconSize ? textHeight : iconSize;

    std::vector<const ButtonFace*> shown;
    for (const ButtonFace& b : kButtonFaces)
        if (state.buttons & b.flag) shown.push_back(&b);
    // Index 2 is the OK row of kButtonFaces; reordering the table must keep this in step.
    if (shown.empty()) shown.push_back(&kButtonFaces[2]);  // a dialog must be answerable: OK
    const int buttonWidth = dx(kButtonWidth), buttonHeight = dy(kButtonHeight), gap = dx(kButtonGap);
    const int rowWidth = int(shown.size()) * buttonWidth + (int(shown.size()) - 1) * gap;

    int clientWidth = textLeft + textWidth + left;
    // A button row wider than the message widens the window, keeping a margin on both sides.
    if (rowWidth + 2 * left > clientWidth) clientWidth = rowWidth + 2 * left;
    const int buttonTop = top + bodyHeight + dy(kTextButtonGap);
    const int clientHeight = buttonTop + buttonHeight + dy(kMargin);

    if (icon) {
        HWND iconControl = AddControl(dialog, "STATIC", "", SS_ICON, kIconId,
                                      RECT{left, top, left + iconSize, top + iconSize}, nullptr);
        SendMessageA(iconControl, STM_SETICON, WPARAM(icon), 0);
    }
    // Centres a short text beside the icon: 16 pixels of text by a 32-pixel icon start 8 lower. A
    // taller text starts at the top margin.
    const int textTop = top + (bodyHeight - textHeight) / 2;
    // SS_NOPREFIX matches DT_NOPREFIX above, so an ampersand is shown and measured as itself.
    AddControl(dialog, "STATIC", state.text->c_str(), SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, kTextId,
               RECT{textLeft, textTop, textLeft + textWidth, textTop + textHeight}, state.font.Get());

    const int defaultId = DefaultButtonId(state.buttons);
    int x = (clientWidth - rowWidth) / 2;
    // Created in display order, which is therefore the Tab order too.
    for (const ButtonFace* b : shown) {
        const DWORD style = WS_TABSTOP | (b->id == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        AddControl(dialog, "BUTTON", b->caption, style, b->id, RECT{x, buttonTop, x + buttonWidth, buttonTop + buttonHeight},
                   state.font.Get());
        x += buttonWidth + gap;
    }
    SendMessageA(dialog, DM_SETDEFID, WPARAM(defaultId), 0);
    SetFocus(GetDlgItem(dialog, defaultId));

    state.escapeId = EscapeButtonId(state.buttons);
    // Greys the close box to match DialogProc, which ignores Escape when there is no answer for
    // it.
    if (!state.escapeId) EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);

    // The sizes so far are of the client area; the caption and border are added here.
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Comes after the sizing, as the centred position depends on the final size.
    CentreWindow(dialog, GetWindow(dialog, GW_OWNER));
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    // Null until WM_INITDIALOG has stored it, as some messages arrive earlier.
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG:
            state = reinterpret_cast<DialogState*>(lp);
            SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(state));
            SetWindowTextA(dialog, MessageKindCaption(state->kind).c_str());
            LayOut(dialog, *state);
            return FALSE;  // the focus is set on the default button
        case WM_COMMAND: {
            if (!state || HIWORD(wp) != BN_CLICKED) break;
            const int id = LOWORD(wp);
            // IDCANCEL arrives from Escape and the close box too, also when no Cancel is shown.
            if (id == IDCANCEL && !GetDlgItem(dialog, IDCANCEL)) {
                // With Yes and No shown, Escape ends the dialog with IDNO.
                if (state->escapeId) EndDialog(dialog, state->escapeId);
                return TRUE;
            }
            // An id counts only if its button is in this dialog, so the caller never gets an
            // answer it did not offer.
            for (const ButtonFace& b : kButtonFaces)
                if (b.id == id && GetDlgItem(dialog, id)) {
                    EndDialog(dialog, id);
                    return TRUE;
                }
            break;
        }
    }
    return FALSE;
}

// An empty dialog template; the controls are made and sized in WM_INITDIALOG.
struct alignas(4) EmptyDialogTemplate {
    DLGTEMPLATE header;
    // Three zero words after the header: no menu, the standard dialog class and no title.
    WORD menu = 0, windowClass = 0, title = 0;
};

}  // namespace

std::string MessageKindCaption(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return "Warning";
        case MessageKind::Confirmation: return "Confirmation";
        case MessageKind::Error: return "Error";
        case MessageKind::Information: return "Information";
        case MessageKind::Custom: break;
    }
    return kApplicationTitle;
}

int ShowMessageDialog(HWND owner, const std::string& text, MessageKind kind, unsigned buttons) {
    EmptyDialogTemplate tmpl{};
    tmpl.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    tmpl.header.dwExtendedStyle = WS_EX_DLGMODALFRAME;
    DialogState state{&text, kind, buttons};
    const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &tmpl.header, owner, DialogProc,
                                                   reinterpret_cast<LPARAM>(&state));
    // A dialog that could not be created gives -1 or 0; both reach the caller as 0, which is no
    // button's id.
    return result > 0 ? int(result) : 0;
}

}  // namespace quelmar
