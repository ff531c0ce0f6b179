// MessageDialog.h — the classic modal message dialog: one text, the icon of its kind under the
// kind's standard caption, and a row of standard buttons. The result is the number of the
// pressed button.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

enum class MessageKind { Warning, Confirmation, Error, Information, Custom };

// Buttons, as a set of flags; they are shown in this order.
enum MessageButton : unsigned {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbAbort = 16,
    mbRetry = 32,
};

// "Warning", "Confirmation", "Error", "Information", and the application title for Custom.
std::string MessageKindCaption(MessageKind kind);

// Shows the dialog modally and returns the pressed button's number: IDOK 1, IDCANCEL 2, IDABORT 3,
// IDRETRY 4, IDYES 6, IDNO 7; 0 when the dialog cannot be created. An empty button set shows OK.
// Enter presses the default button (OK, else Yes, else the first one); Escape and the close box
// answer Cancel, else No, else OK, and are ignored when none of these is shown. Custom has no icon.
int ShowMessageDialog(HWND owner, const std::string& text, MessageKind kind, unsigned buttons);

}  // namespace quelmar
