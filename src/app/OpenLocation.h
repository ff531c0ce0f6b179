// OpenLocation.h — showing the user where something lies: a file or folder selected in Explorer,
// a registry key in the Registry Editor, a text on the clipboard, a web search for a name.
// Each returns false (and the system's error is in GetLastError) when it could not.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

// Opens `file` (a document, a folder, a web address or a program with `parameters`) as the shell
// does for a double-click.
bool OpenWithShell(const std::string& file, const std::string& parameters = "");
// Explorer with the item selected in its folder; a folder that no longer exists opens its parent
// when that one does.
bool ShowInExplorer(const std::string& path);
// Explorer showing the folder itself.
bool OpenFolder(const std::string& folder);
// The Registry Editor opened at `root`\`keyPath`: it opens at the key it last showed, which is
// set for it first.
bool ShowInRegistryEditor(HKEY root, const std::string& keyPath);
// "HKEY_LOCAL_MACHINE\Software\Acme", as the Registry Editor's last key.
std::string RegistryEditorKeyText(HKEY root, const std::string& keyPath);
// A key of the 32-bit view as the Registry Editor shows it: below Software\WOW6432Node.
std::string KeyPathInEditor(HKEY root, const std::string& keyPath, REGSAM view);
bool CopyTextToClipboard(HWND owner, const std::string& text);
// Tells the user that `what` could not be opened (or shown), with the system's reason for `error`.
void TellNotOpened(HWND owner, const std::string& what, DWORD error, const char* done = "opened");
// The address of a web search for `words`, each character outside letters and digits escaped.
std::string WebSearchAddress(const std::string& words);

}  // namespace quelmar
