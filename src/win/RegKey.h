// RegKey.h — an open registry key, closed on destruction. Open() and Create() return the registry's
// own error code and leave the key closed on failure; the readers return false and leave their
// output untouched when the value is absent or of another type. Nothing here throws.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quelmar {

class RegKey {
public:
    RegKey() = default;
    RegKey(RegKey&& o) noexcept;
    RegKey& operator=(RegKey&& o) noexcept;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() { Close(); }

    LONG Open(HKEY root, const std::string& path, REGSAM access);
    LONG Create(HKEY root, const std::string& path, REGSAM access = KEY_ALL_ACCESS);
    void Close();
    HKEY Get() const { return key_; }
    bool IsOpen() const { return key_ != nullptr; }

    bool HasValue(const std::string& name) const;
    // Reads REG_SZ or REG_EXPAND_SZ text (not expanded), growing the buffer as needed: the
    // UTF-8 text can be longer than the size the registry reports in UTF-16 bytes.
    bool ReadString(const std::string& name, std::string& out) const;
    bool ReadDword(const std::string& name, DWORD& out) const;
    // Any type: the raw bytes and the type.
    bool ReadRaw(const std::string& name, DWORD& type, std::vector<uint8_t>& data) const;

    LONG WriteString(const std::string& name, const std::string& value, DWORD type = REG_SZ);
    LONG WriteDword(const std::string& name, DWORD value);
    LONG WriteRaw(const std::string& name, DWORD type, const void* data, DWORD size);
    LONG DeleteValue(const std::string& name);

    // Names of the direct subkeys and of the values, in the registry's enumeration order.
    std::vector<std::string> SubKeyNames() const;
    std::vector<std::string> ValueNames() const;

private:
    HKEY key_ = nullptr;
};

// Deletes a key with all its subkeys; returns the registry's error code.
LONG DeleteKeyTree(HKEY root, const std::string& path);

}  // namespace quelmar
