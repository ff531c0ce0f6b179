#include "win/RegKey.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "win/WideText.h"

namespace quelmar {

namespace {

// Value names reach 16,383 UTF-16 units, key names 255; buffers grow from a size that fits almost
// every name up to this.
constexpr size_t kFirstNameUnits = 256;
constexpr size_t kMaxNameUnits = 32768;
// A value whose size keeps changing under the reading is given up after this many tries.
constexpr int kMaxReadAttempts = 8;

std::string TextOfUnits(const wchar_t* units, size_t count) { return FromWide(std::wstring_view(units, count)); }

// UTF-16LE units from stored bytes; an odd last byte is no unit.
std::wstring UnitsOfBytes(const uint8_t* data, size_t size) {
    std::wstring units(size / 2, L'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    return units;
}

bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The one enumeration of names, of subkeys and of values alike: `call` writes the name at an
// index into the buffer and its length; a name that does not fit makes the buffer grow.
template <typename Call>
LONG EnumNames(std::vector<std::string>& names, DWORD count, Call call) {
    std::wstring units(kFirstNameUnits, L'\0');
    for (DWORD i = 0; i < count;) {
        DWORD length = DWORD(units.size());
        const LONG rc = call(i, units.data(), &length);
        if (rc == ERROR_MORE_DATA && units.size() < kMaxNameUnits) {
            units.resize(units.size() * 4);
            continue;
        }
        if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (rc != ERROR_SUCCESS) return rc;
        names.push_back(TextOfUnits(units.data(), length));
        ++i;
    }
    return ERROR_SUCCESS;
}

// Each level is opened below its parent's open key, by its own name: a full path of long
// non-ASCII names would overflow the narrow calls' conversion under Wine (ERROR_MORE_DATA).
LONG DeleteTreeAt(HKEY parent, const std::string& name, REGSAM view, int depth) {
    if (depth > kMaxRegKeyDepth) return ERROR_INVALID_NAME;
    RegKey key;
    LONG rc = key.Open(parent, name, KEY_READ | view);
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<std::string> names;
    if ((rc = key.SubKeyNames(names)) != ERROR_SUCCESS) return rc;
    // Refused before anything at this level goes: such a subkey cannot be named, and its name
    // read up to the NUL is this key itself.
    for (const std::string& sub : names)
        if (sub.empty() || HasNulCharacter(sub)) return ERROR_INVALID_NAME;
    for (const std::string& sub : names)
        if ((rc = DeleteTreeAt(key.Get(), sub, view, depth + 1)) != ERROR_SUCCESS) return rc;
    key.Close();
    rc = RegDeleteKeyExW(parent, ToWide(name).c_str(), view, 0);
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

}  // namespace

bool HasNulCharacter(std::string_view name) { return name.find('\0') != std::string_view::npos; }

RegKey::RegKey(RegKey&& o) noexcept : key_(std::exchange(o.key_, nullptr)) {}

RegKey& RegKey::operator=(RegKey&& o) noexcept {
    if (this != &o) {
        Close();
        key_ = std::exchange(o.key_, nullptr);
    }
    return *this;
}

LONG RegKey::Open(HKEY root, const std::string& path, REGSAM access) {
    Close();
    if (HasNulCharacter(path)) return ERROR_INVALID_NAME;
    HKEY k = nullptr;
    const LONG rc = RegOpenKeyExW(root, ToWide(path).c_str(), 0, access, &k);
    if (rc == ERROR_SUCCESS) key_ = k;
    return rc;
}

LONG RegKey::OpenForBackup(HKEY root, const std::string& path) {
    Close();
    if (HasNulCharacter(path)) return ERROR_INVALID_NAME;
    HKEY k = nullptr;
    const LONG rc = RegOpenKeyExW(root, ToWide(path).c_str(), REG_OPTION_BACKUP_RESTORE, KEY_READ, &k);
    if (rc == ERROR_INVALID_PARAMETER) return Open(root, path, KEY_READ);
    if (rc == ERROR_SUCCESS) key_ = k;
    return rc;
}

LONG RegKey::Create(HKEY root, const std::string& path, REGSAM access, DWORD options) {
    Close();
    if (HasNulCharacter(path)) return ERROR_INVALID_NAME;
    HKEY k = nullptr;
    const LONG rc = RegCreateKeyExW(root, ToWide(path).c_str(), 0, nullptr, options, access, nullptr, &k, nullptr);
    if (rc == ERROR_SUCCESS) key_ = k;
    return rc;
}

void RegKey::Close() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
}

LONG RegKey::QueryInfo(RegKeyInfo& info) const {
    RegKeyInfo got;
    const LONG rc = RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, &got.SubKeys, nullptr, nullptr, &got.Values,
                                     &got.MaxValueNameLength, &got.MaxValueDataSize, nullptr, nullptr);
    if (rc == ERROR_SUCCESS) info = got;
    return rc;
}

LONG RegKey::SubKeyNames(std::vector<std::string>& names, DWORD count) const {
    return EnumNames(names, count, [this](DWORD i, wchar_t* buf, DWORD* length) {
        return RegEnumKeyExW(key_, i, buf, length, nullptr, nullptr, nullptr, nullptr);
    });
}

LONG RegKey::ValueNames(std::vector<std::string>& names, DWORD count) const {
    return EnumNames(names, count, [this](DWORD i, wchar_t* buf, DWORD* length) {
        return RegEnumValueW(key_, i, buf, length, nullptr, nullptr, nullptr, nullptr);
    });
}

LONG RegKey::EnumValue(DWORD index, RegValueEntry& e) const {
    if (e.NameUnits.size() < kFirstNameUnits) e.NameUnits.resize(kFirstNameUnits);
    if (e.Buffer.size() < 256) e.Buffer.resize(256);
    for (int attempt = 0;; ++attempt) {
        DWORD length = DWORD(e.NameUnits.size()), size = DWORD(e.Buffer.size()), type = REG_NONE;
        const LONG rc = RegEnumValueW(key_, index, e.NameUnits.data(), &length, nullptr, &type, e.Buffer.data(), &size);
        if (rc == ERROR_MORE_DATA && attempt < kMaxReadAttempts) {
            // Which of the two was short is not reported reliably: both grow.
            e.Buffer.resize(std::max<size_t>(size_t(size), e.Buffer.size() * 2));
            if (e.NameUnits.size() < kMaxNameUnits) e.NameUnits.resize(e.NameUnits.size() * 4);
            continue;
        }
        if (rc != ERROR_SUCCESS) return rc;
        e.Name = TextOfUnits(e.NameUnits.data(), length);
        e.Type = type;
        e.Size = size;
        return ERROR_SUCCESS;
    }
}

LONG RegKey::ReadStored(const std::string& name, DWORD& type, std::vector<uint8_t>& data) const {
    if (HasNulCharacter(name)) return ERROR_INVALID_NAME;
    const std::wstring wideName = ToWide(name);
    std::vector<uint8_t> buf(256);
    for (int attempt = 0;; ++attempt) {
        DWORD t = REG_NONE, size = DWORD(buf.size());
        const LONG rc = RegQueryValueExW(key_, wideName.c_str(), nullptr, &t, buf.data(), &size);
        if (rc == ERROR_MORE_DATA && attempt < kMaxReadAttempts) {
            buf.resize(std::max<size_t>(size_t(size), buf.size() * 2));
            continue;
        }
        if (rc != ERROR_SUCCESS) return rc;
        buf.resize(size);
        type = t;
        data = std::move(buf);
        return ERROR_SUCCESS;
    }
}

LONG RegKey::QueryValue(const std::string& name) const {
    if (HasNulCharacter(name)) return ERROR_INVALID_NAME;
    return RegQueryValueExW(key_, ToWide(name).c_str(), nullptr, nullptr, nullptr, nullptr);
}

bool RegKey::ReadRaw(const std::string& name, DWORD& type, std::vector<uint8_t>& data) const {
    DWORD t = REG_NONE;
    std::vector<uint8_t> stored;
    if (!key_ || ReadStored(name, t, stored) != ERROR_SUCCESS) return false;
    if (IsTextType(t)) {
        // The whole stored text, NULs included, as the program's text.
        const std::string text = FromWide(UnitsOfBytes(stored.data(), stored.size()));
        stored.assign(text.begin(), text.end());
    }
    type = t;
    data = std::move(stored);
    return true;
}

bool RegKey::ReadString(const std::string& name, std::string& out) const {
    DWORD type = 0;
    std::vector<uint8_t> data;
    if (!ReadRaw(name, type, data)) return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    std::string s(data.begin(), data.end());
    const size_t zero = s.find('\0');  // the text ends at its first zero
    if (zero != std::string::npos) s.resize(zero);
    out = std::move(s);
    return true;
}

bool RegKey::ReadDword(const std::string& name, DWORD& out) const {
    DWORD type = 0;
    std::vector<uint8_t> data;
    if (!ReadRaw(name, type, data) || type != REG_DWORD || data.size() < 4) return false;
    out = DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
    return true;
}

LONG RegKey::WriteString(const std::string& name, const std::string& value, DWORD type) {
    return WriteRaw(name, type, value.c_str(), DWORD(value.size() + 1));
}

LONG RegKey::WriteDword(const std::string& name, DWORD value) { return WriteRaw(name, REG_DWORD, &value, 4); }

LONG RegKey::WriteRaw(const std::string& name, DWORD type, const void* data, DWORD size) {
    if (HasNulCharacter(name)) return ERROR_INVALID_NAME;
    return RegSetValueExA(key_, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
}

LONG RegKey::DeleteValue(const std::string& name) {
    if (HasNulCharacter(name)) return ERROR_INVALID_NAME;
    return RegDeleteValueA(key_, name.c_str());
}

LONG DeleteTree(HKEY root, const std::string& path, REGSAM view) {
    if (path.empty()) return ERROR_INVALID_PARAMETER;   // never the root itself
    return DeleteTreeAt(root, path, view, 0);
}

}  // namespace quelmar
