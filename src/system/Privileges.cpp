#include "system/Privileges.h"

#include "win/Handle.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

UniqueHandle OpenOwnToken() {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Put()))
        token.Reset();
    return token;
}

// One privilege with the given attributes; previous state in `previous`.
BOOL AdjustOne(HANDLE token, const LUID& luid, DWORD attributes, TOKEN_PRIVILEGES& previous) {
    TOKEN_PRIVILEGES tp{};
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Luid = luid;
    tp.Privileges[0].Attributes = attributes;
    DWORD returned = 0;
    previous = TOKEN_PRIVILEGES{};
    return AdjustTokenPrivileges(token, FALSE, &tp, sizeof previous, &previous, &returned);
}

// The previous attributes as the system reports them; when nothing changed it reports no entry,
// and the privilege was already in the requested state.
DWORD PreviousAttributes(const TOKEN_PRIVILEGES& previous, DWORD requested) {
    return previous.PrivilegeCount > 0 ? previous.Privileges[0].Attributes : requested;
}

}  // namespace

DWORD AdjustPrivilege(const std::string& name, DWORD attributes) {
    UniqueHandle token = OpenOwnToken();
    if (!token) return 0;
    LUID luid{};
    LookupPrivilegeValueA(nullptr, name.c_str(), &luid);
    TOKEN_PRIVILEGES previous;
    if (!AdjustOne(token.Get(), luid, attributes, previous)) RaiseLastOSError();
    return PreviousAttributes(previous, attributes);
}

DWORD AdjustPrivilegeQuietly(const std::string& name, DWORD attributes) {
    try {
        return AdjustPrivilege(name, attributes);
    } catch (const QuelmarError&) {
        return 0;  // callers pass the 0 back, which leaves the privilege disabled at worst
    }
}

bool EnablePrivilege(const std::string& name, bool enable) {
    // A stale code of an earlier call must not be taken for this call's.
    SetLastError(ERROR_SUCCESS);
    UniqueHandle token = OpenOwnToken();
    if (token) {
        LUID luid{};
        if (LookupPrivilegeValueA(nullptr, name.c_str(), &luid)) {
            TOKEN_PRIVILEGES previous;
            // ERROR_NOT_ALL_ASSIGNED (a privilege the account lacks) arrives as the last error of a
            // call that succeeded.
            AdjustOne(token.Get(), luid, enable ? SE_PRIVILEGE_ENABLED : 0, previous);
        }
    }
    const DWORD err = GetLastError();  // read before closing the token, which must not mask it
    token.Reset();
    if (err == ERROR_SUCCESS) return true;
    throw OSError(err);
}

void EnablePrivilegesQuietly() {
    UniqueHandle token = OpenOwnToken();
    if (!token) return;
    for (const char* name : {"SeSecurityPrivilege", "SeIncreaseQuotaPrivilege", "SeTcbPrivilege", "SeDebugPrivilege"}) {
        LUID luid{};
        if (!LookupPrivilegeValueA(nullptr, name, &luid)) continue;
        TOKEN_PRIVILEGES previous;
        if (!AdjustOne(token.Get(), luid, 0, previous)) continue;
        if (!AdjustOne(token.Get(), luid, SE_PRIVILEGE_ENABLED, previous)) break;
    }
}

bool EnableStartupPrivileges() {
    EnablePrivilegesQuietly();
    bool result = true;
    for (const char* name : {"SeSecurityPrivilege", "SeTakeOwnershipPrivilege", "SeBackupPrivilege",
                             "SeRestorePrivilege", "SeChangeNotifyPrivilege"})
        result = EnablePrivilege(name, true);
    return result;
}

}  // namespace quelmar
