// UninstallView.h — what an uninstall shows and asks while it runs. The main window is one view;
// a console front end or a test is another. The session calls it on the main thread only.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/ReviewList.h"
#include "engine/UninstallReport.h"
#include "engine/UserQuestion.h"

namespace quelmar {

// The uninstall modes of the Settings page.
enum class UninstallMode {
    Complete,   // "Complete Uninstall (fast)": the standard folders and the Software keys are scanned
    Thorough,   // "Thorough Uninstall (slow)": the whole system drive and the whole registry roots
    Standard,   // "Standard Uninstall": scanned as Thorough; the uninstaller is only launched
};

// "Complete", "Thorough", "Standard".
inline const char* UninstallModeText(UninstallMode mode) {
    switch (mode) {
        case UninstallMode::Complete: return "Complete";
        case UninstallMode::Thorough: return "Thorough";
        case UninstallMode::Standard: break;
    }
    return "Standard";
}

// The choices an uninstall runs with, taken from the view once, when it begins: a setting changed
// meanwhile (or a window closed under it) does not change an uninstall under way.
struct UninstallOptions {
    UninstallMode Mode = UninstallMode::Complete;
    // Show the findings for review before anything is backed up ("Let me review what will be
    // removed").
    bool Review = false;
    // The folder the whole registry is archived into before the program's uninstaller runs;
    // nothing when no registry backup is wanted ("Create registry backup in folder below...").
    std::optional<std::string> RegistryBackupFolder;
    // A restore point is requested first (the console's --no-restore-point turns it off).
    bool RestorePoint = true;
    // Inno Setup and NSIS uninstallers run with their silent switches when the entry gives no
    // quiet command ("Run uninstallers without their windows when possible", --quiet).
    bool QuietUninstall = false;
};

// The pages an uninstall shows: the program list (where it starts and where it ends when it does
// not complete), the Scanning page while it runs, the Success page at a completed end.
enum class UninstallPage { Programs, Scanning, Success };

class UninstallView {
public:
    virtual ~UninstallView() = default;

    // The status line: the phase the uninstall is in ("Currently scanning:").
    virtual void ShowStatus(const std::string& text) = 0;
    // The detail line: the item at work ("File: C:\...").
    virtual void ShowDetail(const std::string& text) = 0;
    // Navigation away from the uninstall is off while it runs.
    virtual void SetNavigationEnabled(bool enabled) = 0;
    // The choices of the Settings page (or of the command line) as they are now.
    virtual UninstallOptions Options() const = 0;
    // Asks the user and returns the answer (tmAnswerYes, tmAnswerNo, ...).
    virtual int Ask(const UserQuestion& question) = 0;

    // Shows a page while the uninstall runs.
    virtual void ShowPage(UninstallPage page) = 0;
    // The Cancel button of the Scanning page: shown while Cancel can still stop something.
    virtual void SetCancelVisible(bool visible) = 0;
    // Shows the findings and returns when the user has decided: true for "Remove selected" (the
    // rows' Checked marks then say what goes), false for "Cancel".
    virtual bool Review(ReviewList& findings) = 0;
    // What the uninstall did, item by item: shown whenever its uninstaller ran or anything was
    // removed, before it finishes.
    virtual void ShowReport(const UninstallReport& report) = 0;
    // A bulk uninstall's reports, one per program, in their order.
    virtual void ShowReports(const std::vector<UninstallReport>& reports) {
        for (const UninstallReport& report : reports) ShowReport(report);
    }
    // The end of an uninstall, however it ended: the page shown and the program list read again.
    virtual void FinishOperation(UninstallPage page) = 0;
};

}  // namespace quelmar
