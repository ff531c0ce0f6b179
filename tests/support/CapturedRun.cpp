#include "support/CapturedRun.h"

#include <thread>

#include "win/Handle.h"

namespace quelmar::test {

namespace {

// Reads a pipe to its end on a thread of its own, so that a child filling one pipe never waits
// for us reading the other.
class PipeReader {
public:
    explicit PipeReader(HANDLE read) : read_(read), thread_([this] { Run(); }) {}
    ~PipeReader() { if (thread_.joinable()) thread_.join(); }
    std::string Take() {
        thread_.join();
        return std::move(text_);
    }

private:
    void Run() {
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(read_.Get(), buf, sizeof buf, &n, nullptr) && n > 0) text_.append(buf, n);
    }
    UniqueHandle read_;
    std::string text_;
    std::thread thread_;
};

}  // namespace

CapturedRun RunCaptured(const std::wstring& commandLine, DWORD timeoutMs) {
    CapturedRun run;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) return run;
    if (!CreatePipe(&errRead, &errWrite, &inherit, 0)) {
        CloseHandle(outRead);
        CloseHandle(outWrite);
        return run;
    }
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    UniqueHandle in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in.Get();
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    std::wstring line = commandLine;
    PROCESS_INFORMATION pi{};
    run.started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    // Our copies of the write ends close now, so that the reads end when the child's do.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    PipeReader out(outRead), err(errRead);
    if (!run.started) return run;
    UniqueHandle process(pi.hProcess);
    CloseHandle(pi.hThread);
    run.finished = WaitForSingleObject(process.Get(), timeoutMs) == WAIT_OBJECT_0;
    if (!run.finished) TerminateProcess(process.Get(), 1);
    GetExitCodeProcess(process.Get(), &run.exitCode);
    run.out = out.Take();
    run.err = err.Take();
    return run;
}

}  // namespace quelmar::test
