// RegImport.h — applying a registry text file (.reg) to the registry. The result is a Windows
// error code (0 for success); nothing here throws or shows anything.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

// Applies a .reg file (ANSI, or UTF-16LE with FF FE): creates keys, sets values and deletes what
// the file marks for deletion, stopping at the first error; what came before stays applied.
// Returns 0, 11 for a malformed file, the registry's code of a failing call, or the system's code
// when the file cannot be read.
DWORD ImportRegFile(const std::string& fileName);

}  // namespace quelmar
