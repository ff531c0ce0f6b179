// Portable: no Windows headers; built natively for tests and fuzzing.
#include "engine/UninstallReport.h"

#include "engine/UninstallerOutcome.h"

namespace quelmar {

// Counts afresh from the items on each call, so the numbers follow whatever was added or cleared
// since.
ReportCounts UninstallReport::Counts() const {
    ReportCounts c;
    for (const ReportItem& item : Items) {
        switch (item.Result) {
            case ItemResult::Removed: ++c.Removed; break;
            case ItemResult::KeptByUser: ++c.KeptByUser; break;
            case ItemResult::NotBackedUp: ++c.NotBackedUp; break;
            case ItemResult::Refused: ++c.Refused; break;
            case ItemResult::Failed: ++c.Failed; break;
            case ItemResult::AlreadyGone: ++c.AlreadyGone; break;
        }
    }
    return c;
}

bool UninstallReport::AnyProblem() const {
    const ReportCounts c = Counts();
    // Items refused by a rule, kept by the user or already gone are expected results and do not
    // count as problems.
    return c.Failed > 0 || c.NotBackedUp > 0;
}

std::string ItemResultText(const ReportItem& item) {
    switch (item.Result) {
        // The kind is compared as exact text, so a process item must carry "Process" to read as
        // ended.
        case ItemResult::Removed: return item.Kind == "Process" ? "ended" : "removed";
        case ItemResult::KeptByUser: return "kept";
        case ItemResult::NotBackedUp: return "not backed up";
        case ItemResult::Refused: return "refused";
        case ItemResult::Failed: return "failed";
        case ItemResult::AlreadyGone: return "already gone";
    }
    return "";
}

const char* ItemResultId(ItemResult result) {
    switch (result) {
        case ItemResult::Removed: return "removed";
        case ItemResult::KeptByUser: return "kept";
        case ItemResult::NotBackedUp: return "notBackedUp";
        case ItemResult::Refused: return "refused";
        case ItemResult::Failed: return "failed";
        case ItemResult::AlreadyGone: return "alreadyGone";
    }
    return "";
}

std::string ReportTitle(const UninstallReport& report) {
    // Problems are tested first, so one failed item gives "Uninstall Incomplete" even when the
    // uninstaller completed and 12 other items were removed.
    if (report.AnyProblem()) return "Uninstall Incomplete";
    if (report.UninstallerOutcome == "launched") return "Uninstaller Started";
    const ReportCounts c = report.Counts();
    // Without a completed uninstaller at least one removal is needed; items that were only already
    // gone lead to the last title.
    if (report.UninstallerOutcome == "completed" || c.Removed > 0) return "Uninstall Complete";
    return "Nothing Was Removed";
}

std::string CountsText(const ReportCounts& c) {
    std::string text;
    const auto add = [&](int n, const char* what) {
        // Zero counts are left out and the comma is added only after earlier text, so 3 removed
        // and 1 failed give "3 removed, 1 failed".
        if (n == 0) return;
        if (!text.empty()) text += ", ";
        text += std::to_string(n) + " " + what;
    };
    add(c.Removed, "removed");
    add(c.AlreadyGone, "already gone");
    add(c.KeptByUser, "kept by you");
    add(c.Refused, "kept by a safety rule");
    add(c.NotBackedUp, "not backed up");
    add(c.Failed, "failed");
    return text.empty() ? "no leftovers" : text;
}

std::string ReportItemLine(const ReportItem& item) {
    std::string result = ItemResultText(item), kind = item.Kind;
    // Pads to fixed columns, so the item's text normally starts after 14 + 15 + 1 = 30 characters.
    // The size checks matter because resize would cut a longer kind, such as "File (your
    // documents)", which instead pushes its text to the right.
    if (result.size() < 14) result.resize(14, ' ');
    if (kind.size() < 15) kind.resize(15, ' ');
    std::string line = result + kind + " " + item.Text;
    // A reason takes precedence: an item with both a reason and a search term shows only the
    // reason.
    if (!item.Reason.empty()) line += "   (" + item.Reason + ")";
    else if (!item.Evidence.empty()) line += "   [found by \"" + item.Evidence + "\"]";
    return line;
}

std::string ReportLogText(const UninstallReport& r) {
    std::string text = "Quelmar uninstall log\n";
    const auto field = [&](const char* name, const std::string& value) {
        // A field with an empty value gets no line, so the header's length varies from one
        // uninstall to another.
        if (!value.empty()) text += std::string(name) + value + "\n";
    };
    field("Program:        ", r.Program);
    field("Date:           ", r.Date);
    field("Mode:           ", r.Mode);
    field("Installer:      ", r.Installer);
    field("Restore point:  ", r.RestorePoint);
    field("Uninstaller:    ", r.Command);
    // Tests whether a code is present, not its value, so an exit code of 0 is still passed on to
    // be described.
    field("Exit code:      ", r.ExitCode ? ExitCodeText(*r.ExitCode) : "");
    field("Outcome:        ", r.UninstallerOutcome + (r.RemovedAnyway ? " (leftovers removed at your request)" : ""));
    field("Note:           ", r.Note);
    field("Backup:         ", r.Backup);
    // Title and counts are both derived from the items here, so the items must be final before the
    // log text is built.
    field("Result:         ", ReportTitle(r) + ": " + CountsText(r.Counts()));
    text += "\n";
    for (const ReportItem& item : r.Items) text += ReportItemLine(item) + "\n";
    return text;
}

}  // namespace quelmar
