#include "app/cli/ConsoleUninstallView.h"

#include <windows.h>

#include "app/cli/ConsoleOutput.h"
#include "base/AsciiText.h"
#include "engine/FolderUninstall.h"

namespace quelmar {

ConsoleUninstallView::ConsoleUninstallView(CliOutput& out, ConsoleUninstallOptions options, LineReader readLine)
    : out_(out), options_(std::move(options)), readLine_(std::move(readLine)) {}

void ConsoleUninstallView::ShowStatus(const std::string& text) {
    // The window repeats its status line; the console prints each new one once.
    if (text.empty() || text == lastStatus_) return;
    lastStatus_ = text;
    out_.Err(Utf8FromProgramText(text) + "\n");
}

void ConsoleUninstallView::ShowDetail(const std::string& text) {
    // Every file and key the scans pass is too much for a console; the steps' own lines are not.
    if (AsciiStartsWithText(text, "Running ") || AsciiStartsWithText(text, "Creating ")) out_.Err(Utf8FromProgramText(text) + "\n");
}

int ConsoleUninstallView::Ask(const UserQuestion& question) {
    std::string text = question.Title + ": " + question.MainInstruction + "\n";
    if (!question.Content.empty()) text += question.Content + "\n";
    out_.Err(Utf8FromProgramText(text));
    if (!(question.Buttons & tmButtonYes)) return tmAnswerOK;
    // Removing programs of the system's maker is never agreed to unattended: --yes answers the
    // confirmation, not this warning.
    if (options_.AssumeYes && question.Title == LegitimateApplicationsWarning().Title) {
        out_.Err("Not confirmed by --yes; run without it to answer this question.\n");
        declined_ = true;
        return tmAnswerNo;
    }
    if (Confirm("Continue?")) return tmAnswerYes;
    declined_ = true;
    return tmAnswerNo;
}

bool ConsoleUninstallView::Review(ReviewList& findings) {
    reviewed_ = true;
    out_.Out(ReviewListText(findings));
    if (options_.DryRun) return false;
    if (Confirm("Back up and remove what is listed above (the lines marked \"kept\" stay)?")) return true;
    declined_ = true;
    return false;
}

bool ConsoleUninstallView::Confirm(const std::string& prompt) {
    if (options_.AssumeYes) return true;
    out_.Err(prompt + " [y/N] ");
    const std::optional<std::string> line = readLine_ ? readLine_() : std::nullopt;
    const std::string answer = AsciiLowerCase(Trim(line.value_or("")));
    return answer == "y" || answer == "yes";
}

std::string ReviewListText(const ReviewList& findings) {
    std::string text;
    for (const ReviewItem& item : findings.Items) {
        std::string kind = KindText(item);
        if (kind.size() < 16) kind.resize(16, ' ');
        text += (item.Checked ? "remove  " : "kept    ") + kind + " " + Utf8FromProgramText(item.Text);
        if (!item.Term.empty()) text += "   [" + Utf8FromProgramText(item.Term) + "]";
        text += "\n";
    }
    if (findings.Items.empty()) text = "No leftovers were found.\n";
    return text;
}

std::optional<std::string> ReadStandardInputLine() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string line;
    for (;;) {
        char c = 0;
        DWORD read = 0;
        if (!ReadFile(in, &c, 1, &read, nullptr) || read == 0) return line.empty() ? std::nullopt : std::optional(line);
        if (c == '\n') break;
        if (c != '\r') line += c;
    }
    return line;
}

}  // namespace quelmar
