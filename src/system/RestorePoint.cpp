#include "system/RestorePoint.h"

#include <cstring>

#include "win/ShellFolders.h"

namespace quelmar {

namespace {

// The longest leading part of `text` that fits into `limit` bytes without ending inside a
// character: a UTF-8 sequence under the UTF-8 code page, a double-byte character elsewhere.
size_t CharacterCut(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text.size();
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8) {
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        return cut;
    }
    size_t at = 0;
    while (at < limit) {
        const size_t width = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[at])) ? 2 : 1;
        if (at + width > limit) break;
        at += width;
    }
    return at;
}

}  // namespace

std::string RestorePointDescription(const std::string& label) { return "Quelmar [ " + label + " ]"; }

RESTOREPOINTINFOA MakeRestorePointRequest(const std::string& description) {
    RESTOREPOINTINFOA request;
    std::memset(&request, 0, sizeof request);
    request.dwEventType = BEGIN_SYSTEM_CHANGE;
    request.dwRestorePtType = APPLICATION_INSTALL;
    request.llSequenceNumber = 0;
    const size_t length = CharacterCut(description, sizeof request.szDescription - 1);
    std::memcpy(request.szDescription, description.data(), length);
    return request;
}

std::string RequestRestorePoint(const std::string& description, SetRestorePointProc setRestorePoint) {
    RESTOREPOINTINFOA request = MakeRestorePointRequest(description);
    STATEMGRSTATUS status;
    std::memset(&status, 0, sizeof status);
    return setRestorePoint(&request, &status) ? "" : kRestorePointFailedText;
}

std::string SetRestorePoint(const std::string& description, const char* library) {
    // From the system folder only: a library of that name lying next to the program (or in the
    // current folder) must never be loaded into an elevated process.
    HMODULE client = LoadLibraryA((SystemFolder() + "\\" + library).c_str());
    if (!client) return kNoSystemRestoreText;
    auto setRestorePoint = reinterpret_cast<SetRestorePointProc>(
        reinterpret_cast<void*>(GetProcAddress(client, "SRSetRestorePointA")));
    const std::string problem = setRestorePoint ? RequestRestorePoint(description, setRestorePoint) : kNoSystemRestoreText;
    FreeLibrary(client);
    return problem;
}

}  // namespace quelmar
