// EntryValues.h — the values the program list reads of one Uninstall entry, with as few registry
// calls as the entry allows: a list of a thousand entries costs a thousand times as many calls,
// and each one is a trip to the registry.
#pragma once
#include <windows.h>

#include <string>

#include "win/RegKey.h"

namespace quelmar {

enum class EntryValue {
    DisplayName, UninstallString, DisplayIcon, InstallDate, Publisher, DisplayVersion, URLInfoAbout,
    InstallLocation, ParentKeyName, SystemComponent, EstimatedSize, ParentDisplayName,
};
inline constexpr int kEntryValueCount = 12;

class EntryValues {
public:
    // Reads root\path in `view` (KEY_WOW64_*). An entry that cannot be opened has no values.
    // `scratch` is a buffer kept by the caller from entry to entry.
    void Read(HKEY root, const std::string& path, REGSAM view, RegValueEntry& scratch);

    // A text value (REG_SZ or REG_EXPAND_SZ, not expanded, up to its first NUL). A value that is
    // absent or of another type is not there.
    bool Has(EntryValue v) const { return present_[int(v)]; }
    const std::string& Text(EntryValue v) const { return text_[int(v)]; }
    std::string TextOr(EntryValue v, const char* fallback) const { return Has(v) ? Text(v) : fallback; }
    // The numbers (REG_DWORD); 0 when absent or of another type.
    DWORD SystemComponent() const { return Number(EntryValue::SystemComponent); }
    // EstimatedSize, in KB as installers write it (REG_DWORD); 0 when absent.
    DWORD EstimatedSizeKB() const { return Number(EntryValue::EstimatedSize); }

private:
    void Take(const std::string& name, DWORD type, const uint8_t* data, DWORD size);
    void TakeAt(int index, DWORD type, const uint8_t* data, DWORD size);

    DWORD Number(EntryValue v) const { return numbers_[int(v)]; }

    std::string text_[kEntryValueCount];
    bool present_[kEntryValueCount] = {};
    DWORD numbers_[kEntryValueCount] = {};
};

}  // namespace quelmar
