#include "app/cli/ConsoleUninstallView.h"

#include <windows.h>

#include "app/cli/ConsoleOutput.h"
#include "base/AsciiText.h"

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

UninstallOptions ConsoleUninstallView::Options() const {
    UninstallOptions options;
    options.Mode = options_.Mode;
    options.Review = true;   // the list is always printed; --yes accepts it
    options.RegistryBackupFolder = options_.RegistryBackupFolder;
    options.RestorePoint = options_.RestorePoint;
    options.QuietUninstall = options_.QuietUninstall;
    return options;
}

int ConsoleUninstallView::Ask(const UserQuestion& question) {
    std::string text = question.Title + ": " + question.MainInstruction + "\n";
    if (!question.Content.empty()) text += question.Content + "\n";
    out_.Err(Utf8FromProgramText(text));
    if (!(question.Buttons & tmButtonYes)) return tmAnswerOK;
    // Each question is answered by what it is, never by its wording. --yes answers the
    // confirmations only: removing programs of the system's maker, or a program's files after its
    // own uninstaller did not complete, is never agreed to by it.
    switch (question.Id) {
        case QuestionId::MakersProgramsWarning:
            if (!options_.AssumeYes) break;
            out_.Err("Not confirmed by --yes; run without it to answer this question.\n");
            declined_ = true;
            return tmAnswerNo;
        case QuestionId::RemoveLeftoversAnyway:
            if (options_.RemoveLeftoversAnyway) {
                out_.Err("Removing the leftovers anyway (--remove-leftovers-anyway).\n");
                return tmAnswerYes;
            }
            if (!options_.AssumeYes) break;
            out_.Err("Not confirmed by --yes; --remove-leftovers-anyway removes them.\n");
            declined_ = true;
            return tmAnswerNo;
        case QuestionId::StopUninstallAndClose:
            return tmAnswerNo;
        default:
            break;
    }
    if (Confirm("Continue?")) return tmAnswerYes;
    declined_ = true;
    return tmAnswerNo;
}

void ConsoleUninstallView::ShowReport(const UninstallReport& report) {
    if (!options_.Json) Print(Utf8FromProgramText(ReportLogText(report)));
}

void ConsoleUninstallView::Print(const std::string& text) {
    if (options_.Json) out_.Err(text);
    else out_.Out(text);
}

bool ConsoleUninstallView::Review(ReviewList& findings) {
    reviewed_ = true;
    Print(ReviewListText(findings));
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
    std::string text, group;
    for (const ReviewItem& item : findings.Items) {
        // Several programs' findings come grouped by program, each group under its name.
        if (!item.Program.empty() && item.Program != group) {
            group = item.Program;
            text += (text.empty() ? "" : "\n") + Utf8FromProgramText(group) + ":\n";
        }
        std::string kind = KindText(item);
        if (kind.size() < 16) kind.resize(16, ' ');
        text += (item.Checked ? "remove  " : "kept    ") + kind + " " + Utf8FromProgramText(item.Text);
        if (!item.Term.empty()) text += "   [" + Utf8FromProgramText(item.Term) + "]";
        if (!item.Why.empty()) text += "   (" + Utf8FromProgramText(EvidenceText(item)) + ")";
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
