// ReportListView.h — what an uninstall did, shown on the finish page: its title, a line of
// counts, and a list with one row per item (result, kind, item, why).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "engine/UninstallReport.h"

namespace quelmar {

// The columns the list is made with.
inline constexpr const char* kReportColumns[] = {"Result", "Kind", "Item", "Why"};

// Rows for the report's items, the problems first (failed, not backed up), then what a rule or
// the user kept, then what was removed or already gone; each in the report's order. Several
// programs' reports come one after the other, each under a row with the program's name, its
// title and its counts.
void FillReportList(HWND list, const std::vector<UninstallReport>& reports);

// The text under the finish page's title: where the backup is, or why there is none.
std::string ReportInfoText(const UninstallReport& report);

// The finish page's title and text for one report or several: for several, "Uninstall Complete"
// only when every program was uninstalled without a problem, and the text counts them and names
// those that were not.
std::string ReportsTitle(const std::vector<UninstallReport>& reports);
std::string ReportsInfoText(const std::vector<UninstallReport>& reports);

}  // namespace quelmar
