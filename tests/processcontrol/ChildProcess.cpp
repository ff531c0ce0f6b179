/*
 * Starts copies of the fixture program for the tests, follows them through an owned process handle
 * and ends them again. The constructor creates a named event, passes its name as the last argument
 * and waits for that event or the child's end; later queries are waits on the process handle.
 * RunningCopy chains folder, copy and start through its member order. PrivilegeAttributes stands
 * apart and reads the test process's own token.
 */
#include "ChildProcess.h"

#include <vector>

#include "base/PathText.h"
#include "support/TestSupport.h"

namespace quelmar::test {

bool CopyChildProgram(const std::string& path) {
    return CopyFileA((ProgramFolder() + "fixture_child.exe").c_str(), path.c_str(), FALSE) != 0;
}

ChildProcess::ChildProcess(const std::string& path, DWORD sleepMs, int exitCode) {
    const std::string eventName = UniqueName("QuelmarChildReady");
    UniqueHandle ready(CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
    // For arguments 200 and 3 this gives "path" 200 3 eventName; the quotes keep a path with
    // spaces together.
    std::string commandLine = "\"" + path + "\" " + std::to_string(sleepMs) + " " + std::to_string(exitCode) + " " + eventName;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const std::string folder = ExtractFilePath(path);
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return;
    CloseHandle(pi.hThread);
    process_.Reset(pi.hProcess);
    id_ = pi.dwProcessId;
    // The process handle is in the list so that a child ending before it signals also ends the
    // wait.
    HANDLE waits[] = {ready.Get(), process_.Get()};
    WaitForMultipleObjects(2, waits, FALSE, 20000);
}

ChildProcess::~ChildProcess() {
    if (Running()) {
        TerminateProcess(process_.Get(), 1);
        // TerminateProcess returns before the process is gone; a RunningCopy removes its folder
        // right after this.
        WaitForSingleObject(process_.Get(), 10000);
    }
}

bool ChildProcess::Running() const { return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }

int ChildProcess::WaitExitCode(DWORD timeoutMs) const {
    if (!process_ || WaitForSingleObject(process_.Get(), timeoutMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.Get(), &code);
    return int(code);
}

RunningCopy::RunningCopy(const std::string& name, DWORD sleepMs, int exitCode)
    : folder("child"), exe([&] {
          const std::string path = folder / name;
          CopyChildProgram(path);
          return path;
      }()),
      process(exe, sleepMs, exitCode) {}

DWORD PrivilegeAttributes(const char* name) {
    LUID luid{};
    if (!LookupPrivilegeValueA(nullptr, name, &luid)) return ~0u;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return ~0u;
    DWORD size = 0;
    // This first call fails by design and reports the size needed.
    GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
    std::vector<BYTE> buf(size ? size : 1);
    DWORD result = ~0u;
    if (GetTokenInformation(token, TokenPrivileges, buf.data(), size, &size)) {
        const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buf.data());
        for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
            const LUID_AND_ATTRIBUTES& p = privileges->Privileges[i];
            if (p.Luid.LowPart == luid.LowPart && p.Luid.HighPart == luid.HighPart) result = p.Attributes;
        }
    }
    CloseHandle(token);
    return result;
}

}  // namespace quelmar::test
