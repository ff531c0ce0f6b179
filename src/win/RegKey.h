// RegKey.h — an open registry key, closed on destruction: the one way the program reaches the
// registry. Every call returns the registry's own error code (ERROR_SUCCESS on success) or, for the
// plain readers, false with the output untouched; the caller decides what a code means. Nothing
// here throws.
//
// Text is the program's (UTF-8). Everything that reports a size (names, stored data) goes through
// the wide calls with buffers that grow until the text fits, then one conversion. Key paths go
// through the wide calls too: the A calls convert a path into a buffer of MAX_PATH units and fail
// with ERROR_MORE_DATA on a longer one (a key of the longest name below a few others).
//
// A name or path that holds a NUL character is refused with ERROR_INVALID_NAME: the registry reads
// the text up to that NUL, so it would reach another key or value (the parent key, the default
// value) than the one named. Enumeration returns such names whole, so that the callers can see
// and refuse them (HasNulCharacter).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

// Keys nest at most this deep (the registry's own limit is 512 levels); walks stop there.
inline constexpr int kMaxRegKeyDepth = 512;

bool HasNulCharacter(std::string_view name);

// The counts and the largest sizes of a key, as the wide interface reports them.
struct RegKeyInfo {
    DWORD SubKeys = 0;
    DWORD Values = 0;
    DWORD MaxValueNameLength = 0;   // UTF-16 units, without the terminator
    DWORD MaxValueDataSize = 0;     // bytes, text as stored (UTF-16)
};

// One value met by EnumValue. Kept by the caller from call to call, so that its buffers only grow.
struct RegValueEntry {
    std::string Name;
    DWORD Type = REG_NONE;
    DWORD Size = 0;                // bytes of Buffer that hold the data
    std::vector<uint8_t> Buffer;   // the data as stored (text types in UTF-16LE), then spare room
    std::wstring NameUnits;        // working buffer
};

class RegKey {
public:
    RegKey() = default;
    RegKey(RegKey&& o) noexcept;
    RegKey& operator=(RegKey&& o) noexcept;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() { Close(); }

    // Both leave the key closed on failure. `root` may be any open key; the path is below it and
    // empty for the key itself. `access` may carry a view flag (KEY_WOW64_32KEY, KEY_WOW64_64KEY)
    // to open the key as 32-bit or 64-bit programs see it.
    LONG Open(HKEY root, const std::string& path, REGSAM access);
    // For reading with backup semantics, which reads keys whose security would refuse a plain read
    // (with the backup privilege); a system that does not take the option on an open gets a plain
    // read.
    LONG OpenForBackup(HKEY root, const std::string& path);
    // `options`: REG_OPTION_NON_VOLATILE, or REG_OPTION_BACKUP_RESTORE to write with the restore
    // privilege.
    LONG Create(HKEY root, const std::string& path, REGSAM access = KEY_ALL_ACCESS,
                DWORD options = REG_OPTION_NON_VOLATILE);
    void Close();
    HKEY Get() const { return key_; }
    bool IsOpen() const { return key_ != nullptr; }

    LONG QueryInfo(RegKeyInfo& info) const;

    // The names of the direct subkeys or of the values, in the registry's order, appended to
    // `names`. ERROR_SUCCESS at the normal end; otherwise the error that stopped the enumeration
    // (the names before it stay). `count` (from QueryInfo) spares the final call that would only
    // report the end: under Wine every call is a trip to the server.
    LONG SubKeyNames(std::vector<std::string>& names, DWORD count = MAXDWORD) const;
    LONG ValueNames(std::vector<std::string>& names, DWORD count = MAXDWORD) const;
    // The value at `index` with its stored data. ERROR_NO_MORE_ITEMS past the last one.
    LONG EnumValue(DWORD index, RegValueEntry& entry) const;

    // A value's type and stored data (text types in UTF-16LE). ERROR_FILE_NOT_FOUND when absent.
    LONG ReadStored(const std::string& name, DWORD& type, std::vector<uint8_t>& data) const;
    // ERROR_SUCCESS when the value exists, ERROR_FILE_NOT_FOUND when it does not.
    LONG QueryValue(const std::string& name) const;

    bool HasValue(const std::string& name) const { return QueryValue(name) == ERROR_SUCCESS; }
    // Any type: the type and the data as the program sees it, text types converted to the
    // program's text (REG_MULTI_SZ with its NULs).
    bool ReadRaw(const std::string& name, DWORD& type, std::vector<uint8_t>& data) const;
    // REG_SZ or REG_EXPAND_SZ text (not expanded), up to its first NUL.
    bool ReadString(const std::string& name, std::string& out) const;
    bool ReadDword(const std::string& name, DWORD& out) const;

    LONG WriteString(const std::string& name, const std::string& value, DWORD type = REG_SZ);
    LONG WriteDword(const std::string& name, DWORD value);
    // Text types are given in the program's text and stored as UTF-16 by the system.
    LONG WriteRaw(const std::string& name, DWORD type, const void* data, DWORD size);
    // ERROR_FILE_NOT_FOUND when there is no such value.
    LONG DeleteValue(const std::string& name);

private:
    HKEY key_ = nullptr;
};

// Deletes root\path with every key below it, depth first. A key that does not exist is already
// deleted (ERROR_SUCCESS). Otherwise the first error stops the deletion and is returned; the keys
// deleted before it stay deleted. Refused: an empty path (never a root itself), and a key whose
// subkeys include a name with a NUL character or nest deeper than kMaxRegKeyDepth
// (ERROR_INVALID_NAME: such a key could not be named, and its deletion would reach its parent).
// `view` (KEY_WOW64_32KEY or KEY_WOW64_64KEY, 0 for the program's own) picks the registry view
// the path is read in, as the same flag does in the `access` of Open.
LONG DeleteTree(HKEY root, const std::string& path, REGSAM view = 0);

}  // namespace quelmar
