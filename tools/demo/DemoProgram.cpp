// A demo program: shows who it is, and as an uninstaller removes its program's Uninstall entry
// (given as /entry=<subkey>, in the source /source= names) the way many real uninstallers do, leaving files and settings behind.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    const std::string args = commandLine ? commandLine : "";
    const size_t at = args.find("/entry=");
    if (at != std::string::npos) {
        std::string entry = args.substr(at + 7);
        entry = entry.substr(0, entry.find(' '));
        // /source=machine32 or /source=user: the entry of a 32-bit or a per-user installation.
        const bool user = args.find("/source=user") != std::string::npos;
        const REGSAM view = args.find("/source=machine32") != std::string::npos ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
        if (!entry.empty() && entry.find('\\') == std::string::npos)
            RegDeleteKeyExA(user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE,
                            ("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + entry).c_str(), view, 0);
        return 0;
    }
    MessageBoxA(nullptr, "This is a demo program installed for trying Quelmar.", DEMO_TITLE, MB_OK | MB_ICONINFORMATION);
    return 0;
}
