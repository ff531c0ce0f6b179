/*
 * Holds the table of commands and the run that it drives. The parser gets a copy of the table's
 * definitions in the same order, so the command index it returns fits both the copy and the table.
 * Help, version and bad usage are answered without running a command; otherwise the row's function
 * runs, and an exception that leaves it becomes a failure line and the exit code Failed. Last of
 * all, a success is turned into a failure when the results did not reach standard output.
 */
#include "app/cli/CliCommands.h"

#include <exception>

#include "app/ProductInfo.h"
#include "app/cli/BackupCommands.h"
#include "app/cli/ConsoleOutput.h"
#include "app/cli/ListCommand.h"
#include "app/cli/UninstallCommands.h"

namespace quelmar {

namespace {

constexpr OptionDefinition kListOptions[] = {
    {"--json", "", "Print one JSON document (UTF-8) instead of text"},
    {"--all", "", "Also list the system components and updates that the window hides"},
};

// An empty second column marks a switch, a filled one names the value that follows. The fourth
// column is given only for --mode, whose value is one of a few fixed words; DIR is free text and
// leaves it out.
constexpr OptionDefinition kUninstallOptions[] = {
    {"--mode", "complete|thorough|standard", "How widely to search and what to remove (default: complete)",
     "complete|thorough|standard"},
    {"--no-restore-point", "", "Do not create a System Restore point first"},
    {"--registry-backup", "DIR", "Also back up the whole registry into a ZIP archive in DIR"},
    {"--dry-run", "", "Print what would be backed up and removed, and change nothing"},
    {"--yes", "", "Do not ask before uninstalling"},
    {"--quiet", "", "Run the program's uninstaller without its windows when its installer allows it"},
    {"--remove-leftovers-anyway", "",
     "Remove the leftovers even when the program's own uninstaller did not complete or is missing"},
    {"--json", "",
     "Print the report as one JSON document (UTF-8; an array of reports for several programs); the list goes to "
     "standard error"},
};

// Differs from the table above where the command does: "standard" is not among the modes, and
// --json promises a single report because the command takes exactly one folder.
constexpr OptionDefinition kFolderUninstallOptions[] = {
    {"--mode", "complete|thorough", "How widely to search (default: complete)", "complete|thorough"},
    {"--no-restore-point", "", "Do not create a System Restore point first"},
    {"--registry-backup", "DIR", "Also back up the whole registry into a ZIP archive in DIR"},
    {"--dry-run", "", "Print what would be backed up and removed, and change nothing"},
    {"--yes", "", "Do not ask before uninstalling"},
    {"--quiet", "", "Run the program's uninstaller without its windows when its installer allows it"},
    {"--remove-leftovers-anyway", "", "Remove the leftovers even when the folder's uninstaller did not complete"},
    {"--json", "", "Print the report as one JSON document (UTF-8); the list goes to standard error"},
};

// Here --yes does more than skip the question: it also narrows the removal to the certain
// leftovers, which is why both the --remove and the --yes rows say so.
constexpr OptionDefinition kLeftoversOptions[] = {
    {"--min-age", "DAYS", "How long a folder or key must have been left untouched to count (default: 30)"},
    {"--remove", "", "Back up and remove them, after asking (with --yes: the certain ones only)"},
    {"--yes", "", "With --remove: do not ask; only the certain leftovers are removed"},
    {"--json", "", "Print one JSON document (UTF-8) instead of text"},
};

// BackupsCommand asks for this option by the same text, "--json", so the two spellings must change
// together.
constexpr OptionDefinition kBackupsOptions[] = {
    {"--json", "", "Print one JSON document (UTF-8) instead of text"},
};

// A row gives the name, the operands as shown in help, their smallest and largest number, the
// short and long help, the options and the function to run. The numbers are a contract with the
// functions: RestoreCommand and others read Operands[0] unchecked and need the minimum of 1. A new
// command needs only its row here, as RunArguments finds it by index.
const CliCommand kCommands[] = {
    {{"list", "", 0, 0, "List the installed programs",
      "Lists every installed program with its name, publisher, version, install date, source,\n"
      "subkey name, uninstall command, and whether it is correctly installed (its uninstaller\n"
      "still exists). The source is machine (the machine's Uninstall key, 64-bit view), machine32\n"
      "(its 32-bit view) or user (the current user's Uninstall key).",
      kListOptions},
     ListCommand},
    {{"uninstall", "<name|subkey>...", 1, kAnyNumber, "Uninstall listed programs",
      "Uninstalls the program of that display name or Uninstall subkey name, as the window does:\n"
      "restore point, search for its leftovers, backup, its own uninstaller, removal. Without\n"
      "--yes it asks on the console first. A name that fits several programs lists them and fails.\n"
      "When the program's uninstaller is cancelled, fails or cannot start, nothing is removed and\n"
      "it exits 1, unless --remove-leftovers-anyway is given.\n"
      "Several names uninstall the programs together: one question, one restore point, one search,\n"
      "then each program's own uninstaller in turn, each with its own backup and report; a program\n"
      "whose uninstaller does not complete keeps its files. Exits 5 when any program was not\n"
      "uninstalled, 4 when Ctrl+C stopped it after the uninstaller that was running.",
      kUninstallOptions},
     UninstallCommand},
    {{"folder-uninstall", "<folder>", 1, 1, "Remove whatever is installed in a folder",
      "Removes the programs installed in the folder, with the same protections, backup and\n"
      "search for leftovers as the uninstall of a listed program.",
      kFolderUninstallOptions},
     FolderUninstallCommand},
    {{"leftovers", "", 0, 0, "Find the leftovers of programs already gone",
      "Lists what programs removed before left behind, grouped by the program each suggests:\n"
      "shortcuts, file types, App Paths, Run, SharedDLLs and MUICache values and Uninstall entries\n"
      "naming only files that are gone (certain), and folders and keys where programs keep their\n"
      "data that no installed program, process, service, task or shortcut uses and that were left\n"
      "untouched (likely). Never the user's documents or game saves, Windows' places, or anything\n"
      "of an installed program or its maker's folder. --remove backs them up as \"Leftovers of\n"
      "<date>\" and removes them, as the window's Leftovers page does.",
      kLeftoversOptions},
     LeftoversCommand},
    {{"backups", "", 0, 0, "List the backups of uninstalled programs",
      "Lists the backups that the uninstalls made, with the date of each.", kBackupsOptions},
     BackupsCommand},
    {{"restore", "<backup name>", 1, 1, "Put a backup back in place",
      "Puts the files, folders and registry entries of the backup back where they were, and\n"
      "removes the backup from the list.",
      {}},
     RestoreCommand},
    {{"delete-backup", "<backup name>", 1, 1, "Delete a backup",
      "Deletes the backup from the disk and from the list. It cannot be restored afterwards.", {}},
     DeleteBackupCommand},
    {{"backup-registry", "<dir>", 1, 1, "Back up the whole registry into a ZIP archive",
      "Exports every root key of the registry into a ZIP archive in the folder, which is made\n"
      "when it does not exist.",
      {}},
     BackupRegistryCommand},
    {{"restore-registry", "<zip>", 1, 1, "Write a registry backup back",
      "Imports the root keys kept in a ZIP archive made by backup-registry.", {}},
     RestoreRegistryCommand},
};

// The numbers are written out by hand while RunCli returns the ExitCode values themselves, so a
// change to that enumeration must be repeated here.
constexpr const char* kOverviewFooter =
    "Run \"quelmar-cli <command> --help\" for a command's options.\n"
    "\n"
    "Exit codes: 0 done, 1 failed, 2 bad usage, 3 not found, 4 cancelled or declined,\n"
    "5 partly done (something could not be backed up, removed or restored).\n";

// Expects the program's text, which it converts as a whole; text that is already UTF-8 has to go
// to Err directly, as RunCli does.
void Failure(CliOutput& out, const std::string& message) {
    out.Err(std::string(kCliProgramName) + ": " + Utf8FromProgramText(message) + "\n");
}

ExitCode RunArguments(const std::vector<std::string>& arguments, CliOutput& out) {
    std::vector<CommandDefinition> definitions;
    // One definition per row with none skipped keeps definitions[i] and kCommands[i] the same
    // command; filtering here would make the parsed index run the wrong one.
    for (const CliCommand& c : kCommands) definitions.push_back(c.Definition);
    const ParseOutcome parsed = ParseArguments(definitions, arguments);
    switch (parsed.What) {
        case ParseOutcome::Kind::Overview:
            out.Out(OverviewHelp(kCliProgramName, definitions, kOverviewFooter));
            return ExitCode::Done;
        case ParseOutcome::Kind::CommandHelp:
            out.Out(CommandHelp(kCliProgramName, definitions[parsed.Parsed.Command]));
            return ExitCode::Done;
        case ParseOutcome::Kind::Version:
            out.Out(std::string(kCliProgramName) + " " + kVersionText + "\n");
            return ExitCode::Done;
        case ParseOutcome::Kind::BadUsage: {
            // The index is used only when CommandKnown says that it names a command. A bad option
            // after "restore" thus points to "quelmar-cli restore --help", and an unknown command
            // to "quelmar-cli --help".
            const std::string command =
                parsed.CommandKnown ? " " + std::string(definitions[parsed.Parsed.Command].Name) : "";
            Failure(out, parsed.Error + " (see \"" + kCliProgramName + command + " --help\")");
            return ExitCode::BadUsage;
        }
        case ParseOutcome::Kind::Run:
            break;
    }
    // Both handlers fall through to the Failed below; the second one catches what is not a
    // std::exception and so has no message to print.
    try {
        return kCommands[parsed.Parsed.Command].Run(parsed.Parsed, out);
    } catch (const std::exception& e) {
        Failure(out, e.what());
    } catch (...) {
        Failure(out, "the command failed");
    }
    return ExitCode::Failed;
}

}  // namespace

// The span views the static table and copies nothing, so it stays valid while the program runs.
std::span<const CliCommand> CliCommands() { return kCommands; }

int RunCli(const std::vector<std::string>& arguments, CliOutput& out) {
    // The arguments must be run before OutFailure is asked, since a write error is known only once
    // the output has been written.
    const ExitCode code = RunArguments(arguments, out);
    // Output that did not arrive (a full disk behind "> list.json") is no success.
    const std::string lost = out.OutFailure();
    // Only Done is replaced: a full disk turns 0 into 1, while PartlyDone stays 5 because it
    // already tells the script that something went wrong. Help and version texts are covered too.
    if (code == ExitCode::Done && !lost.empty()) {
        out.Err(std::string(kCliProgramName) + ": " + lost + "\n");
        return int(ExitCode::Failed);
    }
    return int(code);
}

}  // namespace quelmar
