#include "app/TaskMessage.h"

#include <commctrl.h>

#include "app/MessageDialog.h"
#include "win/ModalWindow.h"
#include "win/SystemVersion.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// The dialog's button id of an answer code: the codes are the dialog's own ids.
int ButtonOfAnswer(int answer) { return answer; }

// What the dialog's callback needs: the window it is centred on and the button Escape presses.
struct DialogBehaviour {
    HWND owner;
    int escapeButton;   // 0: Escape does nothing and there is no close box
};

constexpr UINT_PTR kEscapeSubclass = 1;

// Escape and the close box press the button of the escape answer (No on a question). Wine's task
// dialog drops the IDCANCEL command of Escape when no Cancel button is shown, so the question
// would stay open, and an IDOK sent to it then presses its first button: Yes.
LRESULT CALLBACK EscapeProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data) {
    const int escapeButton = int(data);
    const bool escapes = (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) || msg == WM_CLOSE;
    if (escapes && escapeButton != IDCANCEL) {
        if (escapeButton) SendMessageW(dialog, TDM_CLICK_BUTTON, WPARAM(escapeButton), 0);
        return 0;
    }
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(dialog, EscapeProc, id);
    return DefSubclassProc(dialog, msg, wp, lp);
}

HRESULT CALLBACK DialogEvents(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
    if (notification == TDN_CREATED) {
        const auto& behaviour = *reinterpret_cast<const DialogBehaviour*>(data);
        // Wine lays the dialog out at its owner's top-left corner (it centres only the first task
        // dialog of a process); Windows centres it already, and moving it there changes nothing.
        CentreWindow(dialog, behaviour.owner);
        SetWindowSubclass(dialog, EscapeProc, kEscapeSubclass, DWORD_PTR(behaviour.escapeButton));
    }
    return S_OK;   // every button closes the dialog
}

// The text as UTF-16, cut at the task dialog's limit (never inside a surrogate pair).
std::wstring TaskText(const std::string& text) {
    std::wstring wide = ToWide(text);
    if (wide.size() > kTaskTextLimit) {
        wide.resize(kTaskTextLimit);
        if (IS_HIGH_SURROGATE(wide.back())) wide.pop_back();
    }
    return wide;
}

int MapTaskDialogButton(int pressed, int buttons) {
    switch (pressed) {
        // Windows ends a dialog whose cancellation is allowed with IDCANCEL, also without a Cancel
        // button: that is Escape or the close box.
        case IDCANCEL: return (buttons & tmButtonCancel) ? tmAnswerCancel : EscapeAnswer(buttons);
        case IDRETRY: return tmAnswerRetry;
        case IDYES: return tmAnswerYes;
        case IDNO: return tmAnswerNo;
        case IDCLOSE: return tmAnswerClose;
    }
    return tmAnswerOK;
}

unsigned ClassicButtons(int buttons) {
    unsigned set = 0;
    if (buttons & tmButtonOK) set |= mbOK;
    if (buttons & tmButtonYes) set |= mbYes;
    if (buttons & tmButtonNo) set |= mbNo;
    if (buttons & tmButtonCancel) set |= mbCancel;
    if (buttons & tmButtonRetry) set |= mbRetry;
    if (buttons & tmButtonClose) set |= mbAbort;
    return set;
}

MessageKind ClassicKind(int icon) {
    switch (icon) {
        case tmIconWarning: return MessageKind::Warning;
        case tmIconQuestion: return MessageKind::Confirmation;
        case tmIconError: return MessageKind::Error;
        case tmIconInformation: return MessageKind::Information;
    }
    return MessageKind::Custom;
}

int ShowClassic(HWND owner, const std::string& content, int buttons, int icon) {
    return ShowMessageDialog(owner, content, ClassicKind(icon), ClassicButtons(buttons));
}

}  // namespace

int ShowTaskMessage(HWND owner, const std::string& title, const std::string& mainInstruction,
                    const std::string& content, int buttons, int icon, int defaultAnswer) {
    return ShowTaskMessage(SystemVersion(), owner, title, mainInstruction, content, buttons, icon, defaultAnswer);
}

int ShowTaskMessage(const OSVERSIONINFOA& version, HWND owner, const std::string& title,
                    const std::string& mainInstruction, const std::string& content, int buttons, int icon,
                    int defaultAnswer) {
    if (version.dwMajorVersion < 6) return ShowClassic(owner, content, buttons, icon);
    HMODULE comctl = LoadLibraryA("comctl32.dll");
    if (reinterpret_cast<UINT_PTR>(comctl) < 32) return 0;
    auto taskDialogIndirect = reinterpret_cast<TaskDialogIndirectFn>(
        reinterpret_cast<void*>(GetProcAddress(comctl, "TaskDialogIndirect")));
    int result;
    if (!taskDialogIndirect) {
        result = ShowClassic(owner, content, buttons, icon);
    } else {
        const std::wstring wideTitle = TaskText(title), wideInstruction = TaskText(mainInstruction),
                           wideContent = TaskText(content);
        const DialogBehaviour behaviour{owner, ButtonOfAnswer(EscapeAnswer(buttons))};
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof config;
        config.hwndParent = owner;
        config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW;
        if (behaviour.escapeButton) config.dwFlags |= TDF_ALLOW_DIALOG_CANCELLATION;
        config.dwCommonButtons = TASKDIALOG_COMMON_BUTTON_FLAGS(buttons);
        config.pszWindowTitle = wideTitle.c_str();
        config.pszMainIcon = MAKEINTRESOURCEW(icon);
        config.pszMainInstruction = wideInstruction.c_str();
        config.pszContent = wideContent.c_str();
        config.nDefaultButton = ButtonOfAnswer(defaultAnswer);
        config.pfCallback = DialogEvents;
        config.lpCallbackData = reinterpret_cast<LONG_PTR>(&behaviour);
        int pressed = 0;
        // The dialog's own status is not needed: a dialog that could not be shown leaves 0, read as OK.
        taskDialogIndirect(&config, &pressed, nullptr, nullptr);
        result = MapTaskDialogButton(pressed, buttons);
    }
    FreeLibrary(comctl);
    return result;
}

}  // namespace quelmar
