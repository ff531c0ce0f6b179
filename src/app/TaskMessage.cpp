#include "app/TaskMessage.h"

#include <commctrl.h>

#include "app/MessageDialog.h"
#include "win/SystemVersion.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

using TaskDialogFn = HRESULT(WINAPI*)(HWND, HINSTANCE, PCWSTR, PCWSTR, PCWSTR, TASKDIALOG_COMMON_BUTTON_FLAGS,
                                      PCWSTR, int*);
using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// The dialog's button id of an answer code: the codes are the dialog's own ids.
int ButtonOfAnswer(int answer) { return answer; }

// The text as UTF-16, cut at the task dialog's limit (never inside a surrogate pair).
std::wstring TaskText(const std::string& text) {
    std::wstring wide = ToWide(text);
    if (wide.size() > kTaskTextLimit) {
        wide.resize(kTaskTextLimit);
        if (IS_HIGH_SURROGATE(wide.back())) wide.pop_back();
    }
    return wide;
}

int MapTaskDialogButton(int pressed) {
    switch (pressed) {
        case IDCANCEL: return tmAnswerCancel;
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
    auto taskDialog = reinterpret_cast<TaskDialogFn>(reinterpret_cast<void*>(GetProcAddress(comctl, "TaskDialog")));
    auto taskDialogIndirect = reinterpret_cast<TaskDialogIndirectFn>(
        reinterpret_cast<void*>(GetProcAddress(comctl, "TaskDialogIndirect")));
    int result;
    if (defaultAnswer && taskDialogIndirect) {
        // Only the indirect form takes a default button: Enter then gives the safe answer.
        const std::wstring wideTitle = TaskText(title), wideInstruction = TaskText(mainInstruction),
                           wideContent = TaskText(content);
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof config;
        config.hwndParent = owner;
        config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW;
        config.dwCommonButtons = TASKDIALOG_COMMON_BUTTON_FLAGS(buttons);
        config.pszWindowTitle = wideTitle.c_str();
        config.pszMainIcon = MAKEINTRESOURCEW(icon);
        config.pszMainInstruction = wideInstruction.c_str();
        config.pszContent = wideContent.c_str();
        config.nDefaultButton = ButtonOfAnswer(defaultAnswer);
        int pressed = 0;
        taskDialogIndirect(&config, &pressed, nullptr, nullptr);
        result = MapTaskDialogButton(pressed);
    } else if (!taskDialog) {
        result = ShowClassic(owner, content, buttons, icon);
    } else {
        const std::wstring wideTitle = TaskText(title), wideInstruction = TaskText(mainInstruction),
                           wideContent = TaskText(content);
        int pressed = 0;
        // The dialog's own status is not needed: a dialog that could not be shown leaves 0, read as OK.
        taskDialog(owner, nullptr, wideTitle.c_str(), wideInstruction.c_str(), wideContent.c_str(),
                   TASKDIALOG_COMMON_BUTTON_FLAGS(buttons), MAKEINTRESOURCEW(icon), &pressed);
        result = MapTaskDialogButton(pressed);
    }
    FreeLibrary(comctl);
    return result;
}

}  // namespace quelmar
