// RunProgram.h — starting a command line: waited for (a program's own uninstaller), hidden or in
// a normal window, or shown and left running.
#pragma once
#include <atomic>
#include <string>

namespace quelmar {

// Starts the command line, hidden or in a normal window, and waits until it and every process it
// started have ended: common uninstallers copy themselves to the temporary folder, start the copy
// and exit at once, and only the copy does the work. The processes run in a job object, whose
// list of processes is what is waited for (where the system cannot put them in one, as Windows 7
// cannot for a caller that runs in a job itself, the started process alone is). This thread's
// window messages are dispatched meanwhile (handlers run re-entrantly), without spinning.
// Returns the started process's exit code, or -1 when it cannot be started, when
// `cancelRequested` becomes set, or when the application is quitting (WM_QUIT stays queued for
// the message loop). Nothing is ever ended: a cancelled wait leaves every process running.
int RunAndWait(const std::string& commandLine, bool hidden, const std::atomic<bool>& cancelRequested);

// RunAndWait with a hidden window.
int RunHiddenAndWait(const std::string& commandLine, const std::atomic<bool>& cancelRequested);

// Starts the command line normally shown and does not wait. Always -1.
int LaunchProgram(const std::string& commandLine);

}  // namespace quelmar
