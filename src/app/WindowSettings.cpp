/*
 * Moves the main window's settings between a WindowSettings and one section of an ini file.
 * Loading starts from a copy of the defaults and overwrites what the file supplies; saving writes
 * the values back under the same keys. Both directions run through the kFlags table for the yes/no
 * settings, while the column widths travel as one comma-separated text.
 */
#include "app/WindowSettings.h"

#include "base/IntegerText.h"
#include "win/IniFile.h"

namespace quelmar {

namespace {

// The section is the name the window's form had; the file keeps it.
constexpr const char* kSection = "TQuelmarMainForm";

// Ties a key to a member of WindowSettings, so that one row serves both loading and saving; a new
// flag needs only a row in the table.
struct Flag {
    const char* key;
    bool WindowSettings::*value;
};
constexpr Flag kFlags[] = {
    {"radioLight_Checked", &WindowSettings::RadioLight},
    {"radioOptimum_Checked", &WindowSettings::RadioOptimum},
    {"chkAutoUpdate_Checked", &WindowSettings::AutoUpdate},
    {"chkRegBackup_Checked", &WindowSettings::RegistryBackup},
    {"chkReview_Checked", &WindowSettings::Review},
    {"chkQuietUninstall_Checked", &WindowSettings::QuietUninstall},
    {"radioStandard_Checked", &WindowSettings::RadioStandard},
    {"chkShowSystem_Checked", &WindowSettings::ShowSystem},
    {"UninstallList_SortAscending", &WindowSettings::SortAscending},
};

// One bad part discards the whole list: "120,80" gives 120 and 80, but "120,5000" gives an empty
// list, because 5000 is above the limit of 4000.
std::vector<int> ParseWidths(const std::string& text) {
    std::vector<int> widths;
    size_t start = 0;
    // With "<=", the empty part after a trailing comma is examined too, instead of being silently
    // dropped.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto width = TryParseInt(part);
        if (!width || *width < 0 || *width > 4000) return {};   // not written by this program: ignored
        widths.push_back(*width);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return widths;
}

}  // namespace

WindowSettings LoadWindowSettings(const std::string& file, const WindowSettings& defaults) {
    const IniFile ini(file);
    WindowSettings s = defaults;
    // The value copied from the defaults is handed in as the fallback.
    for (const Flag& f : kFlags) s.*f.value = ini.ReadBoolText(kSection, f.key, s.*f.value);
    if (auto dir = ini.ReadString(kSection, "editDir_Text")) s.BackupFolder = *dir;
    s.SortColumn = ini.ReadInteger(kSection, "UninstallList_SortColumn", s.SortColumn);
    if (auto widths = ini.ReadString(kSection, "UninstallList_ColumnWidths")) s.ColumnWidths = ParseWidths(*widths);
    return s;
}

bool SaveWindowSettings(const std::string& file, const WindowSettings& s) {
    IniFile ini(file);
    bool ok = true;
    // "&=" does not short-circuit: after a failed write the remaining settings are still written,
    // and the result reports the failure.
    for (const Flag& f : kFlags) ok &= ini.WriteBoolText(kSection, f.key, s.*f.value);
    if (s.BackupFolder) ok &= ini.WriteString(kSection, "editDir_Text", *s.BackupFolder);
    ok &= ini.WriteInteger(kSection, "UninstallList_SortColumn", s.SortColumn);
    std::string widths;
    // The comma goes before each width except the first, which is the form ParseWidths splits.
    for (int w : s.ColumnWidths) widths += (widths.empty() ? "" : ",") + std::to_string(w);
    ok &= ini.WriteString(kSection, "UninstallList_ColumnWidths", widths);
    return ok;
}

}  // namespace quelmar
