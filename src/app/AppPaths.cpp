#include "app/AppPaths.h"

#include <windows.h>

#include <vector>

#include "base/PathText.h"

namespace quelmar {

std::string ExecutablePath() {
    for (DWORD size = MAX_PATH;; size *= 2) {
        std::vector<char> buf(size);
        const DWORD n = GetModuleFileNameA(nullptr, buf.data(), size);
        if (n < size || size >= 65536) return std::string(buf.data(), n);
    }
}

std::string ExecutableFolder() { return ExtractFilePath(ExecutablePath()); }

std::string AppIniPath() { return ExecutableFolder() + "Quelmar.ini"; }
std::string HelpFilePath() { return ExecutableFolder() + "Quelmar.chm"; }
std::string DefaultBackupFolder() { return ExecutableFolder() + "Backups"; }

}  // namespace quelmar
