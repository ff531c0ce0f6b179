#include "win/RegKey.h"

#include <utility>

namespace quelmar {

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
    HKEY k = nullptr;
    const LONG rc = RegOpenKeyExA(root, path.c_str(), 0, access, &k);
    if (rc == ERROR_SUCCESS) key_ = k;
    return rc;
}

LONG RegKey::Create(HKEY root, const std::string& path, REGSAM access) {
    Close();
    HKEY k = nullptr;
    const LONG rc = RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                    nullptr, &k, nullptr);
    if (rc == ERROR_SUCCESS) key_ = k;
    return rc;
}

void RegKey::Close() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
}

bool RegKey::HasValue(const std::string& name) const {
    if (!key_) return false;
    return RegQueryValueExA(key_, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool RegKey::ReadRaw(const std::string& name, DWORD& type, std::vector<uint8_t>& data) const {
    if (!key_) return false;
    std::vector<uint8_t> buf(256);
    for (int attempt = 0; attempt < 8; ++attempt) {
        DWORD t = 0, size = DWORD(buf.size());
        const LONG rc = RegQueryValueExA(key_, name.c_str(), nullptr, &t, buf.data(), &size);
        if (rc == ERROR_SUCCESS) {
            buf.resize(size);
            type = t;
            data = std::move(buf);
            return true;
        }
        if (rc != ERROR_MORE_DATA) return false;
        // The reported size may be the UTF-16 one; leave room for the UTF-8 text.
        buf.resize(size_t(size) * 2 + 256 > buf.size() * 2 ? size_t(size) * 2 + 256 : buf.size() * 2);
    }
    return false;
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
    return RegSetValueExA(key_, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                          DWORD(value.size() + 1));
}

LONG RegKey::WriteDword(const std::string& name, DWORD value) {
    return RegSetValueExA(key_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
}

LONG RegKey::WriteRaw(const std::string& name, DWORD type, const void* data, DWORD size) {
    return RegSetValueExA(key_, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
}

LONG RegKey::DeleteValue(const std::string& name) { return RegDeleteValueA(key_, name.c_str()); }

std::vector<std::string> RegKey::SubKeyNames() const {
    std::vector<std::string> names;
    if (!key_) return names;
    std::vector<char> buf(1024);
    for (DWORD i = 0;; ++i) {
        DWORD len = DWORD(buf.size());
        LONG rc = RegEnumKeyExA(key_, i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA && buf.size() < 65536) {
            buf.resize(buf.size() * 4);
            --i;
            continue;
        }
        if (rc != ERROR_SUCCESS) break;
        names.emplace_back(buf.data(), len);
    }
    return names;
}

std::vector<std::string> RegKey::ValueNames() const {
    std::vector<std::string> names;
    if (!key_) return names;
    std::vector<char> buf(1024);
    for (DWORD i = 0;; ++i) {
        DWORD len = DWORD(buf.size());
        LONG rc = RegEnumValueA(key_, i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA && buf.size() < 262144) {  // value names reach 16,383 UTF-16 units
            buf.resize(buf.size() * 4);
            --i;
            continue;
        }
        if (rc != ERROR_SUCCESS) break;
        names.emplace_back(buf.data(), len);
    }
    return names;
}

LONG DeleteKeyTree(HKEY root, const std::string& path) {
    if (path.empty()) return ERROR_INVALID_PARAMETER;  // never the root itself
    RegKey key;
    LONG rc = key.Open(root, path, KEY_READ | KEY_WRITE);
    if (rc != ERROR_SUCCESS) return rc;
    for (const std::string& sub : key.SubKeyNames()) DeleteKeyTree(key.Get(), sub);
    key.Close();
    return RegDeleteKeyA(root, path.c_str());
}

}  // namespace quelmar
