// RegExport.h — writing registry text files (.reg): a key tree or one value. Results are Windows
// error codes (0 for success); nothing here throws or shows anything.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

// Writes rootKey\subKey with all its values and every key below it (an empty subKey: the whole
// root) under the header "REGEDIT4" or "Windows Registry Editor Version 5.00". On any failure after
// the header the file is cut back to the header line alone. Returns 0, 6 for a root outside the
// root-key table, the registry's code (2 for a missing key), 123 for a key or value below whose
// name holds a NUL character or that nests too deep (it cannot be written so that it reads back
// as the same key), or the system's code when the file cannot be created or written.
DWORD ExportKeyToFile(const std::string& fileName, HKEY rootKey, const std::string& subKey,
                      bool useRegedit4Header);
// ExportKeyToFile with the tree below the key read by `workers` threads at once (0: on the calling
// thread alone) while the calling thread writes the file; the file is the same, byte for byte.
// ExportKeyToFile takes one worker per core for a whole root and none for a key below it.
DWORD ExportKeyToFileOnThreads(const std::string& fileName, HKEY rootKey, const std::string& subKey,
                               bool useRegedit4Header, unsigned workers);
// Writes the key line of rootKey\subKey and its one value `valueName` (empty: the default value,
// which may be absent). Results and failures as for ExportKeyToFile.
DWORD ExportValueToFile(const std::string& fileName, HKEY rootKey, const std::string& subKey,
                        bool useRegedit4Header, const std::string& valueName);

}  // namespace quelmar
