// UninstallKey.h — opening the machine's Uninstall key and its entries. Full access is asked for
// first, as the entries may be changed later; without administrator rights the key is opened for
// reading instead, so that the list still shows what can be read.
#pragma once
#include <string>

#include "win/RegKey.h"

namespace quelmar {

LONG OpenUninstallKey(RegKey& key);
// `keyPath` is the full path below HKEY_LOCAL_MACHINE (a record's KeyPath).
LONG OpenUninstallSubKey(RegKey& key, const std::string& keyPath);

}  // namespace quelmar
