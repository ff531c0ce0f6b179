// RunProgram.h — starting a command line: hidden and waited for (a program's own uninstaller),
// or shown and left running.
#pragma once
#include <atomic>
#include <string>

namespace quelmar {

// Starts the command line with a hidden window and waits for it to end, dispatching this
// thread's window messages meanwhile (handlers run re-entrantly). Returns the exit code, or -1
// when it cannot be started, when `cancelRequested` becomes set, or when the application is
// quitting (WM_QUIT stays queued for the message loop). A cancelled program keeps running.
// The wait sleeps between messages: it costs no processor time while the program runs.
int RunHiddenAndWait(const std::string& commandLine, const std::atomic<bool>& cancelRequested);

// Starts the command line normally shown and does not wait. Always -1.
int LaunchProgram(const std::string& commandLine);

}  // namespace quelmar
