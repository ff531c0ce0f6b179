/*
 * Turns the rows read from the program entries into ListedProgram values with UTF-8 text and
 * absent fields left unset, sorts them, and prints them as JSON or text. ListedProgramOf goes
 * through the same list, hidden rows included, to find the entry behind one record, so an
 * uninstall's report carries the same fields as the list.
 */
#include "app/cli/ListCommand.h"

#include <optional>

#include "app/cli/ConsoleOutput.h"
#include "base/AsciiText.h"
#include "inventory/EntryInstaller.h"
#include "inventory/ProgramEntries.h"
#include "inventory/UninstallKey.h"

namespace quelmar {

namespace {

// The records give "N/A" or "" for a value the entry does not have; a script gets null instead.
std::optional<std::string> Present(const std::string& value, const char* absent) {
    // The marker is compared exactly and before the conversion, so "N/A" gives nothing while "n/a"
    // is kept as a value.
    if (value == absent) return std::nullopt;
    return Utf8FromProgramText(value);
}

}  // namespace

std::vector<ListedProgram> ListedPrograms(bool all) {
    std::vector<ListedProgram> programs;
    for (const ProgramRow& row : ReadProgramEntries().Rows) {
        if (row.Hidden && !all) continue;
        ListedProgram p;
        p.Name = Utf8FromProgramText(row.Caption);
        p.Publisher = Present(row.Record.Publisher, "N/A");
        p.Version = Present(row.Record.DisplayVersion, "N/A");
        p.InstallDate = Present(row.InstallDateRaw, "");
        p.InstallDateShown = Present(row.Record.InstallDate, "N/A");
        p.Source = SourceOf(row.Record).Name;
        p.SubKey = Utf8FromProgramText(row.SubKeyName);
        p.UninstallCommand = Present(row.UninstallCommand, "");
        p.CorrectlyInstalled = !row.Record.Broken;
        p.Installer = InstallerKindId(InstallerOf(row.Record));
        programs.push_back(std::move(p));
    }
    SortForListing(programs);
    return programs;
}

std::optional<ListedProgram> ListedProgramOf(const ProgramRecord& program) {
    const std::string source = SourceOf(program).Name, subKey = Utf8FromProgramText(program.SubKeyName);
    // Source and subkey are compared together, because a subkey name alone need not be unique
    // across sources. The whole list is read afresh on each call, so this must run while the entry
    // still exists.
    for (ListedProgram& p : ListedPrograms(true))
        if (p.Source == source && AsciiSameText(p.SubKey, subKey)) return std::move(p);
    return std::nullopt;
}

ExitCode ListCommand(const ParsedCommand& command, CliOutput& out) {
    const std::vector<ListedProgram> programs = ListedPrograms(command.Has("--all"));
    out.Out(command.Has("--json") ? ProgramsJson(programs) : ProgramsText(programs));
    return ExitCode::Done;
}

}  // namespace quelmar
