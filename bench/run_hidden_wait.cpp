// Processor time of the main thread while RunHiddenAndWait waits for a program that runs 5 s,
// next to the wall time; with a busy poll (processing messages and testing the process without
// sleeping) on the same program as the reference. Goal: under 5 % of the wall time.
//   tools/wine-run.sh build/win/bin/bench_run_hidden_wait.exe [milliseconds]
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/PathText.h"
#include "system/RunProgram.h"
#include "win/MessagePump.h"

namespace {

double Seconds(const FILETIME& t) {
    return double(ULONGLONG(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
}

double ThreadCpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    return Seconds(kernel) + Seconds(user);
}

double WallSeconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

std::string ProgramFolder() {
    char buf[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    return quelmar::ExtractFilePath(std::string(buf, n));
}

std::string ChildCommand(unsigned ms) {
    return "\"" + ProgramFolder() + "fixture_child.exe\" " + std::to_string(ms) + " 0";
}

// The wait as a plain loop that never sleeps.
int BusyPoll(const std::string& commandLine) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi{};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    DWORD code = DWORD(-1);
    for (;;) {
        quelmar::ProcessMessages();
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(pi.hProcess, &code)) break;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return int(code);
}

template <typename Wait>
void Measure(const char* name, unsigned ms, Wait wait) {
    const double cpu0 = ThreadCpuSeconds(), wall0 = WallSeconds();
    const int code = wait(ChildCommand(ms));
    const double cpu = ThreadCpuSeconds() - cpu0, wall = WallSeconds() - wall0;
    std::printf("%-34s exit %d  wall %7.3f s  main-thread CPU %7.3f s  = %5.2f %% of wall\n", name, code, wall, cpu,
                wall > 0 ? 100.0 * cpu / wall : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned ms = argc > 1 ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 5000;
    std::atomic<bool> cancel{false};
    SetCurrentDirectoryA(ProgramFolder().c_str());  // the child starts in a folder on drive C:
    std::printf("child program runs %u ms\n", ms);
    Measure("RunHiddenAndWait", ms, [&](const std::string& c) { return quelmar::RunHiddenAndWait(c, cancel); });
    Measure("busy poll (reference)", ms, BusyPoll);
    return 0;
}
