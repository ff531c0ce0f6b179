#include "win/ModulePath.h"

#include <windows.h>

#include <vector>

#include "base/PathText.h"
#include "win/WideText.h"

namespace quelmar {

std::string ExecutablePath() {
    // The wide call: the narrow one reports its length in UTF-16 units under some systems and cuts
    // a non-ASCII path short. The buffer grows until the path fits (capped far above any real path).
    for (DWORD size = MAX_PATH;; size *= 2) {
        std::vector<wchar_t> buf(size);
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), size);
        if (n < size || size >= 65536) return FromWide(std::wstring_view(buf.data(), n));
    }
}

std::string ExecutableFolder() { return ExtractFilePath(ExecutablePath()); }

}  // namespace quelmar
