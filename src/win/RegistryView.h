// RegistryView.h — the two views of the registry a 64-bit program can open: its own, and the one
// 32-bit programs see, in which the machine's Software key is redirected to Software\Wow6432Node.
// A view is given as the flag KEY_WOW64_64KEY or KEY_WOW64_32KEY in the access of an open.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace quelmar {

// The path by which a 64-bit program, opening without a view flag, reaches root\path of `view`:
// for the 32-bit view of the machine's Software key, the same path below Software\Wow6432Node;
// any other path as it stands. This holds for the keys Windows redirects (the Uninstall key
// among them), not for the few it shares between the views.
std::string PathInOwnView(HKEY root, std::string_view path, REGSAM view);

}  // namespace quelmar
