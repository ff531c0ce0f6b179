// WindowSettings.h — what the main window keeps from one start to the next: the Settings page's
// choices, the program list's sort order and column widths. Stored in the form-state file, in the
// section and under the names the file has always had; each change is written at once, so that a
// crash loses none.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace quelmar {

struct WindowSettings {
    // Settings page. The defaults are those of a first start.
    bool RadioLight = true, RadioOptimum = false, RadioStandard = false;
    bool AutoUpdate = true, RegistryBackup = false, Review = true, QuietUninstall = false, ShowSystem = false;
    std::optional<std::string> BackupFolder;   // editDir; none: the default folder
    // Program list.
    int SortColumn = 0;
    bool SortAscending = true;
    std::vector<int> ColumnWidths;   // at 96 dots per inch; empty: the layout's own
};

// Reads `file`; what is missing or unreadable keeps the value of `defaults`.
WindowSettings LoadWindowSettings(const std::string& file, const WindowSettings& defaults);
bool SaveWindowSettings(const std::string& file, const WindowSettings& settings);

}  // namespace quelmar
