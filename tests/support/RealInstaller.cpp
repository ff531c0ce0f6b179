/*
 * Starts a command line and waits for its exit code, and searches the program list, read afresh on
 * each call, for an entry by its exact caption.
 */
#include "support/RealInstaller.h"

#include "inventory/ProgramEntries.h"
#include "win/Handle.h"

namespace quelmar::test {

DWORD RunWaited(const std::string& commandLine) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessA takes a writable buffer, so it gets a copy.
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return DWORD(-1);
    UniqueHandle process(pi.hProcess), thread(pi.hThread);
    // On a timeout only the handles are closed; the process keeps running.
    if (WaitForSingleObject(process.Get(), 120000) != WAIT_OBJECT_0) return DWORD(-2);
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    return code;
}

std::optional<ProgramRecord> Listed(const std::string& displayName) {
    for (const ProgramRow& row : ReadProgramEntries().Rows)
        if (row.Caption == displayName) return row.Record;
    return std::nullopt;
}

}  // namespace quelmar::test
