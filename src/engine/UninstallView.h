// UninstallView.h — what an uninstall shows and asks while it runs. The main window is one view;
// a console front end or a test is another. The session calls it on the main thread only.
#pragma once
#include <string>

#include "base/TaskMessageCodes.h"

namespace quelmar {

// The uninstall modes of the Settings page.
enum class UninstallMode {
    Complete,   // "Complete Uninstall (fast)": the standard folders and the Software keys are scanned
    Thorough,   // "Thorough Uninstall (slow)": the whole system drive and the whole registry roots
    Standard,   // "Standard Uninstall": scanned as Thorough; the uninstaller is only launched
};

// A confirmation or notice, as the message dialogs take it (codes in TaskMessageCodes.h).
struct UserQuestion {
    std::string Title;
    std::string MainInstruction;
    std::string Content;
    int Buttons = tmButtonOK;
    int Icon = tmIconInformation;
};

class UninstallView {
public:
    virtual ~UninstallView() = default;

    // The status line: the phase the uninstall is in ("Currently scanning:").
    virtual void ShowStatus(const std::string& text) = 0;
    // The detail line: the item at work ("File: C:\...").
    virtual void ShowDetail(const std::string& text) = 0;
    // Navigation away from the uninstall is off while it runs.
    virtual void SetNavigationEnabled(bool enabled) = 0;
    // The mode chosen on the Settings page; each step that depends on it reads it as it starts.
    virtual UninstallMode ChosenMode() const = 0;
    // Asks the user and returns the answer (tmAnswerYes, tmAnswerNo, ...).
    virtual int Ask(const UserQuestion& question) = 0;
};

}  // namespace quelmar
