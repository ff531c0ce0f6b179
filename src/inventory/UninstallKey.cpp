#include "inventory/UninstallKey.h"

#include "inventory/ProgramRecord.h"

namespace quelmar {

LONG OpenUninstallSubKey(RegKey& key, const std::string& keyPath) {
    LONG rc = key.Open(HKEY_LOCAL_MACHINE, keyPath, KEY_ALL_ACCESS);
    if (rc == ERROR_ACCESS_DENIED) rc = key.Open(HKEY_LOCAL_MACHINE, keyPath, KEY_READ);
    return rc;
}

LONG OpenUninstallKey(RegKey& key) { return OpenUninstallSubKey(key, kUninstallKey); }

}  // namespace quelmar
