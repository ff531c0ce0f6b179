// OwnUninstaller.h — running a program's own uninstaller to the end of its process tree and
// judging how it ended, for the uninstall of one program and for a bulk uninstall alike.
#pragma once
#include <atomic>
#include <optional>
#include <string>

#include "engine/UninstallerOutcome.h"
#include "inventory/EntryInstaller.h"
#include "inventory/ProgramRecord.h"
#include "system/RunProgram.h"

namespace quelmar {

struct OwnUninstallerRun {
    std::string Command;                // the command line as run
    bool Started = false;
    WaitEnd End = WaitEnd::Done;        // not Done: the wait was stopped; the uninstaller may still run
    std::optional<uint32_t> ExitCode;   // when it started and was waited for
    UninstallerVerdict Verdict = UninstallerVerdict::Declined;   // when End is Done
};

// Runs the entry's uninstaller — its quiet command, or the silent form of its kind when `quiet`,
// else the command as it stands — and waits until its process tree ends or `stop` is set.
OwnUninstallerRun RunOwnUninstaller(const ProgramRecord& program, InstallerKind kind, bool quiet,
                                    const std::atomic<bool>& stop);

// What the user is told when it did not complete: "\"X\" did not finish uninstalling (exit code
// 1)." or "The uninstaller of \"X\" could not be started."
std::string NotFinishedText(const std::string& displayName, const OwnUninstallerRun& run);

}  // namespace quelmar
