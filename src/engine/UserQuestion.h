// UserQuestion.h — a confirmation or notice as the message dialogs take it (codes in
// TaskMessageCodes.h), so that code below the window can say what to ask and a window or a
// console can ask it. Each question the uninstall asks has its identifier: a console answers by
// it, never by the wording, so a reworded text can never let an unattended run agree to more.
#pragma once
#include <string>

#include "base/TaskMessageCodes.h"

namespace quelmar {

enum class QuestionId {
    Notice,                  // only told; OK
    ConfirmUninstall,        // "Confirm Uninstall" of a listed program
    ConfirmFolderUninstall,  // "Confirm Uninstall" of whatever a folder holds
    MakersProgramsWarning,   // the folder holds programs of the system's maker
    RemoveLeftoversAnyway,   // the program's uninstaller did not complete, or is missing
    StopUninstallAndClose,   // the window is closed while an uninstall runs
    ConfirmEntryRemoval,     // "Confirm Removal" of an entry from the list
};

struct UserQuestion {
    std::string Title;
    std::string MainInstruction;
    std::string Content;
    int Buttons = tmButtonOK;
    int Icon = tmIconInformation;
    QuestionId Id = QuestionId::Notice;
    // The answer of the button that has the focus first (Enter): tmAnswerNo where saying yes
    // without reading would remove something; 0 for the dialog's own default.
    int DefaultAnswer = 0;
};

}  // namespace quelmar
