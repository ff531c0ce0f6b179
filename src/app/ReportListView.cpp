/*
 * Turns uninstall reports into the rows, title and text of the finish page. FillReportList writes
 * the rows, sorted by Rank within each report, while ReportsTitle and ReportsInfoText sum up the
 * same reports. A single report is described by its own texts. Several are judged by Uninstalled,
 * so the title and the count agree on which programs went well.
 */
#include "app/ReportListView.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "win/WideText.h"

namespace quelmar {

namespace {

// The smaller the rank, the higher the row: a failed item (0) stands above a removed one (4).
int Rank(ItemResult result) {
    switch (result) {
        case ItemResult::Failed: return 0;
        case ItemResult::NotBackedUp: return 1;
        case ItemResult::Refused: return 2;
        case ItemResult::KeptByUser: return 3;
        case ItemResult::Removed: return 4;
        case ItemResult::AlreadyGone: return 5;
    }
    return 6;
}

void SetText(HWND list, int row, int column, const std::string& text) {
    // A local copy that can be written to, since pszText is not const; it has to outlive the
    // SendMessageW call.
    std::wstring wide = ToWide(text);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = wide.data();
    SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(row), LPARAM(&item));
}

// A row at the end of the list with its four cells.
void AddRow(HWND list, const std::string& result, const std::string& kind, const std::string& text,
            const std::string& why) {
    std::wstring first = ToWide(result);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // The present count is the index just past the last row, so the new row is appended.
    item.iItem = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = first.data();
    const int row = int(SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item)));
    // Without a row there is nothing the other three cells could belong to.
    if (row < 0) return;
    SetText(list, row, 1, kind);
    SetText(list, row, 2, text);
    SetText(list, row, 3, why);
}

void AddReportRows(HWND list, const UninstallReport& report) {
    // Pointers are sorted instead of the items, so the report itself keeps its order. They stay
    // valid as long as the report is not changed.
    std::vector<const ReportItem*> rows;
    for (const ReportItem& item : report.Items) rows.push_back(&item);
    // A stable sort keeps items of equal rank in the report's order; with std::sort they could
    // change places.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ReportItem* a, const ReportItem* b) { return Rank(a->Result) < Rank(b->Result); });
    // The last cell shows the reason if there is one, else the evidence that led to the item, else
    // nothing.
    for (const ReportItem* item : rows)
        AddRow(list, ItemResultText(*item), item->Kind, item->Text,
               !item->Reason.empty()     ? item->Reason
               : !item->Evidence.empty() ? "found by \"" + item->Evidence + "\""
                                         : std::string());
}

// One program of several: "Uninstall Complete (12 removed)", or why it was not uninstalled.
std::string ProgramSummary(const UninstallReport& report) {
    // A note replaces the title and the counts, because it tells why the program was not
    // uninstalled.
    if (!report.Note.empty()) return report.Note;
    return ReportTitle(report) + " (" + CountsText(report.Counts()) + ")";
}

// A report with a note counts as not uninstalled even when none of its items had a problem.
bool Uninstalled(const UninstallReport& report) { return report.Note.empty() && !report.AnyProblem(); }

// The removal of the leftovers of programs already gone ran no uninstaller.
bool IsLeftoverRemoval(const UninstallReport& report) { return report.Mode == "Leftovers"; }

}  // namespace

void FillReportList(HWND list, const std::vector<UninstallReport>& reports) {
    // Drawing is off while the rows are replaced, which avoids flicker; it must be turned on again
    // and the list invalidated, or the new rows would not show.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (const UninstallReport& report : reports) {
        // The heading row is left out for a single report, whose title and counts the page shows
        // itself.
        if (reports.size() > 1) AddRow(list, "Program", "", report.Program, ProgramSummary(report));
        AddReportRows(list, report);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

std::string ReportsTitle(const std::vector<UninstallReport>& reports) {
    // A lone removal of leftovers gets titles of its own, since no uninstaller ran. Problems come
    // first: 3 removed and 1 failed is still "Removal Incomplete".
    if (reports.size() == 1 && IsLeftoverRemoval(reports.front())) {
        const UninstallReport& r = reports.front();
        return r.AnyProblem() ? "Removal Incomplete" : r.Counts().Removed > 0 ? "Leftovers Removed" : "Nothing Was Removed";
    }
    if (reports.size() == 1) return ReportTitle(reports.front());
    for (const UninstallReport& report : reports)
        if (!Uninstalled(report)) return "Uninstall Incomplete";
    return "Uninstall Complete";
}

std::string ReportsInfoText(const std::vector<UninstallReport>& reports) {
    if (reports.size() == 1) return ReportInfoText(reports.front());
    size_t uninstalled = 0;
    std::string others;
    for (const UninstallReport& report : reports) {
        // Programs that fall short are gathered by name: with A fine and B and C not, the text
        // starts "1 of 3 programs uninstalled." and then lists "B", "C".
        if (Uninstalled(report)) ++uninstalled;
        else others += (others.empty() ? "" : ", ") + ("\"" + report.Program + "\"");
    }
    std::string text = std::to_string(uninstalled) + " of " + std::to_string(reports.size()) + " programs uninstalled.";
    if (!others.empty()) text += " Not uninstalled or incomplete: " + others + " (see below).";
    return text + " Each program has its own backup on the Backups page, which puts it back alone.";
}

std::string ReportInfoText(const UninstallReport& report) {
    if (IsLeftoverRemoval(report))
        return "Leftovers: " + CountsText(report.Counts()) + "." +
               (report.Backup.empty() ? std::string()
                                      : " The backup \"" + report.Backup +
                                            "\" on the Backups page holds everything that was removed, and puts it back "
                                            "where it was.");
    // An uninstaller that was merely started has no leftover counts to show, so a fixed sentence
    // takes their place.
    std::string text = report.UninstallerOutcome == "launched"
                           ? std::string("The program's own uninstaller has been started; Quelmar removed nothing.")
                           : "Leftovers: " + CountsText(report.Counts()) + ".";
    if (!report.Backup.empty())
        text += " The backup \"" + report.Backup +
                "\" on the Backups page holds everything that was found, and puts it back where it was, just as if "
                "the program had never been uninstalled.";
    // "made" and "skipped" need no words; any other value is itself a sentence for the user and is
    // added as it is.
    if (!report.RestorePoint.empty() && report.RestorePoint != "made" && report.RestorePoint != "skipped")
        text += " " + report.RestorePoint;
    return text;
}

}  // namespace quelmar
