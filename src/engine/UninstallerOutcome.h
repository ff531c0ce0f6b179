// UninstallerOutcome.h — what the program's own uninstaller did, judged from how it ended: only an
// uninstall it completed lets the leftovers go. A cancelled or failed uninstaller has usually left
// the program in place, and removing its files then would break a program the user still has.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "inventory/InstallerKind.h"

namespace quelmar {

enum class UninstallerVerdict {
    Completed,   // it reported success, or the program's Uninstall entry is gone
    Declined,    // it could not start, or it ended with its kind's code for a cancel
    Unclear,     // any other end: it may have removed part of the program
};

// How the uninstaller's run ended.
struct UninstallerEnd {
    bool Started = false;
    uint32_t ExitCode = 0;          // when it started
    bool EntryStillThere = true;    // the program's Uninstall entry exists afterwards
};

// Completed: the entry is gone, or the exit code is 0 (Windows Installer also 3010 and 1641, a
// restart wanted, and 1605, the product already gone). Declined: not started, Windows Installer
// 1602, NSIS and Inno Setup 1 and 2 (their codes for the user's cancel and an abort). Unclear:
// anything else.
UninstallerVerdict JudgeUninstaller(InstallerKind kind, const UninstallerEnd& end);

// "completed", "declined", "unclear": the log and the console's JSON.
const char* UninstallerVerdictId(UninstallerVerdict verdict);

// An exit code as the user reads it: decimal, and an NTSTATUS-like code (0xC0000005) in hex.
std::string ExitCodeText(uint32_t code);

}  // namespace quelmar
