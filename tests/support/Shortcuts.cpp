/*
 * Creates a shell link object through COM, sets its target and saves it to disk through the
 * object's IPersistFile interface.
 */
#include "support/Shortcuts.h"

#include <windows.h>
#include <shlobj.h>

#include "win/ComInit.h"
#include "win/WideText.h"

namespace quelmar::test {

bool MakeShortcut(const std::string& link, const std::string& target) {
    ComInit com;
    IShellLinkA* sl = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, reinterpret_cast<void**>(&sl))))
        return false;
    IPersistFile* pf = nullptr;
    const bool ok = SUCCEEDED(sl->SetPath(target.c_str())) &&
                    SUCCEEDED(sl->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf))) &&
                    SUCCEEDED(pf->Save(ToWide(link).c_str(), TRUE));
    // Still null when SetPath or QueryInterface failed, because the chain stops at the first
    // failure.
    if (pf) pf->Release();
    sl->Release();
    return ok;
}

}  // namespace quelmar::test
