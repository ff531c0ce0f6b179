// ConsoleUninstallView.h — the uninstall sequence on a console: the phases go to standard error,
// the review list to standard output, and the questions are asked on the console (or answered by
// --yes). Ctrl+C is the Cancel button.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/cli/CliOutput.h"
#include "engine/UninstallView.h"

namespace quelmar {

struct ConsoleUninstallOptions {
    UninstallMode Mode = UninstallMode::Complete;
    std::optional<std::string> RegistryBackupFolder;
    bool RestorePoint = true;     // off with --no-restore-point
    bool AssumeYes = false;       // --yes: the confirmations are answered Yes without asking
    bool DryRun = false;          // --dry-run: the review list is printed and nothing is asked
    // --remove-leftovers-anyway: the one answer that lets an unattended run remove the leftovers
    // after the program's own uninstaller did not complete, or of a program without one.
    bool RemoveLeftoversAnyway = false;
    bool Json = false;            // --json: standard output is kept for the report's document
    bool QuietUninstall = false;  // --quiet: setup technologies' silent switches
};

class ConsoleUninstallView : public UninstallView {
public:
    // `readLine` gives the next line typed on the console, or nothing at its end.
    using LineReader = std::function<std::optional<std::string>()>;
    ConsoleUninstallView(CliOutput& out, ConsoleUninstallOptions options, LineReader readLine);

    void ShowStatus(const std::string& text) override;
    void ShowDetail(const std::string& text) override;
    void SetNavigationEnabled(bool) override {}
    UninstallOptions Options() const override;
    int Ask(const UserQuestion& question) override;
    void ShowPage(UninstallPage) override {}
    void SetCancelVisible(bool) override {}
    bool Review(ReviewList& findings) override;
    // Printed as the log is written, unless the report goes out as JSON at the end.
    void ShowReport(const UninstallReport& report) override;
    void FinishOperation(UninstallPage) override {}

    // The questions the user declined and the notices shown, for the exit code.
    bool Declined() const { return declined_; }
    bool Reviewed() const { return reviewed_; }

private:
    bool Confirm(const std::string& prompt);
    // The list and the lines meant for people: standard error when standard output carries JSON.
    void Print(const std::string& text);

    CliOutput& out_;
    ConsoleUninstallOptions options_;
    LineReader readLine_;
    std::string lastStatus_;
    bool declined_ = false;
    bool reviewed_ = false;
};

// The review list as the console prints it: one line per finding, its kind, its path or key and
// the term it was found by; the user's documents, which are kept unless chosen, marked so.
std::string ReviewListText(const ReviewList& findings);

// A line of standard input without its line end; nothing at the end of the input.
std::optional<std::string> ReadStandardInputLine();

}  // namespace quelmar
