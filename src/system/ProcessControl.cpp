#include "system/ProcessControl.h"

#include "base/AsciiText.h"
#include "system/Privileges.h"
#include "system/ProcessList.h"
#include "win/FileAttributes.h"
#include "win/Handle.h"
#include "win/ShellFolders.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

// TerminateProcess only starts the termination; the image file stays in use until the process
// has really ended.
constexpr DWORD kTerminationWaitMs = 5000;

}  // namespace

std::string CandidateExecutablePath(const std::string& filePath, const std::string& fileName) {
    if (!filePath.empty() && IsExistingFolder(filePath)) return filePath + fileName;
    return SystemFolder() + "\\" + fileName;
}

bool TerminateProcessByPath(const std::string& path) {
    ProcessList list;
    const std::string wanted = AsciiUpperCase(path);
    DWORD found = 0;
    bool matched = false;
    try {
        for (int i = 0; i < list.Count() && !matched; ++i) {
            const RunningProcess* p = list.Items(i);
            // Never this program itself, should it lie among the files being removed.
            if (p->FileName.empty() || p->ProcessId == GetCurrentProcessId()) continue;
            if (AsciiUpperCase(CandidateExecutablePath(p->FilePath, p->FileName)) == wanted) {
                found = p->ProcessId;
                matched = true;
            }
        }
    } catch (const std::exception&) {
        // A failure while matching ends the walk without a match; nothing is terminated.
        return false;
    }
    return matched && KillProcess(found);
}

bool KillProcess(DWORD processId) {
    const DWORD previous = AdjustPrivilegeQuietly("SeDebugPrivilege", SE_PRIVILEGE_ENABLED);
    bool ok = false;
    try {
        UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
        if (!process) process.Reset(OpenProcess(PROCESS_TERMINATE, FALSE, processId));
        if (!process || !TerminateProcess(process.Get(), 0))
            throw QuelmarError("Cannot terminate process with PID " + std::to_string(processId) + "!");
        WaitForSingleObject(process.Get(), kTerminationWaitMs);
        ok = true;
    } catch (const QuelmarError&) {
        // Callers go on with the next item; a process that survives only keeps its files.
    }
    AdjustPrivilegeQuietly("SeDebugPrivilege", previous);
    return ok;
}

}  // namespace quelmar
