// RunProgram.h — starting a command line: waited for (a program's own uninstaller), hidden or in
// a normal window, or shown and left running.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "win/MessagePump.h"

namespace quelmar {

// How a waited-for program ended.
struct ProgramRun {
    bool Started = false;            // the process was created
    WaitEnd End = WaitEnd::Done;     // Done: it and every process it started have ended
    // When Done: the started process's exit code when it is not 0; otherwise the code of the last
    // process of its tree to end, the copy that did the work when an uninstaller copies itself to
    // the temporary folder and starts that.
    uint32_t ExitCode = 0;
};

// Starts the command line, hidden or in a normal window, and waits until it and every process it
// started have ended, as RunAndWait does, and tells how it ended.
ProgramRun RunProgramAndWait(const std::string& commandLine, bool hidden, const std::atomic<bool>& cancelRequested);

// Starts the command line, hidden or in a normal window, and waits until it and every process it
// started have ended: common uninstallers copy themselves to the temporary folder, start the copy
// and exit at once, and only the copy does the work. The processes run in a job object, whose
// list of processes is what is waited for (where the system cannot put them in one, as Windows 7
// cannot for a caller that runs in a job itself, the started process alone is). This thread's
// window messages are dispatched meanwhile (handlers run re-entrantly), without spinning.
// Returns the exit code (as RunProgramAndWait tells it), or -1 when it cannot be started, when
// `cancelRequested` becomes set, or when the application is quitting (WM_QUIT stays queued for
// the message loop). Nothing is ever ended: a cancelled wait leaves every process running.
int RunAndWait(const std::string& commandLine, bool hidden, const std::atomic<bool>& cancelRequested);

// RunAndWait with a hidden window.
int RunHiddenAndWait(const std::string& commandLine, const std::atomic<bool>& cancelRequested);

// Starts the command line normally shown and does not wait. False when it could not be started.
bool LaunchProgram(const std::string& commandLine);

}  // namespace quelmar
