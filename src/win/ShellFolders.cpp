#include "win/ShellFolders.h"

#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>

#include <vector>

#include "win/RegKey.h"
#include "win/WideText.h"

namespace quelmar {

// The wide calls report their sizes in UTF-16 units, which is what the buffer is counted in; the
// buffer grows until the path fits, and the path is converted once.
template <typename Call>
static std::string ReadFolder(Call call) {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const UINT n = call(buf.data(), UINT(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) return FromWide(std::wstring_view(buf.data(), n));
        buf.resize(size_t(n) + 1);
    }
}

std::string WindowsFolder() {
    return ReadFolder([](wchar_t* b, UINT n) { return GetWindowsDirectoryW(b, n); });
}

std::string SystemFolder() {
    return ReadFolder([](wchar_t* b, UINT n) { return GetSystemDirectoryW(b, n); });
}

std::string SystemFolder32() {
    const std::string wow = ReadFolder([](wchar_t* b, UINT n) { return GetSystemWow64DirectoryW(b, n); });
    return wow.empty() ? SystemFolder() : wow;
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

static std::string KnownFolderPath(REFKNOWNFOLDERID id) {
    wchar_t* path = nullptr;
    std::string result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path) result = FromWide(path);
    CoTaskMemFree(path);
    return result;
}

std::string DownloadsFolder() { return KnownFolderPath(FOLDERID_Downloads); }

std::string PublicDownloadsFolder() { return KnownFolderPath(FOLDERID_PublicDownloads); }

std::string SavedGamesFolder() {
    const std::string known = KnownFolderPath(FOLDERID_SavedGames);
    if (!known.empty()) return known;
    // Systems without the known folder keep saves in the profile by that name.
    const std::string profile = SpecialFolderPath(CSIDL_PROFILE);
    return profile.empty() ? std::string() : profile + "\\Saved Games";
}

std::string PathFromItemList(const void* itemList) {
    // Long enough for any path the shell gives (its limit is MAX_PATH UTF-16 units here).
    wchar_t path[MAX_PATH] = {};
    if (!itemList || !SHGetPathFromIDListW(static_cast<PCIDLIST_ABSOLUTE>(itemList), path)) return {};
    return FromWide(path);
}

}  // namespace quelmar
