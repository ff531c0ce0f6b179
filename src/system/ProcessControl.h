// ProcessControl.h — ending the process that runs a given executable, so that its files can be
// removed.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

class RunningProcess;

// The path a listed process is matched by: its folder and name when the folder exists, else the
// name in the Windows system folder (processes reported with a system-root alias instead of a
// drive letter lie there).
std::string CandidateExecutablePath(const std::string& filePath, const std::string& fileName);

// Terminates the first listed process whose executable is `path` (ASCII letters compared without
// regard to case). True when one was found and terminated; a second instance of the same
// executable stays running until the next call. This program's own process is never matched.
// Errors of taking the process snapshot reach the caller.
bool TerminateProcessByPath(const std::string& path);

// Terminates a process with exit code 0 and waits briefly until it has ended, so that its
// executable can be deleted right afterwards. False, silently, when it cannot be terminated.
// The debug privilege is taken for the call and put back as it was.
bool KillProcess(DWORD processId);

}  // namespace quelmar
