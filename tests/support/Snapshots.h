// What a folder or a registry key holds, as values a test can compare: the bytes of every file
// with its hidden and read-only marks, and every value of every key with its type and bytes.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "win/RegKey.h"

namespace quelmar::test {

// The whole file; "<missing>" when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Relative path -> content ("<dir>" for folders), followed by "H" and "R" for the marks.
using FolderTree = std::map<std::string, std::string>;
FolderTree SnapshotFolder(const std::string& folder);

// Key path below the start ("" for the start, "\Sub" below) -> value name -> "type:bytes".
using RegistryTree = std::map<std::string, std::map<std::string, std::string>>;
RegistryTree SnapshotKey(HKEY root, const std::string& path);

// Calls `use` with every value of the open key (name, type, bytes) and returns the names of its
// subkeys.
using ValueUse = std::function<void(const std::string& name, DWORD type, const std::vector<uint8_t>& data)>;
std::vector<std::string> ReadKeyValues(const RegKey& key, const ValueUse& use);

}  // namespace quelmar::test
