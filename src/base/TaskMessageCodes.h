// TaskMessageCodes.h — the codes of a confirmation or notice: the buttons it offers, the icon it
// shows and the answer it gives. The message dialogs take them, and so does code below the
// window that asks through a view.
// Portable: no Windows headers.
#pragma once

namespace quelmar {

// Button flags, summed (those of the task dialog's common buttons). On the classic dialog the
// Close flag shows Abort.
constexpr int tmButtonOK = 1;
constexpr int tmButtonYes = 2;
constexpr int tmButtonNo = 4;
constexpr int tmButtonCancel = 8;
constexpr int tmButtonRetry = 16;
constexpr int tmButtonClose = 32;
constexpr int tmButtonsYesNo = tmButtonYes | tmButtonNo;

// Icon codes; any other code shows no icon.
constexpr int tmIconWarning = 101;
constexpr int tmIconQuestion = 102;
constexpr int tmIconError = 103;
constexpr int tmIconInformation = 104;

// Answers: the button pressed (0 when nothing could be shown).
constexpr int tmAnswerOK = 1;
constexpr int tmAnswerCancel = 2;
constexpr int tmAnswerClose = 3;   // Close, or Abort on the classic dialog
constexpr int tmAnswerRetry = 4;
constexpr int tmAnswerYes = 6;
constexpr int tmAnswerNo = 7;

// The answer of Escape and the close box: Cancel where it is offered, else No (a question never
// says yes by being dismissed), else OK; 0 when none of them is shown. No flag at all shows OK.
constexpr int EscapeAnswer(int buttons) {
    if (buttons & tmButtonCancel) return tmAnswerCancel;
    if (buttons & tmButtonNo) return tmAnswerNo;
    if (buttons & tmButtonOK) return tmAnswerOK;
    constexpr int any = tmButtonOK | tmButtonYes | tmButtonNo | tmButtonCancel | tmButtonRetry | tmButtonClose;
    return (buttons & any) ? 0 : tmAnswerOK;
}

}  // namespace quelmar
