#include "app/ReportListView.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "win/WideText.h"

namespace quelmar {

namespace {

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
    std::wstring wide = ToWide(text);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = wide.data();
    SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(row), LPARAM(&item));
}

}  // namespace

void FillReportList(HWND list, const UninstallReport& report) {
    std::vector<const ReportItem*> rows;
    for (const ReportItem& item : report.Items) rows.push_back(&item);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ReportItem* a, const ReportItem* b) { return Rank(a->Result) < Rank(b->Result); });
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (const ReportItem* item : rows) {
        std::wstring result = ToWide(ItemResultText(*item));
        LVITEMW first{};
        first.mask = LVIF_TEXT;
        first.iItem = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        first.pszText = result.data();
        const int row = int(SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&first)));
        if (row < 0) continue;
        SetText(list, row, 1, item->Kind);
        SetText(list, row, 2, item->Text);
        SetText(list, row, 3, !item->Reason.empty()     ? item->Reason
                              : !item->Evidence.empty() ? "found by \"" + item->Evidence + "\""
                                                        : std::string());
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

std::string ReportInfoText(const UninstallReport& report) {
    std::string text = report.UninstallerOutcome == "launched"
                           ? std::string("The program's own uninstaller has been started; Quelmar removed nothing.")
                           : "Leftovers: " + CountsText(report.Counts()) + ".";
    if (!report.Backup.empty())
        text += " The backup \"" + report.Backup +
                "\" on the Backups page holds everything that was found, and puts it back where it was, just as if "
                "the program had never been uninstalled.";
    if (!report.RestorePoint.empty() && report.RestorePoint != "made" && report.RestorePoint != "skipped")
        text += " " + report.RestorePoint;
    return text;
}

}  // namespace quelmar
