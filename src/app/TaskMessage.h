// TaskMessage.h — every confirmation and notice of the program: the system's task dialog (title,
// bold main instruction, content, icon, standard buttons) on Windows 6 and later, the classic
// message dialog (content only) on older systems or when the task dialog is missing.
#pragma once
#include <windows.h>

#include <string>

#include "base/TaskMessageCodes.h"

namespace quelmar {

// Longest text the task dialog is given, in UTF-16 units; longer texts are cut.
constexpr size_t kTaskTextLimit = 1024;

// Shows the message modally. Result: 6 Yes, 7 No, 2 Cancel, 4 Retry, 3 Close or Abort, 1 OK (and
// any other button); 0 when the common-controls library cannot be loaded (nothing is shown).
// Texts are in the active code page. `defaultAnswer` (tmAnswerNo, ...) is the button Enter
// presses; 0 leaves the dialog's own first button. Escape and the close box give EscapeAnswer
// (Cancel, else No, else OK). The dialog is centred on its owner.
int ShowTaskMessage(HWND owner, const std::string& title, const std::string& mainInstruction,
                    const std::string& content, int buttons, int icon, int defaultAnswer = 0);

// The same for a given system version (the path depends on its major version).
int ShowTaskMessage(const OSVERSIONINFOA& version, HWND owner, const std::string& title,
                    const std::string& mainInstruction, const std::string& content, int buttons, int icon,
                    int defaultAnswer = 0);

}  // namespace quelmar
