#include "backup/RegFilePrivileges.h"

#include "system/Privileges.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

bool TryEnablePrivilege(const char* name) {
    try {
        return EnablePrivilege(name, true);
    } catch (const QuelmarError&) {
        return false;  // not held, or the token cannot be adjusted: the plain access is used
    }
}

}  // namespace

const RegFilePrivileges& EnableRegFilePrivileges() {
    static const RegFilePrivileges state{TryEnablePrivilege("SeBackupPrivilege"),
                                         TryEnablePrivilege("SeRestorePrivilege")};
    return state;
}

}  // namespace quelmar
