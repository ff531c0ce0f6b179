#include "inventory/ProgramEntries.h"

#include "inventory/DateFormat.h"
#include "inventory/InstallCheck.h"
#include "inventory/UninstallKey.h"

namespace quelmar {

namespace {

// The values of one entry. A value that is absent, unreadable or not text gives the fallback; an
// entry that cannot be opened gives the fallbacks throughout.
class EntryValues {
public:
    explicit EntryValues(const std::string& keyPath) { OpenUninstallSubKey(key_, keyPath); }
    std::string Read(const char* name, const char* fallback) const {
        std::string value;
        return key_.ReadString(name, value) ? value : fallback;
    }
    bool TryRead(const char* name, std::string& value) const { return key_.ReadString(name, value); }

private:
    RegKey key_;
};

}  // namespace

ProgramEntries ReadProgramEntries() {
    ProgramEntries result;
    RegKey key;
    if (OpenUninstallKey(key) != ERROR_SUCCESS) return result;
    // An enumeration cut short by an error still lists the entries read before it.
    std::vector<std::string> names;
    key.SubKeyNames(names);
    key.Close();
    result.Total = int(names.size());
    FileProbe probe;
    probe.CacheFolders(PathFolders());
    probe.ListFoldersOnDemand();
    for (const std::string& name : names) {
        if (name.empty() || HasNulCharacter(name)) continue;   // no entry can be read by such a name
        const std::string keyPath = std::string(kUninstallKey) + "\\" + name;
        const EntryValues values(keyPath);
        const std::string displayName = values.Read("DisplayName", "");
        if (displayName.empty()) continue;
        std::string command;
        const bool hasCommand = values.TryRead("UninstallString", command);
        std::string installDate;
        const bool hasDate = values.TryRead("InstallDate", installDate);

        ProgramRow row;
        row.Caption = displayName;
        row.UninstallCommand = command;
        row.DisplayIcon = values.Read("DisplayIcon", "");
        row.InstallDateRaw = installDate;
        row.InstallDateLong = FormatDateLong(installDate);
        row.SubKeyName = name;

        TUninstallItemData& r = row.Record;
        r.KeyRoot = HKEY_LOCAL_MACHINE;
        r.KeyPath = keyPath;
        r.ValueName = "UninstallString";
        r.UninstallString = command;
        r.SubKeyName = name;
        r.DisplayName = displayName;
        r.Publisher = values.Read("Publisher", "N/A");
        r.DisplayVersion = values.Read("DisplayVersion", "N/A");
        r.InstallDate = hasDate ? FormatDateShort(installDate) : "N/A";
        r.URLInfoAbout = values.Read("URLInfoAbout", "N/A");
        r.InstallLocation = values.Read("InstallLocation", "");
        // The test of IsCorrectlyInstalled, on the value just read rather than on a second read.
        r.Broken = hasCommand && !UninstallCommandNamesFile(command, probe);
        if (r.Broken) ++result.Broken;
        result.Rows.push_back(std::move(row));
    }
    return result;
}

std::string TotalText(int total) { return std::to_string(total) + " TOTAL Programs Found"; }
std::string InvalidText(int broken) { return std::to_string(broken) + " INCORRECTLY Installed Programs Found"; }
std::string CorrectText(int total, int broken) {
    return std::to_string(total - broken) + " CORRECTLY Installed Programs Found";
}
std::string WarningText(int broken) { return std::to_string(broken) + " programs cannot be uninstalled correctly!"; }

}  // namespace quelmar
