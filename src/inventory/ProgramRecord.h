// ProgramRecord.h — one program of the installed-programs list, as read from its Uninstall entry.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

// The key every program record comes from.
inline constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

struct TUninstallItemData {
    HKEY KeyRoot = HKEY_LOCAL_MACHINE;
    std::string KeyPath;               // kUninstallKey + "\" + SubKeyName
    std::string ValueName = "UninstallString";
    std::string UninstallString;       // as stored, not expanded; "" when absent
    std::string SubKeyName;
    std::string DisplayName;
    std::string Publisher;             // "N/A" when absent
    std::string DisplayVersion;        // "N/A" when absent
    std::string InstallDate;           // short form, "N/A" when absent
    std::string URLInfoAbout;          // "N/A" when absent
    std::string InstallLocation;       // "" when absent
    bool Broken = false;
};

}  // namespace quelmar
