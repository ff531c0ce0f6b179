/*
 * Turns an Uninstall entry into a command line, runs it to its end and judges the outcome from the
 * exit code and from whether the entry is still there.
 */
#include "engine/OwnUninstaller.h"

#include "base/PathText.h"
#include "engine/UninstallerCommand.h"
#include "win/EnvironmentText.h"
#include "win/RegKey.h"

namespace quelmar {

namespace {

// The entry's quiet command, read afresh: the record does not carry it.
std::string QuietUninstallString(const ProgramRecord& program) {
    RegKey key;
    std::string quiet;
    // KeyView joins the access mask because it picks the registry view the key is opened in; a key
    // that won't open yields an empty string.
    if (key.Open(program.KeyRoot, CleanKeyPath(program.KeyPath), KEY_READ | program.KeyView) == ERROR_SUCCESS)
        key.ReadString("QuietUninstallString", quiet);
    return quiet;
}

}  // namespace

OwnUninstallerRun RunOwnUninstaller(const ProgramRecord& program, InstallerKind kind, bool quiet,
                                    const std::atomic<bool>& stop) {
    const UninstallerLaunch launch = ChooseUninstallerLaunch(ExpandEnvironmentText(QuietUninstallString(program)),
                                                             ExpandEnvironmentText(program.UninstallString), kind, quiet);
    OwnUninstallerRun result;
    result.Command = launch.CommandLine;
    const ProgramRun run = RunProgramAndWait(launch.CommandLine, launch.Hidden, stop);
    result.Started = run.Started;
    result.End = run.End;
    // A stopped wait leaves ExitCode empty and Verdict at its default, Declined, so callers must
    // check End before trusting either.
    if (run.End != WaitEnd::Done) return result;
    if (run.Started) result.ExitCode = run.ExitCode;
    // EntryExists is asked only now, after the wait, since the uninstaller may remove its entry
    // late in its run.
    result.Verdict = JudgeUninstaller(kind, {run.Started, run.ExitCode, EntryExists(program)});
    return result;
}

std::string NotFinishedText(const std::string& displayName, const OwnUninstallerRun& run) {
    if (!run.Started) return "The uninstaller of \"" + displayName + "\" could not be started.";
    return "\"" + displayName + "\" did not finish uninstalling (exit code " + ExitCodeText(run.ExitCode.value_or(0)) + ").";
}

}  // namespace quelmar
