#include "win/SpecialFolders.h"

#include <windows.h>
#include <shlobj.h>

#include "win/RegKey.h"
#include "win/WideText.h"

namespace quelmar {

// The A calls fill a buffer of the size they are given; the UTF-8 text can be three times as long
// as the UTF-16 path, so the buffer grows until the text fits.
template <typename Call>
static std::string ReadFolder(Call call) {
    std::string buf(MAX_PATH, '\0');
    for (;;) {
        const UINT n = call(buf.data(), UINT(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) {
            buf.resize(n);
            return buf;
        }
        buf.resize(size_t(n) + 1);
    }
}

std::string WindowsFolder() {
    return ReadFolder([](char* b, UINT n) { return GetWindowsDirectoryA(b, n); });
}

std::string SystemFolder() {
    return ReadFolder([](char* b, UINT n) { return GetSystemDirectoryA(b, n); });
}

std::string ProgramFilesFolder() {
    RegKey key;
    std::string path;
    if (key.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", KEY_READ) == ERROR_SUCCESS)
        key.ReadString("ProgramFilesDir", path);
    return path;
}

std::string SpecialFolderPath(int csidl) {
    // The UTF-16 call: the A call truncates UTF-8 paths to MAX_PATH bytes.
    wchar_t path[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return {};
    return FromWide(path);
}

}  // namespace quelmar
