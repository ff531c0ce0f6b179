// ProgramEntries.h — reading the Uninstall key into the rows of the program list: one row per
// entry with a display name, in the registry's enumeration order, with its record and the texts
// of its columns. The window only shows what this returns.
#pragma once
#include <string>
#include <vector>

#include "inventory/ProgramRecord.h"

namespace quelmar {

struct ProgramRow {
    std::string Caption;          // the display name
    std::string UninstallCommand; // column "Uninstall Command"
    std::string InstallDateLong;  // column "Install Date"
    std::string InstallDateRaw;   // hidden, for sorting by date
    std::string SubKeyName;       // hidden, for removing the entry
    std::string DisplayIcon;      // the DisplayIcon value, for the row's icon
    TUninstallItemData Record;
};

struct ProgramEntries {
    std::vector<ProgramRow> Rows;
    int Total = 0;       // N: every subkey, also those without a display name
    int Broken = 0;      // B: rows whose record is Broken
};

ProgramEntries ReadProgramEntries();

// The texts of the Welcome page's counters.
std::string TotalText(int total);
std::string InvalidText(int broken);
std::string CorrectText(int total, int broken);
std::string WarningText(int broken);

}  // namespace quelmar
