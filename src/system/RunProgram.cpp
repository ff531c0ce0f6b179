#include "system/RunProgram.h"

#include <windows.h>

#include <vector>

#include "win/Handle.h"
#include "win/MessagePump.h"

namespace quelmar {

namespace {

// A flag set by another thread, not by a message handler, is seen after at most this long.
constexpr DWORD kCancelPollMs = 100;
// Process identifiers read from the job at once; more are read on the next round.
constexpr DWORD kJobIdsPerRead = 64;

// Creates the process from the command line alone, with the caller's environment and folder.
bool StartProcess(const std::string& commandLine, WORD showWindow, DWORD flags, PROCESS_INFORMATION& pi) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = showWindow;
    std::string mutableLine = commandLine;  // CreateProcessA may write into the command line
    pi = PROCESS_INFORMATION{};
    return CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &si, &pi);
}

// Waits until `handle` is signalled or, without a handle, for one poll interval, dispatching
// messages meanwhile. The Cancel button's handler runs inside the dispatch, so the flag is read
// right after it.
WaitEnd WaitOrCancel(HANDLE handle, const std::atomic<bool>& cancelRequested) {
    const ULONGLONG until = GetTickCount64() + kCancelPollMs;
    for (;;) {
        if (!ProcessMessages()) return WaitEnd::Quitting;
        if (handle && WaitForSingleObject(handle, 0) == WAIT_OBJECT_0) return WaitEnd::Done;
        if (cancelRequested.load()) return WaitEnd::Cancelled;
        const ULONGLONG now = GetTickCount64();
        if (!handle && now >= until) return WaitEnd::Done;
        // Sleeps until the handle is signalled, a message arrives or the poll interval has passed.
        MsgWaitForMultipleObjectsEx(handle ? 1 : 0, handle ? &handle : nullptr,
                                    handle ? kCancelPollMs : DWORD(until - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

// The first process the job still holds, opened for waiting; an empty handle when the job holds
// none. `empty` tells the two apart from a process that could not be opened.
UniqueHandle FirstProcessOfJob(HANDLE job, bool& empty) {
    struct {
        JOBOBJECT_BASIC_PROCESS_ID_LIST List;
        ULONG_PTR More[kJobIdsPerRead - 1];
    } ids{};
    empty = false;
    if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr) &&
        GetLastError() != ERROR_MORE_DATA) {
        // The list cannot be read: the count of active processes tells when the job is empty.
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        empty = !QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                           sizeof accounting, nullptr) ||
                accounting.ActiveProcesses == 0;
        return UniqueHandle();
    }
    if (ids.List.NumberOfProcessIdsInList == 0) {
        empty = true;
        return UniqueHandle();
    }
    for (DWORD i = 0; i < ids.List.NumberOfProcessIdsInList && i < kJobIdsPerRead; ++i) {
        UniqueHandle process(
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(ids.List.ProcessIdList[i])));
        if (process) return process;
    }
    return UniqueHandle();
}

}  // namespace

ProgramRun RunProgramAndWait(const std::string& commandLine, bool hidden, const std::atomic<bool>& cancelRequested) {
    ProgramRun run;
    UniqueHandle job(CreateJobObjectA(nullptr, nullptr));
    if (job) {
        // A process of the job that asks to start another outside it may: refused, its start
        // would fail, and the uninstall with it.
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
        SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    PROCESS_INFORMATION pi;
    // Suspended until it is in the job, so that nothing it starts escapes the wait.
    if (!StartProcess(commandLine, hidden ? SW_HIDE : SW_SHOWNORMAL, CREATE_SUSPENDED, pi)) return run;
    run.Started = true;
    UniqueHandle process(pi.hProcess), thread(pi.hThread);
    const bool inJob = job && AssignProcessToJobObject(job.Get(), process.Get());
    ResumeThread(thread.Get());

    run.End = WaitOrCancel(process.Get(), cancelRequested);
    if (run.End != WaitEnd::Done) return run;
    DWORD started = 0;
    GetExitCodeProcess(process.Get(), &started);
    DWORD last = started;
    for (bool empty = false; inJob;) {
        const UniqueHandle next = FirstProcessOfJob(job.Get(), empty);
        if (empty) break;
        // One process at a time, the next read from the job when it has ended; one that cannot
        // be opened (it is just ending) is looked at again after the poll interval.
        run.End = WaitOrCancel(next.Get(), cancelRequested);
        if (run.End != WaitEnd::Done) return run;
        DWORD code = 0;
        if (next && GetExitCodeProcess(next.Get(), &code)) last = code;
    }
    // A launcher that failed says so itself; one that handed the work on exits 0 at once, and the
    // copy that worked tells how it went.
    run.ExitCode = started != 0 ? started : last;
    return run;
}

int RunAndWait(const std::string& commandLine, bool hidden, const std::atomic<bool>& cancelRequested) {
    const ProgramRun run = RunProgramAndWait(commandLine, hidden, cancelRequested);
    return run.Started && run.End == WaitEnd::Done ? int(run.ExitCode) : -1;
}

int RunHiddenAndWait(const std::string& commandLine, const std::atomic<bool>& cancelRequested) {
    return RunAndWait(commandLine, true, cancelRequested);
}

bool LaunchProgram(const std::string& commandLine) {
    PROCESS_INFORMATION pi;
    if (!StartProcess(commandLine, SW_SHOWNORMAL, 0, pi)) return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

}  // namespace quelmar
