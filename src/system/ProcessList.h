// ProcessList.h — a snapshot of the running processes: each one's executable and loaded modules.
// Read through the process-status service on the NT family, through the kernel's snapshot
// service elsewhere (also selectable, so that both readings can be compared).
#pragma once
#include <windows.h>
#include <tlhelp32.h>

#include <memory>
#include <string>
#include <vector>

#include "win/Handle.h"

namespace quelmar {

// Where the list of processes is read from: the process-status service (the usual one) or the
// tool-help snapshot.
enum class ProcessSource { ProcessStatus, Snapshot };

// A loaded module, its full path split at the last backslash or colon.
class LoadedModule {
public:
    explicit LoadedModule(const std::string& fullPath);

    std::string FileName;  // name with extension
    std::string FilePath;  // folder, ending with the separator
};

class RunningProcess {
public:
    // Opens the process (query and read access) and reads its executable and modules through the
    // process-status service. Raises QuelmarError "Bad Process ID" when it cannot be opened.
    explicit RunningProcess(DWORD processId);
    // The same from an entry of a process snapshot.
    explicit RunningProcess(const PROCESSENTRY32& entry);
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    // Reads the loaded modules again, through the service this process was read with.
    void RefreshModules();

    HANDLE Handle() const { return handle_.Get(); }

    DWORD ProcessId = 0;
    std::vector<LoadedModule> Modules;
    std::string FileName;  // empty when the executable's path cannot be read
    std::string FilePath;

private:
    void Open();

    UniqueHandle handle_;
    ProcessSource source_;
};

class ProcessList {
public:
    // Takes the snapshot at once; errors of Refresh reach the caller.
    explicit ProcessList(ProcessSource source = ProcessSource::ProcessStatus);
    ProcessList(const ProcessList&) = delete;
    ProcessList& operator=(const ProcessList&) = delete;

    // Drops every entry and lists the running processes again, in the system's order. Raises
    // when the process-status library cannot be loaded, or "Bad Process ID" when a listed
    // process cannot be opened (on the process-status path only when it ended meanwhile).
    void Refresh();

    int Count() const { return int(items_.size()); }
    // The process at that position, or nullptr outside 0..Count-1.
    RunningProcess* Items(int index) const;

private:
    ProcessSource source_;
    std::vector<std::unique_ptr<RunningProcess>> items_;
};

// True when the process can be opened with query and read access.
bool ProcessExists(DWORD processId);

// Loads "PSAPI.dll" once for the life of the process and binds its four entry points; true when
// all are bound. Raises QuelmarError "Error Loading PSAPI.DLL, <system text>" when the library
// cannot be loaded (the next call tries again).
bool LoadPsapi();

// True when kernel32 exports the five snapshot entry points; binds them on every call.
bool LoadToolHelp();

// The identifiers of all running processes, read into a buffer that starts with room for
// `initialCapacity` and grows until everything fits (up to a cap far above any real system).
// Empty when the process-status service is unavailable or fails.
std::vector<DWORD> EnumerateProcessIds(size_t initialCapacity = 1025);

// The modules loaded by a process opened with query and read access, growing the same way.
std::vector<HMODULE> EnumerateProcessModules(HANDLE process, size_t initialCapacity = 1025);

}  // namespace quelmar
