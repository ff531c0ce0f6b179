// UserQuestion.h — a confirmation or notice as the message dialogs take it (codes in
// TaskMessageCodes.h), so that code below the window can say what to ask and a window or a
// console can ask it.
#pragma once
#include <string>

#include "base/TaskMessageCodes.h"

namespace quelmar {

struct UserQuestion {
    std::string Title;
    std::string MainInstruction;
    std::string Content;
    int Buttons = tmButtonOK;
    int Icon = tmIconInformation;
};

}  // namespace quelmar
