#include "win/FinalPath.h"

#include <vector>

#include "win/Handle.h"
#include "win/WideText.h"

namespace quelmar {

DWORD FinalPath(const std::string& path, std::string& finalPath) {
    // No access is asked for: naming the object needs none, and a file in use still opens.
    UniqueHandle file(CreateFileW(ToWide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return GetLastError();
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(file.Get(), buf.data(), DWORD(buf.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return GetLastError();
        if (n < buf.size()) {
            std::wstring_view name(buf.data(), n);
            if (name.substr(0, 8) == L"\\\\?\\UNC\\") {
                finalPath = "\\\\" + FromWide(name.substr(8));
            } else {
                if (name.substr(0, 4) == L"\\\\?\\") name.remove_prefix(4);
                finalPath = FromWide(name);
            }
            return ERROR_SUCCESS;
        }
        buf.resize(n + 1);   // too small: n is the size needed
    }
}

}  // namespace quelmar
