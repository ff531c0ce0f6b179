/*
 * Reads and writes profile values, keeping no state but the file name, so each call goes back to
 * the system. The typed readers all build on the two-argument ReadString and apply their fallback
 * when it finds nothing. Writing and erasing share one system call, in which a null value removes
 * the key and a null key removes the whole section.
 */
#include "win/IniFile.h"

#include <windows.h>

#include <vector>

#include "base/AsciiText.h"
#include "base/IntegerText.h"
#include "win/WideText.h"

namespace quelmar {

// The reading goes through the wide call: its sizes are UTF-16 units, which is what the buffer is
// counted in, and the text is converted once.

std::optional<std::string> IniFile::ReadString(const std::string& section, const std::string& key) const {
    // A default nobody writes tells an absent key from an empty value.
    static const wchar_t kAbsent[] = L"\x01\x02<absent>\x02\x01";
    const std::wstring wideSection = ToWide(section), wideKey = ToWide(key), file = ToWide(fileName_);
    // A value that was cut short reports size - 1 units, so that result means trying again with
    // four times the room: 1024, 4096 and so on up to 1,048,576. A value that does not fit even
    // there is reported as absent.
    for (DWORD size = 1024; size <= (1u << 20); size *= 4) {
        std::vector<wchar_t> buf(size);
        const DWORD n = GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), kAbsent, buf.data(), size,
                                                 file.c_str());
        if (n < size - 1) {
            const std::wstring_view value(buf.data(), n);
            if (value == kAbsent) return std::nullopt;
            return FromWide(value);
        }
    }
    return std::nullopt;
}

std::vector<std::string> IniFile::ReadKeys(const std::string& section) const {
    // The names come as a list of NUL-ended texts; a full buffer is cut short, so it grows.
    const std::wstring wideSection = ToWide(section), file = ToWide(fileName_);
    for (DWORD size = 4096;; size *= 4) {
        std::vector<wchar_t> buf(size);
        // A null key asks for the names of all keys in the section.
        const DWORD n = GetPrivateProfileStringW(wideSection.c_str(), nullptr, L"", buf.data(), size, file.c_str());
        // A list that was cut short reports size - 2, not size - 1, because it ends in two NULs.
        // At the largest buffer the list is taken as it is.
        if (n >= size - 2 && size < (1u << 26)) continue;
        std::vector<std::string> keys;
        // For "A", "BC" the buffer holds A, NUL, BC, NUL, NUL and n is 5; p moves to 2, then to 5,
        // and stops.
        for (const wchar_t* p = buf.data(); p < buf.data() + n && *p;) {
            const std::wstring_view name(p);
            keys.push_back(FromWide(name));
            p += name.size() + 1;
        }
        return keys;
    }
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const {
    auto v = ReadString(section, key);
    return v ? *v : fallback;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
    auto v = ReadString(section, key);
    return v ? ParseIntOr(*v, fallback) : fallback;
}

bool IniFile::ReadFlag(const std::string& section, const std::string& key, bool fallback) const {
    // The fallback travels as 1 or 0, so text that is no integer gives it back too.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

bool IniFile::ReadBoolText(const std::string& section, const std::string& key, bool fallback) const {
    auto v = ReadString(section, key);
    if (!v) return fallback;
    if (AsciiSameText(*v, "True")) return true;
    if (AsciiSameText(*v, "False")) return false;
    return fallback;
}

bool IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), fileName_.c_str()) != FALSE;
}

bool IniFile::EraseKey(const std::string& section, const std::string& key) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, fileName_.c_str()) != FALSE;
}

bool IniFile::EraseSection(const std::string& section) {
    return WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, fileName_.c_str()) != FALSE;
}

}  // namespace quelmar
