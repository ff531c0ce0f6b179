// Installs the demo programs into the Wine prefix it runs in (the run command's prefix only):
// program folders with their files, Uninstall entries, Start-menu shortcuts and registry keys of
// their own. One entry's uninstaller is missing on purpose, and a program removed long ago left its
// leftovers behind. Run again, it installs again.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <objidl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/PathText.h"
#include "win/RegKey.h"

using namespace quelmar;

namespace {

std::string SpecialFolder(int csidl) {
    char path[MAX_PATH * 4] = {};
    SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

void MakeFolders(const std::string& folder) {
    std::string path;
    for (char c : folder) {
        path += c;
        if (c == '\\' && path.size() > 3) CreateDirectoryA(path.c_str(), nullptr);
    }
    CreateDirectoryA(folder.c_str(), nullptr);
}

bool CopyDemoFile(const std::string& from, const std::string& to) {
    MakeFolders(ExtractFilePath(to));
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) {
        std::fprintf(stderr, "cannot copy %s to %s\n", from.c_str(), to.c_str());
        return false;
    }
    return true;
}

void WriteText(const std::string& path, const std::string& text) {
    MakeFolders(ExtractFilePath(path));
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD n = 0;
    WriteFile(h, text.data(), DWORD(text.size()), &n, nullptr);
    CloseHandle(h);
}

void MakeShortcut(const std::string& link, const std::string& target) {
    MakeFolders(ExtractFilePath(link));
    IShellLinkA* shell = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&shell))))
        return;
    shell->SetPath(target.c_str());
    shell->SetWorkingDirectory(ExtractFilePath(target).c_str());
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t wide[MAX_PATH * 2] = {};
        MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH * 2);
        file->Save(wide, TRUE);
        file->Release();
    }
    shell->Release();
}

struct Entry {
    const char* subKey;
    std::vector<std::pair<const char*, std::string>> values;
    // Where the entry is registered: the machine's key as 64-bit programs see it by default; a
    // 32-bit installer writes to the 32-bit view, a per-user installer to the user's key.
    HKEY root = HKEY_LOCAL_MACHINE;
    REGSAM view = KEY_WOW64_64KEY;
};

void WriteEntry(const Entry& e) {
    RegKey key;
    key.Create(e.root, std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + e.subKey,
               KEY_ALL_ACCESS | e.view);
    for (const auto& [name, value] : e.values) key.WriteString(name, value);
}

void WriteOwnKey(HKEY root, const std::string& path, const std::vector<std::pair<const char*, std::string>>& values) {
    RegKey key;
    key.Create(root, path);
    for (const auto& [name, value] : values) key.WriteString(name, value);
}

}  // namespace

// The file or folder as it was `days` ago, as a leftover left alone that long looks.
void Backdate(const std::string& path, int days) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const uint64_t ticks = ((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime) - uint64_t(days) * 86400 * 10000000;
    const FILETIME then{DWORD(ticks), DWORD(ticks >> 32)};
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    SetFileTime(h, &then, &then, &then);
    CloseHandle(h);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: demo_setup <folder of the demo programs>\n");
        return 2;
    }
    CoInitialize(nullptr);
    const std::string from = IncludeTrailingBackslash(argv[1]);
    const std::string programFiles = SpecialFolder(CSIDL_PROGRAM_FILES);
    const std::string startMenu = SpecialFolder(CSIDL_COMMON_PROGRAMS);
    const std::string appData = SpecialFolder(CSIDL_APPDATA);
    bool ok = true;

    // Acme Notes: a complete installation.
    const std::string notes = programFiles + "\\Acme\\Notes\\";
    ok &= CopyDemoFile(from + "AcmeNotes.exe", notes + "AcmeNotes.exe");
    ok &= CopyDemoFile(from + "AcmeNotesUninstall.exe", notes + "uninst.exe");
    WriteText(notes + "readme.txt", "Acme Notes 2.1\r\n");
    WriteText(appData + "\\Acme\\Notes\\notes.db", "demo notes\r\n");
    MakeShortcut(startMenu + "\\Acme Notes\\Acme Notes.lnk", notes + "AcmeNotes.exe");
    WriteEntry({"AcmeNotes",
                {{"DisplayName", "Acme Notes"},
                 {"UninstallString", "\"" + notes + "uninst.exe\" /entry=AcmeNotes"},
                 {"DisplayIcon", notes + "AcmeNotes.exe"},
                 {"Publisher", "Acme Software"},
                 {"DisplayVersion", "2.1.0"},
                 {"InstallDate", "20260311"},
                 {"URLInfoAbout", "https://www.acme.example/notes"},
                 {"InstallLocation", notes}}});
    WriteOwnKey(HKEY_CURRENT_USER, "Software\\Acme\\Notes", {{"LastFile", appData + "\\Acme\\Notes\\notes.db"}});
    WriteOwnKey(HKEY_LOCAL_MACHINE, "Software\\Acme\\Notes", {{"InstallPath", notes}});

    // Bluefin Photo Viewer: a 32-bit program; an unquoted path with spaces and a switch.
    const std::string viewer = programFiles + "\\Bluefin Labs\\Photo Viewer\\";
    ok &= CopyDemoFile(from + "PhotoViewer.exe", viewer + "PhotoViewer.exe");
    ok &= CopyDemoFile(from + "PhotoViewerUninstall.exe", viewer + "Uninstall Viewer.exe");
    MakeShortcut(startMenu + "\\Bluefin Photo Viewer.lnk", viewer + "PhotoViewer.exe");
    WriteEntry({"Bluefin Photo Viewer_is1",
                {{"DisplayName", "Bluefin Photo Viewer 5.0"},
                 {"UninstallString", viewer + "Uninstall Viewer.exe /entry=Bluefin /source=machine32"},
                 {"DisplayIcon", viewer + "PhotoViewer.exe,0"},
                 {"Publisher", "Bluefin Labs"},
                 {"DisplayVersion", "5.0.2"},
                 {"InstallDate", "20251203"},
                 {"InstallLocation", viewer}},
                HKEY_LOCAL_MACHINE,
                KEY_WOW64_32KEY});
    WriteOwnKey(HKEY_CURRENT_USER, "Software\\Bluefin Labs\\Photo Viewer", {{"Theme", "dark"}});

    // Cobalt Backup Agent: the uninstaller is gone, so the entry is broken.
    const std::string cobalt = programFiles + "\\Cobalt\\Backup Agent\\";
    ok &= CopyDemoFile(from + "CobaltAgent.exe", cobalt + "CobaltAgent.exe");
    MakeShortcut(startMenu + "\\Cobalt\\Backup Agent.lnk", cobalt + "CobaltAgent.exe");
    WriteEntry({"{6F1B2C3D-0A4E-4C5B-9D7E-C0B417A9E001}",
                {{"DisplayName", "Cobalt Backup Agent"},
                 {"UninstallString", "\"" + cobalt + "unins000.exe\""},
                 {"DisplayIcon", cobalt + "CobaltAgent.exe"},
                 {"Publisher", "Cobalt Systems"},
                 {"DisplayVersion", "1.4"},
                 {"InstallDate", "20240112"},
                 {"URLInfoAbout", "https://cobalt.example/agent"},
                 {"InstallLocation", cobalt}}});
    WriteOwnKey(HKEY_LOCAL_MACHINE, "Software\\Cobalt Systems\\Backup Agent", {{"Schedule", "daily"}});

    // An entry installed for the user alone, removed through the system's installer, found on
    // PATH by its first word; and an update of it, which the list hides unless asked.
    WriteEntry({"{0D3A9B8C-1F2E-4D5C-8B7A-6E5F4D3C2B1A}",
                {{"DisplayName", "Delta Sync Runtime"},
                 {"UninstallString", "MsiExec.exe /X{0D3A9B8C-1F2E-4D5C-8B7A-6E5F4D3C2B1A}"},
                 {"Publisher", "Delta Works"},
                 {"DisplayVersion", "3.2.1"}},
                HKEY_CURRENT_USER});
    WriteEntry({"KB3210001",
                {{"DisplayName", "Update for Delta Sync Runtime (KB3210001)"},
                 {"ParentKeyName", "{0D3A9B8C-1F2E-4D5C-8B7A-6E5F4D3C2B1A}"},
                 {"Publisher", "Delta Works"}},
                HKEY_CURRENT_USER});

    // Gone Writer: removed long ago; its folders, a shortcut, a file type and a MUICache value remain.
    const std::string writer = programFiles + "\\Quill Works\\Gone Writer\\";
    const std::string writerData = appData + "\\Quill Works\\Gone Writer\\";
    WriteText(writer + "settings.ini", "[writer]\r\nrecent=4\r\n");
    WriteText(writerData + "recent.txt", "chapter1.gwd\r\n");
    // The shortcut is made while its target is there, as the installer made it.
    WriteText(writer + "GoneWriter.exe", "");
    MakeShortcut(startMenu + "\\Gone Writer.lnk", writer + "GoneWriter.exe");
    DeleteFileA((writer + "GoneWriter.exe").c_str());
    WriteOwnKey(HKEY_CURRENT_USER, "Software\\Classes\\GoneWriter.Document\\shell\\open\\command",
                {{"", "\"" + writer + "GoneWriter.exe\" \"%1\""}});
    WriteOwnKey(HKEY_CURRENT_USER, "Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache",
                {{(writer + "GoneWriter.exe.FriendlyAppName").c_str(), "Gone Writer"}});
    for (const std::string& path : {writer + "settings.ini", writer, programFiles + "\\Quill Works", writerData + "recent.txt",
                                    writerData, appData + "\\Quill Works"})
        Backdate(path, 200);

    CoUninitialize();
    return ok ? 0 : 1;
}
