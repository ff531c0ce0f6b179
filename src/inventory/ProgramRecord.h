// ProgramRecord.h — one program of the installed-programs list, as read from its Uninstall entry.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

// The key every program record comes from, below each of the three sources (UninstallKey.h).
inline constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

struct ProgramRecord {
    HKEY KeyRoot = HKEY_LOCAL_MACHINE;
    std::string KeyPath;               // kUninstallKey + "\" + SubKeyName, in the view KeyView
    std::string ValueName = "UninstallString";
    std::string UninstallString;       // as stored, not expanded; "" when absent
    std::string SubKeyName;
    // The registry view the entry lies in (KEY_WOW64_64KEY or KEY_WOW64_32KEY): with KeyRoot,
    // the entry's source. Whatever reads or changes the entry opens KeyPath in this view.
    REGSAM KeyView = KEY_WOW64_64KEY;
    std::string DisplayName;
    std::string Publisher;             // "N/A" when absent
    std::string DisplayVersion;        // "N/A" when absent
    std::string InstallDate;           // the user's short date, "N/A" when absent
    std::string URLInfoAbout;          // "N/A" when absent
    std::string InstallLocation;       // "" when absent
    bool Broken = false;
};

}  // namespace quelmar
