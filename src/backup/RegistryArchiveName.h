// RegistryArchiveName.h — the names of a whole-registry backup: the seven root-key files it holds
// and the name of the archive itself.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

namespace quelmar {

// One root key of the registry and the file its export is kept in.
struct RootKeyFile {
    const char* FileName;   // "hklm.reg"
    const char* RootName;   // "HKEY_LOCAL_MACHINE", as the root-key table names it
};

// In the order they are exported and imported.
inline constexpr RootKeyFile kRootKeyFiles[7] = {
    {"hkcr.reg", "HKEY_CLASSES_ROOT"},   {"hkcu.reg", "HKEY_CURRENT_USER"},
    {"hklm.reg", "HKEY_LOCAL_MACHINE"},  {"hku.reg", "HKEY_USERS"},
    {"hkcc.reg", "HKEY_CURRENT_CONFIG"}, {"hkpd.reg", "HKEY_PERFORMANCE_DATA"},
    {"hkdd.reg", "HKEY_DYN_DATA"},
};

// Every character other than a comma, a period, a digit or an ASCII letter becomes one period.
// The text is UTF-8: a character of several bytes is one character and gives one period.
std::string MakeSafeFileName(std::string_view text);

// "Registry Backup created on " + the date and time as the user reads them + ".zip", made safe.
std::string RegistryArchiveName(std::string_view dateTimeText);

}  // namespace quelmar
