/*
 * Turns paths, registry keys and search words into something the shell can open, and puts text on
 * the clipboard. The functions for Explorer and the Registry Editor check or prepare their target
 * first and then end in OpenWithShell. Where they refuse on their own, they store a code with
 * SetLastError before returning false, so a caller can hand GetLastError to TellNotOpened.
 */
#include "app/OpenLocation.h"

#include <shellapi.h>

#include <cstring>

#include "app/TaskMessage.h"
#include "base/AsciiText.h"
#include "base/PathText.h"
#include "win/FileAttributes.h"
#include "win/RegKey.h"
#include "win/RootKeys.h"
#include "win/WideText.h"
#include "win/WinError.h"

namespace quelmar {

bool OpenWithShell(const std::string& file, const std::string& parameters) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;   // a failure is told by the caller, once
    // The structure keeps bare pointers into these two strings, so they must live until
    // ShellExecuteExW has returned.
    const std::wstring wideFile = ToWide(file), arguments = ToWide(parameters);
    info.lpVerb = L"open";
    info.lpFile = wideFile.c_str();
    info.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

bool ShowInExplorer(const std::string& path) {
    // Paths hold no quotes, so the quoted path is one argument whatever else it holds.
    if (path.empty() || path.find('"') != std::string::npos) {
        // No system call has failed at this point, so the reason is set by hand for the caller
        // that reads GetLastError.
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    if (IsExistingFile(path) || IsExistingFolder(path)) return OpenWithShell("explorer.exe", "/select,\"" + path + "\"");
    const std::string parent = ExcludeTrailingBackslash(ExtractFilePath(ExcludeTrailingBackslash(path)));
    if (!parent.empty() && IsExistingFolder(parent)) return OpenWithShell("explorer.exe", "\"" + parent + "\"");
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
}

bool OpenFolder(const std::string& folder) {
    if (folder.empty() || folder.find('"') != std::string::npos || !IsExistingFolder(folder)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return OpenWithShell("explorer.exe", "\"" + folder + "\"");
}

std::string KeyPathInEditor(HKEY root, const std::string& keyPath, REGSAM view) {
    const std::string software = "Software\\";
    // The prefix is compared without regard to case but kept as the caller spelled it:
    // SOFTWARE\Acme becomes SOFTWARE\WOW6432Node\Acme. A bare "Software" is shorter than the nine
    // characters of the prefix and comes back unchanged.
    if (view != KEY_WOW64_32KEY || root != HKEY_LOCAL_MACHINE || keyPath.size() < software.size() ||
        !AsciiSameText(keyPath.substr(0, software.size()), software))
        return keyPath;
    return keyPath.substr(0, software.size()) + "WOW6432Node\\" + keyPath.substr(software.size());
}

std::string RegistryEditorKeyText(HKEY root, const std::string& keyPath) {
    // Without the name of its top item ("Computer", "My Computer", translated): the editor finds
    // the key from the root key's name on, whatever the system's language.
    std::string text = RootKeyToName(root);
    if (!keyPath.empty()) text += "\\" + keyPath;
    return text;
}

bool ShowInRegistryEditor(HKEY root, const std::string& keyPath) {
    RegKey applet;
    const LONG rc = applet.Create(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit");
    // LastKey must be written before the editor starts, since it reads the value on starting. When
    // the key could not be opened, its code is carried on as the result.
    const LONG written = rc == ERROR_SUCCESS ? applet.WriteString("LastKey", RegistryEditorKeyText(root, keyPath)) : rc;
    if (written != ERROR_SUCCESS) {
        SetLastError(DWORD(written));
        return false;
    }
    return OpenWithShell("regedit.exe", "");
}

bool CopyTextToClipboard(HWND owner, const std::string& text) {
    const std::wstring wide = ToWide(text);
    // One unit more for the terminating zero that CF_UNICODETEXT requires: "abc" takes 4 units, 8
    // bytes.
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return false;
    std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    // Emptying also makes the opening window the clipboard's owner, so it has to come between
    // opening and setting the data.
    EmptyClipboard();
    const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!set) GlobalFree(memory);   // the clipboard owns it only when it took it
    return set;
}

void TellNotOpened(HWND owner, const std::string& what, DWORD error, const char* done) {
    ShowTaskMessage(owner, "Could Not Open", "\"" + what + "\" could not be " + done + ".", SystemErrorText(error),
                    tmButtonOK, tmIconWarning);
}

std::string WebSearchAddress(const std::string& words) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string query;
    for (unsigned char c : words) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_')
            query += char(c);
        else if (c == ' ')
            query += '+';
        else {
            // Any other byte becomes a percent sign and two hex digits, high half first: "&" is
            // 0x26, so "a&b c" gives a%26b+c. The unsigned type of c keeps both indexes within 0
            // to 15 for bytes above 127 too.
            query += '%';
            query += kHex[c >> 4];
            query += kHex[c & 15];
        }
    }
    return "https://www.bing.com/search?q=" + query;
}

}  // namespace quelmar
