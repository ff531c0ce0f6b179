// ProtectedProcesses.h — the processes an uninstall never ends, whatever the findings say: the
// system's own (critical ones by name or by the system's mark, everything run from the Windows
// folder or from another protected place) and this program itself. The table is in
// ProtectedProcesses.cpp, each name with its reason.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

class ProtectedPlaces;

struct CriticalProcessName {
    const char* Name;
    const char* Why;
};
extern const CriticalProcessName kCriticalProcessNames[];
extern const size_t kCriticalProcessNameCount;

// True for this process, a process whose executable bears one of kCriticalProcessNames (wherever
// it lies: a copy of such a name is never worth the risk), one the system marks as critical, and
// one whose executable is unknown, lies under the Windows folder or is a protected place's.
bool IsProtectedProcess(DWORD processId, const std::string& executablePath, const ProtectedPlaces& places);

}  // namespace quelmar
