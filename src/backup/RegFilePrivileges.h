// RegFilePrivileges.h — the privileges the registry files work with: a key is read for export
// with backup semantics, and created on import with restore semantics, when the process holds the
// backup or the restore privilege.
#pragma once

namespace quelmar {

struct RegFilePrivileges {
    bool BackupEnabled = false;
    bool RestoreEnabled = false;
};

// Enables both privileges of the process once; the program calls it at start, and every export
// and import makes sure of it. Later calls give the first answer.
const RegFilePrivileges& EnableRegFilePrivileges();

}  // namespace quelmar
