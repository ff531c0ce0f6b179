/*
 * Turns the registry's Uninstall entries into rows for the program list. Each source's subkey
 * names are collected first, then each entry's values are read and copied into a row and its
 * record. When a check thread is given, uninstall commands are queued to it during the reading
 * under their row index, and the broken indices it reports are later written back into the rows.
 * That index is the only link between the two, so rows must keep their order until the marks are
 * set.
 */
#include "inventory/ProgramEntries.h"

#include "inventory/DateFormat.h"
#include "inventory/EntryValues.h"
#include "inventory/InstallCheckThread.h"
#include "inventory/UninstallKey.h"
#include "win/LocaleDates.h"

namespace quelmar {

namespace {

// Windows' own list leaves these out: system components, and updates listed under the entry
// they update.
bool IsHiddenEntry(const EntryValues& v) {
    // Only the value 1 hides an entry as a system component, and a ParentKeyName that is present
    // but empty does not hide it.
    return v.SystemComponent() == 1 || !v.TextOr(EntryValue::ParentKeyName, "").empty();
}

void ReadSource(const UninstallSource& source, ProgramEntries& result, InstallCheckThread* checks) {
    std::vector<std::string> names;
    {
        RegKey key;
        if (OpenUninstallKey(key, source) != ERROR_SUCCESS) return;
        // An enumeration cut short by an error still lists the entries read before it.
        RegKeyInfo info;
        key.SubKeyNames(names, key.QueryInfo(info) == ERROR_SUCCESS ? info.SubKeys : MAXDWORD);
    }
    // Counts every subkey name found, including those skipped below for want of a usable name or
    // DisplayName, so Total can exceed the number of rows.
    result.Total += int(names.size());
    RegValueEntry scratch;
    for (const std::string& name : names) {
        if (name.empty() || HasNulCharacter(name)) continue;   // no entry can be read by such a name
        const std::string keyPath = std::string(kUninstallKey) + "\\" + name;
        // A fresh object for each entry: Read does not clear earlier values, so a reused one would
        // show the last entry's text wherever this entry has none. Only the scratch buffer is
        // carried over.
        EntryValues values;
        values.Read(source.Root, keyPath, source.View, scratch);
        const std::string& displayName = values.Text(EntryValue::DisplayName);
        // A missing DisplayName reads as empty text too, so both cases end here.
        if (displayName.empty()) continue;
        const std::string command = values.Text(EntryValue::UninstallString);
        const std::string& installDate = values.Text(EntryValue::InstallDate);

        ProgramRow row;
        row.Caption = displayName;
        row.UninstallCommand = command;
        row.DisplayIcon = values.Text(EntryValue::DisplayIcon);
        row.InstallDateRaw = installDate;
        row.EstimatedSizeKB = values.EstimatedSizeKB();
        row.ParentKeyName = values.TextOr(EntryValue::ParentKeyName, "");
        row.ParentDisplayName = values.TextOr(EntryValue::ParentDisplayName, "");
        row.SubKeyName = name;
        row.Hidden = IsHiddenEntry(values);

        ProgramRecord& r = row.Record;
        r.KeyRoot = source.Root;
        r.KeyPath = keyPath;
        r.ValueName = "UninstallString";
        r.UninstallString = command;
        r.SubKeyName = name;
        r.KeyView = source.View;
        r.DisplayName = displayName;
        // The fallback applies only to an absent value; a Publisher stored as empty text stays
        // empty.
        r.Publisher = values.TextOr(EntryValue::Publisher, "N/A");
        r.DisplayVersion = values.TextOr(EntryValue::DisplayVersion, "N/A");
        r.InstallDate = values.Has(EntryValue::InstallDate) ? InstallDateText(installDate) : "N/A";
        r.URLInfoAbout = values.TextOr(EntryValue::URLInfoAbout, "N/A");
        r.InstallLocation = values.TextOr(EntryValue::InstallLocation, "");
        // The test of IsCorrectlyInstalled, on the value just read rather than on a second read.
        if (checks && values.Has(EntryValue::UninstallString)) checks->Add(int(result.Rows.size()), command);
        // Comes after the check is queued, because the size of Rows before this push is the index
        // this row receives.
        result.Rows.push_back(std::move(row));
    }
}

}  // namespace

std::string InstallDateText(const std::string& stored) {
    CalendarDate date;
    if (!ParseStoredDate(stored, date)) return stored;   // not the standard form: as the installer wrote it
    SYSTEMTIME day{};
    day.wYear = WORD(date.Year);
    day.wMonth = WORD(date.Month);
    day.wDay = WORD(date.Day);
    const std::string text = ShortDateText(day);
    // If the date cannot be formatted, the stored text is shown instead.
    return text.empty() ? stored : text;
}

int ProgramEntries::BrokenCount(bool withHidden) const {
    int broken = 0;
    for (const ProgramRow& row : Rows)
        if (row.Record.Broken && (withHidden || !row.Hidden)) ++broken;
    return broken;
}

ProgramEntries ReadProgramEntryValues(InstallCheckThread* checks) {
    ProgramEntries result;
    for (const UninstallSource& source : kUninstallSources) ReadSource(source, result, checks);
    // Without this the worker would go on waiting for rows after its queue runs empty. It is
    // called even when no source could be opened.
    if (checks) checks->Close();
    return result;
}

void MarkBrokenRows(ProgramEntries& entries, const std::vector<int>& brokenRows) {
    // Indices outside the rows are ignored, and rows not named keep the Broken value they had.
    for (int row : brokenRows)
        if (row >= 0 && size_t(row) < entries.Rows.size()) entries.Rows[size_t(row)].Record.Broken = true;
}

std::vector<ProgramRecord> ReadProgramRecords() {
    std::vector<ProgramRecord> records;
    // The loop keeps the temporary result alive through its Rows member, so records can be moved
    // out of it. No checks run here, so Broken is not determined.
    for (ProgramRow& row : ReadProgramEntryValues(nullptr).Rows) records.push_back(std::move(row.Record));
    return records;
}

ProgramEntries ReadProgramEntries() {
    InstallCheckThread checks;
    ProgramEntries entries = ReadProgramEntryValues(&checks);
    // The broken rows are complete only once the worker has finished, so the wait must come before
    // BrokenRows is read.
    WaitForWorker(checks);
    MarkBrokenRows(entries, checks.BrokenRows());
    return entries;
}

std::string TotalText(int total) { return std::to_string(total) + " TOTAL Programs Found"; }
std::string InvalidText(int broken) { return std::to_string(broken) + " INCORRECTLY Installed Programs Found"; }
std::string CorrectText(int total, int broken) {
    // Both counts must cover the same set of programs: 120 in total with 3 broken gives 117.
    return std::to_string(total - broken) + " CORRECTLY Installed Programs Found";
}
std::string WarningText(int broken) { return std::to_string(broken) + " programs cannot be uninstalled correctly!"; }

}  // namespace quelmar
