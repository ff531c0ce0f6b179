#include "inventory/EntryValues.h"

#include <cstring>

#include "base/AsciiText.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

const char* const kNames[kEntryValueCount] = {
    "DisplayName",    "UninstallString", "DisplayIcon",   "InstallDate",   "Publisher",
    "DisplayVersion", "URLInfoAbout",    "InstallLocation", "ParentKeyName", "SystemComponent",
    "EstimatedSize",  "ParentDisplayName",
};

// Stored UTF-16LE text up to its first NUL, in the program's text.
std::string TextOfStored(const uint8_t* data, DWORD size) {
    std::wstring units(size / 2, L'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    const size_t zero = units.find(L'\0');
    if (zero != std::wstring::npos) units.resize(zero);
    return FromWide(units);
}

}  // namespace

void EntryValues::Read(HKEY root, const std::string& path, REGSAM view, RegValueEntry& scratch) {
    RegKey key;
    if (key.Open(root, path, KEY_QUERY_VALUE | view) != ERROR_SUCCESS) return;
    RegKeyInfo info;
    // An entry holding no more values than the list reads is read whole, one call per value it
    // has; a larger one value by value, one call per value the list reads.
    if (key.QueryInfo(info) == ERROR_SUCCESS && info.Values <= DWORD(kEntryValueCount)) {
        for (DWORD i = 0; i < info.Values; ++i) {
            if (key.EnumValue(i, scratch) != ERROR_SUCCESS) break;   // the entry changed under the reading
            Take(scratch.Name, scratch.Type, scratch.Buffer.data(), scratch.Size);
        }
        return;
    }
    std::vector<uint8_t> data;
    for (int i = 0; i < kEntryValueCount; ++i) {
        DWORD type = REG_NONE;
        if (key.ReadStored(kNames[i], type, data) == ERROR_SUCCESS) TakeAt(i, type, data.data(), DWORD(data.size()));
    }
}

void EntryValues::Take(const std::string& name, DWORD type, const uint8_t* data, DWORD size) {
    for (int i = 0; i < kEntryValueCount; ++i)
        if (AsciiSameText(name, kNames[i])) return TakeAt(i, type, data, size);
}

void EntryValues::TakeAt(int index, DWORD type, const uint8_t* data, DWORD size) {
    if (index == int(EntryValue::SystemComponent) || index == int(EntryValue::EstimatedSize)) {
        if (type == REG_DWORD && size >= 4)
            numbers_[index] = DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
        return;
    }
    // A value of another type than text counts as absent, like a missing one.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return;
    text_[index] = TextOfStored(data, size);
    present_[index] = true;
}

}  // namespace quelmar
