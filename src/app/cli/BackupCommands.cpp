/*
 * Runs the backup commands by turning operands into engine calls, and engine outcomes into console
 * lines and exit codes. The commands on one program backup look the typed name up in the store's
 * index and pass on the name and folder listed there, not the typed text. Names, paths and
 * messages stay in the program's text until they are written, when they are converted to UTF-8.
 * The commands share no state. Operands[0] is read without a check, which relies on the command
 * table asking for exactly one operand.
 */
#include "app/cli/BackupCommands.h"

#include <optional>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "app/ProductInfo.h"
#include "app/cli/BackupListing.h"
#include "app/cli/CliCommands.h"
#include "app/cli/ConsoleOutput.h"
#include "base/AsciiText.h"
#include "engine/BackupRestore.h"
#include "engine/RegistryBackup.h"
#include "win/FileAttributes.h"

namespace quelmar {

namespace {

// Converts the whole message at once, so names go in unconverted; a name already in UTF-8 would be
// converted twice on a system with another code page.
void Fail(CliOutput& out, const std::string& message) {
    out.Err(std::string(kCliProgramName) + ": " + Utf8FromProgramText(message) + "\n");
}

// Each thing that could not be done, one line apiece on standard error; partly done when any.
ExitCode ReportFailures(CliOutput& out, const std::string& what, const std::vector<std::string>& failures) {
    for (const std::string& failure : failures) Fail(out, what + ": " + failure);
    return failures.empty() ? ExitCode::Done : ExitCode::PartlyDone;
}

// The backup listed under `name`: the exact name first, then the same name in other ASCII
// letter case when only one backup has it.
std::optional<BackupStore::IndexEntry> FindBackup(const BackupStore& store, const std::string& name) {
    const std::vector<BackupStore::IndexEntry> entries = store.ReadIndex();
    // An exact match ends the search at once, so other spellings of the name cannot make it
    // ambiguous.
    for (const auto& e : entries)
        if (e.Name == name) return e;
    std::optional<BackupStore::IndexEntry> found;
    for (const auto& e : entries) {
        if (!AsciiSameText(e.Name, name)) continue;
        // A second match gives nothing rather than a guess: with "Foo" and "FOO" listed, "foo"
        // finds none, while "FOO" was already returned by the exact pass.
        if (found) return std::nullopt;
        found = e;
    }
    return found;
}

// FindBackup, with the failure line and exit code a script reads when none is listed by that name.
std::optional<BackupStore::IndexEntry> ListedBackupOrFail(const BackupStore& store, const std::string& name,
                                                          CliOutput& out) {
    auto backup = FindBackup(store, name);
    if (!backup) Fail(out, "no backup is listed under \"" + name + "\" (see \"" + kCliProgramName + " backups\")");
    return backup;
}

}  // namespace

ExitCode BackupsCommand(const ParsedCommand& command, CliOutput& out) {
    std::vector<ListedBackup> backups;
    // An entry whose time cannot be read is still listed, with an absent date.
    for (const BackupStore::IndexEntry& e : ProgramBackupStore().ReadIndex())
        backups.push_back({Utf8FromProgramText(e.Name), BackupDateIso(e.Time), Utf8FromProgramText(e.Folder)});
    out.Out(command.Has("--json") ? BackupsJson(backups) : BackupsText(backups));
    return ExitCode::Done;
}

ExitCode RestoreCommand(const ParsedCommand& command, CliOutput& out) {
    const BackupStore store = ProgramBackupStore();
    const auto backup = ListedBackupOrFail(store, command.Operands[0], out);
    if (!backup) return ExitCode::NotFound;
    const RestoreOutcome outcome = RestoreBackup(store, backup->Name, backup->Folder);
    if (!outcome.Complete()) {
        // The summary comes before the single failures, and the return skips the success line.
        Fail(out, "the backup \"" + backup->Name + "\" was not restored whole; it is kept");
        return ReportFailures(out, backup->Name, outcome.Failures);
    }
    out.Out("Restored \"" + Utf8FromProgramText(backup->Name) + "\".\n");
    return ExitCode::Done;
}

ExitCode DeleteBackupCommand(const ParsedCommand& command, CliOutput& out) {
    const BackupStore store = ProgramBackupStore();
    const auto backup = ListedBackupOrFail(store, command.Operands[0], out);
    if (!backup) return ExitCode::NotFound;
    const DeleteOutcome outcome = DeleteBackup(store, backup->Name, backup->Folder);
    // Listed is tested first because it separates exit code 1 from 5: when set, the backup counts
    // as not deleted, with a general line if Problem is empty; when clear, a Problem means the
    // deletion was only partly done.
    if (outcome.Listed) {
        Fail(out, outcome.Problem.empty() ? "the backup \"" + backup->Name + "\" could not be deleted" : outcome.Problem);
        return ExitCode::Failed;
    }
    if (!outcome.Problem.empty()) {
        Fail(out, outcome.Problem);
        return ExitCode::PartlyDone;
    }
    out.Out("Deleted the backup \"" + Utf8FromProgramText(backup->Name) + "\".\n");
    return ExitCode::Done;
}

ExitCode BackupRegistryCommand(const ParsedCommand& command, CliOutput& out) {
    try {
        const RegistryBackupResult result = BackupWholeRegistry(command.Operands[0]);
        // The path goes out before the failures are looked at, so a script gets it even when the
        // exit code is PartlyDone.
        out.Out(Utf8FromProgramText(result.Archive) + "\n");
        return ReportFailures(out, "not saved", result.Failures);
    } catch (const RegistryBackupError& e) {
        Fail(out, e.File() + ": " + e.Reason());
        return ExitCode::Failed;
    }
}

ExitCode RestoreRegistryCommand(const ParsedCommand& command, CliOutput& out) {
    const std::string& archive = command.Operands[0];
    // Checked before the restore starts, so a missing archive ends with NotFound instead of the
    // Failed that a RegistryBackupError gives.
    if (!IsExistingFile(archive)) {
        Fail(out, archive + ": no such file");
        return ExitCode::NotFound;
    }
    try {
        const std::vector<std::string> failures = RestoreWholeRegistry(archive, RestoreWorkFolder());
        if (failures.empty()) out.Out("Restored the registry from " + Utf8FromProgramText(archive) + ".\n");
        return ReportFailures(out, "not restored", failures);
    } catch (const RegistryBackupError& e) {
        Fail(out, e.File() + ": " + e.Reason());
        return ExitCode::Failed;
    }
}

}  // namespace quelmar
