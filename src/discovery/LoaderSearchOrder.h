// LoaderSearchOrder.h — where Windows looks for a library an executable imports by name: the
// importer's own folder first, then the system folder of the importer's width (System32, or
// SysWOW64 for a 32-bit image on 64-bit Windows), the 16-bit system folder, the Windows folder,
// then each folder of PATH. A copy in the importer's folder hides the system's: which file a
// program loads depends on where the program lies.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <vector>

namespace quelmar {

struct LoaderFolders {
    std::string SystemFolder;    // of the importer's width
    std::string WindowsFolder;
    std::string Path;            // the PATH variable as it stands, folders separated by ';'
};

// The full paths to try for `module`, in the loader's order, without repeats (ASCII letters
// folded). A module named with a path is only itself. Empty folders are skipped.
std::vector<std::string> LoaderCandidates(const std::string& module, const std::string& importerFolder,
                                          const LoaderFolders& folders);

}  // namespace quelmar
