#include "discovery/ShellLink.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "base/AsciiText.h"
#include "win/EnvironmentText.h"
#include "win/ComInit.h"
#include "win/ResourceOwners.h"
#include "win/WideText.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

// Large enough for a UTF-8 path of MAX_PATH UTF-16 units.
constexpr int kPathBuffer = MAX_PATH * 4;

void Check(HRESULT hr) {
    if (FAILED(hr)) throw QuelmarError(SystemErrorText(DWORD(hr)));
}

// Creates the link object and loads the shortcut file into it for reading.
void LoadLink(const std::string& linkFile, ComPtr<IShellLinkA>& link) {
    Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                           link.PutVoid()));
    ComPtr<IPersistFile> file;
    Check(link->QueryInterface(IID_IPersistFile, file.PutVoid()));
    Check(file->Load(ToWide(linkFile).c_str(), STGM_READ));
}

std::string ResolvedTarget(const std::string& linkFile) {
    try {
        ComInit com;
        ComPtr<IShellLinkA> link;
        LoadLink(linkFile, link);
        Check(link->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH | SLR_NOSEARCH));
        char path[kPathBuffer] = {};
        if (link->GetPath(path, kPathBuffer, nullptr, SLGP_UNCPRIORITY) != S_OK) return {};
        return path;
    } catch (...) {
        return {};   // an unreadable shortcut has no target; the raw reading may still give one
    }
}

std::string ReadText(HRESULT (STDMETHODCALLTYPE IShellLinkA::*get)(LPSTR, int), IShellLinkA* link) {
    char buf[kPathBuffer] = {};
    Check((link->*get)(buf, kPathBuffer));
    return buf;
}

}  // namespace

void GetShellLinkInfo(const std::string& linkFile, ShellLinkInfo& info) {
    ComInit com;
    ComPtr<IShellLinkA> link;
    LoadLink(linkFile, link);
    link->Resolve(nullptr, SLR_NO_UI | SLR_NOUPDATE);   // the outcome does not matter: raw fields follow

    char raw[kPathBuffer] = {};
    WIN32_FIND_DATAA fd{};
    Check(link->GetPath(raw, kPathBuffer, &fd, SLGP_UNCPRIORITY | SLGP_RAWPATH));
    info.TargetPath = ExpandEnvironmentText(raw);
    info.FindDataName = fd.cFileName;

    info.Arguments = ReadText(&IShellLinkA::GetArguments, link.Get());
    info.Description = ReadText(&IShellLinkA::GetDescription, link.Get());
    info.WorkingDirectory = ReadText(&IShellLinkA::GetWorkingDirectory, link.Get());
    char icon[kPathBuffer] = {};
    Check(link->GetIconLocation(icon, kPathBuffer, &info.IconIndex));
    info.IconLocation = icon;
    Check(link->GetShowCmd(&info.ShowCommand));
    Check(link->GetHotkey(&info.HotKey));
}

std::string GetShortcutTarget(const std::string& linkFile) {
    std::string target = ResolvedTarget(linkFile);
    if (!IsBlank(target)) return target;
    ShellLinkInfo info;
    try {
        GetShellLinkInfo(linkFile, info);
    } catch (...) {
        // The path read before a later failure still counts.
    }
    return IsBlank(info.TargetPath) ? std::string() : info.TargetPath;
}

}  // namespace quelmar
