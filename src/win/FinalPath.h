// FinalPath.h — where a path really leads once every junction and symbolic link on the way is
// followed.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

// The path the file system resolves `path` to (GetFinalPathNameByHandle), as a drive path without
// the "\\?\" prefix. Returns ERROR_SUCCESS, or the system's code when the path cannot be opened or
// named (finalPath is then untouched).
DWORD FinalPath(const std::string& path, std::string& finalPath);

}  // namespace quelmar
