// ProgramEntries.h — reading the three Uninstall sources into the rows of the program list: one
// row per entry with a display name, source by source in the registry's enumeration order, with
// its record and the texts of its columns. The window only shows what this returns.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "inventory/ProgramRecord.h"

namespace quelmar {

class InstallCheckThread;

struct ProgramRow {
    std::string Caption;          // the display name
    std::string UninstallCommand; // the UninstallString value as stored
    std::string InstallDateRaw;   // as stored (yyyymmdd), for sorting by date
    std::string SubKeyName;       // hidden, for removing the entry
    std::string DisplayIcon;      // the DisplayIcon value, for the row's icon
    // The installer's own estimate of the program's size (EstimatedSize), in KB; 0 when absent.
    uint32_t EstimatedSizeKB = 0;
    // An update names the entry it updates: its subkey (ParentKeyName) or display name.
    std::string ParentKeyName, ParentDisplayName;
    // An entry Windows' own list leaves out: a system component (SystemComponent = 1) or an
    // update of another entry (it names a ParentKeyName). Listed only when the user asks.
    bool Hidden = false;
    ProgramRecord Record;
};

struct ProgramEntries {
    std::vector<ProgramRow> Rows;
    int Total = 0;       // N: every subkey of the three sources, also those without a display name
    // B: the rows whose record is Broken; hidden rows count only when they are listed.
    int BrokenCount(bool withHidden) const;
};

// Every source, with the install checks made (on a second thread while the entries are read).
ProgramEntries ReadProgramEntries();

// The reading alone: every record's Broken is false. Each row's uninstall command is handed to
// `checks` (when given) as soon as the row is read, and `checks` is closed at the end.
ProgramEntries ReadProgramEntryValues(InstallCheckThread* checks);
// The record of every listed entry of the three sources, hidden ones included, in the list's
// order; no install checks (every Broken is false). For the rules that look entries up.
std::vector<ProgramRecord> ReadProgramRecords();
// Sets Broken on the rows the checks found broken.
void MarkBrokenRows(ProgramEntries& entries, const std::vector<int>& brokenRows);

// A stored install date (yyyymmdd) in the user's short date format; any other text as it is.
std::string InstallDateText(const std::string& stored);

// The texts of the Welcome page's counters.
std::string TotalText(int total);
std::string InvalidText(int broken);
std::string CorrectText(int total, int broken);
std::string WarningText(int broken);

}  // namespace quelmar
