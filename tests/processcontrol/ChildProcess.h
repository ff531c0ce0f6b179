// Child processes of the fixture program, started from C:\ paths and ended with the test.
#pragma once
#include <windows.h>

#include <string>

#include "support/TestSupport.h"
#include "win/Handle.h"

namespace quelmar::test {

// Copies the fixture program fixture_child.exe to `path` (its folder must exist).
bool CopyChildProgram(const std::string& path);

// A running instance of a copied fixture program: sleeping `sleepMs`, then exiting with
// `exitCode`. The constructor returns once the program runs (its modules are loaded); the
// destructor terminates it if it still runs.
class ChildProcess {
public:
    explicit ChildProcess(const std::string& path, DWORD sleepMs = 60000, int exitCode = 0);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return bool(process_); }
    DWORD Id() const { return id_; }
    bool Running() const;
    // Waits up to `timeoutMs` for the end; the exit code, or -1 while it still runs.
    int WaitExitCode(DWORD timeoutMs = 10000) const;

private:
    UniqueHandle process_;
    DWORD id_ = 0;
};

// A fresh copy of the fixture program named `name` in its own test folder, running. Members end
// in reverse order: the process before its folder.
struct RunningCopy {
    explicit RunningCopy(const std::string& name, DWORD sleepMs = 60000, int exitCode = 0);

    TempFolder folder;
    std::string exe;
    ChildProcess process;
};

// The privilege's attributes in this process's token; ~0u when the token does not hold it.
DWORD PrivilegeAttributes(const char* name);
inline bool PrivilegeEnabled(const char* name) {
    const DWORD a = PrivilegeAttributes(name);
    return a != ~0u && (a & SE_PRIVILEGE_ENABLED);
}

}  // namespace quelmar::test
