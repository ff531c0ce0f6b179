// ArgumentParser.h — the console program's arguments read against a table of commands: each
// command with its operands and options, and the help texts made from the same table.
//   quelmar-cli <command> [options] [operands]      options as --name, --name VALUE or --name=VALUE
// "--" ends the options (a program whose name starts with a dash); --help or -h anywhere before
// it asks for the command's help instead of running it.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

struct OptionDefinition {
    std::string_view Name;        // "--json"
    std::string_view Value;       // what the value is, for the usage line ("DIR"); empty for a switch
    std::string_view Help;        // one line
    std::string_view Choices{};   // "a|b|c": the only values accepted; empty: any value
};

struct CommandDefinition {
    std::string_view Name;        // "list"
    std::string_view Operands;    // as shown in the usage line: "<name|subkey>", "<folder>..."
    int MinOperands = 0;
    int MaxOperands = 0;          // kAnyNumber: no upper limit
    std::string_view Summary;     // one line, for the list of commands
    std::string_view Description; // the paragraph of the command's help
    std::span<const OptionDefinition> Options;
};

inline constexpr int kAnyNumber = -1;

// A command line that passed every test of its command's row.
struct ParsedCommand {
    size_t Command = 0;                       // index of the row in the table
    std::vector<std::string> Operands;
    std::map<std::string, std::string, std::less<>> Options;   // name -> value ("" for a switch)

    bool Has(std::string_view option) const { return Options.find(option) != Options.end(); }
    // The option's value, or `fallback` when it was not given.
    std::string Value(std::string_view option, std::string_view fallback = {}) const;
};

struct ParseOutcome {
    enum class Kind {
        Run,          // run `Parsed`
        Overview,     // no command but --help, -h, /? or "help": the list of commands
        CommandHelp,  // a command's --help, or "help <command>": Parsed.Command says which
        Version,      // --version
        BadUsage,     // `Error` says what is wrong; Parsed.Command is set when the command was known
    };
    Kind What = Kind::BadUsage;
    ParsedCommand Parsed;
    bool CommandKnown = false;
    std::string Error;
};

// `arguments` are those after the program's own name.
ParseOutcome ParseArguments(std::span<const CommandDefinition> commands, std::span<const std::string> arguments);

// "Usage: <program> list [--json] [--all]" and the rest of a command's help, ending in a line break.
std::string CommandHelp(std::string_view program, const CommandDefinition& command);
// The usage line, the commands with their summaries, and `footer`.
std::string OverviewHelp(std::string_view program, std::span<const CommandDefinition> commands, std::string_view footer);

}  // namespace quelmar
