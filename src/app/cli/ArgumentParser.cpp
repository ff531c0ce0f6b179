// Portable: no Windows headers; built natively for tests and fuzzing.
#include "app/cli/ArgumentParser.h"

#include <algorithm>

namespace quelmar {

namespace {

bool IsHelpWord(std::string_view a) { return a == "--help" || a == "-h"; }

// Names must match exactly, without abbreviations. The pointer leads into the command's own option
// table; null means unknown.
const OptionDefinition* FindOption(const CommandDefinition& command, std::string_view name) {
    for (const OptionDefinition& o : command.Options)
        if (o.Name == name) return &o;
    return nullptr;
}

// Compares whole pieces between the bars: for "a|b|c" and "b", the piece "a" fails and is cut off
// with its bar, then "b" matches. An empty list matches nothing, so the caller must test for "no
// restriction" first.
bool IsChoice(std::string_view choices, std::string_view value) {
    while (!choices.empty()) {
        const size_t bar = choices.find('|');
        if (choices.substr(0, bar) == value) return true;
        if (bar == std::string_view::npos) break;
        choices.remove_prefix(bar + 1);
    }
    return false;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// With `parsed`, only the command's index is carried over, so that the caller can tell which
// command the mistake belongs to; operands and options read so far are dropped.
ParseOutcome BadUsage(std::string error, const ParsedCommand* parsed = nullptr) {
    ParseOutcome o;
    o.What = ParseOutcome::Kind::BadUsage;
    o.Error = std::move(error);
    if (parsed) {
        o.Parsed.Command = parsed->Command;
        o.CommandKnown = true;
    }
    return o;
}

// Expects a count already found out of range: what is not too few is taken as too many. With a
// maximum of 1 and 3 given, the text ends in "3 given, 1 expected".
std::string OperandCountError(const CommandDefinition& c, size_t given) {
    if (int(given) < c.MinOperands) return "missing " + std::string(c.Operands);
    return "too many operands: " + std::to_string(given) + " given, " + std::to_string(c.MaxOperands) + " expected";
}

// The words after the command's name.
ParseOutcome ParseCommand(const CommandDefinition& command, size_t index, std::span<const std::string> words) {
    ParsedCommand parsed;
    parsed.Command = index;

    // Help wins over every other mistake on the line: someone who asks how it works gets told.
    for (const std::string& w : words) {
        if (w == "--") break;
        // This scan does not know which words are option values, so a "-h" meant as the value of
        // the option before it also asks for help.
        if (IsHelpWord(w)) {
            ParseOutcome o;
            o.What = ParseOutcome::Kind::CommandHelp;
            o.Parsed = parsed;
            o.CommandKnown = true;
            return o;
        }
    }

    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // A lone "-" and an empty word count as operands. Operands and options may be mixed in any
        // order until "--".
        if (optionsEnded || w.size() < 2 || w[0] != '-') {
            parsed.Operands.push_back(w);
            continue;
        }
        if (w == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t equals = w.find('=');
        // Only the first "=" splits the word: "--dir=a=b" has the name "--dir" and the value
        // "a=b". Without one, `equals` is npos and substr returns the whole word.
        const std::string name = w.substr(0, equals);
        const OptionDefinition* option = FindOption(command, name);
        if (!option) return BadUsage("unknown option " + Quoted(name) + " for " + std::string(command.Name), &parsed);
        // The key is the name without its value, so "--dir=a --dir b" counts as given twice.
        if (parsed.Has(name)) return BadUsage("option " + name + " given twice", &parsed);
        std::string value;
        if (option->Value.empty()) {
            if (equals != std::string::npos) return BadUsage("option " + name + " takes no value", &parsed);
        } else if (equals != std::string::npos) {
            value = w.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is taken whatever it starts with, even a dash, and the increment keeps
            // it from being read again as an option or operand.
            value = words[++i];
        } else {
            return BadUsage("option " + name + " needs a value (" + std::string(option->Value) + ")", &parsed);
        }
        // Runs before the test for an empty value, so an option with choices names them in its
        // error even when the value is empty.
        if (!option->Choices.empty() && !IsChoice(option->Choices, value))
            return BadUsage(Quoted(value) + " is not a value of " + name + " (" + std::string(option->Choices) + ")",
                            &parsed);
        if (!option->Value.empty() && value.empty()) return BadUsage("option " + name + " has an empty value", &parsed);
        parsed.Options.emplace(name, std::move(value));
    }

    const size_t n = parsed.Operands.size();
    // kAnyNumber is -1 and needs its own test, otherwise every count would exceed the maximum. The
    // count is cast to int so that the comparisons are signed.
    if (int(n) < command.MinOperands || (command.MaxOperands != kAnyNumber && int(n) > command.MaxOperands))
        return BadUsage(OperandCountError(command, n), &parsed);

    ParseOutcome o;
    o.What = ParseOutcome::Kind::Run;
    o.Parsed = std::move(parsed);
    o.CommandKnown = true;
    return o;
}

std::string OptionLabel(const OptionDefinition& o) {
    std::string s(o.Name);
    if (!o.Value.empty()) s += " " + std::string(o.Value);
    return s;
}

// Longer text is returned whole, never cut.
std::string Padded(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

}  // namespace

// A switch that was given yields "" and not the fallback; Has tells whether it is there.
std::string ParsedCommand::Value(std::string_view option, std::string_view fallback) const {
    const auto it = Options.find(option);
    return it == Options.end() ? std::string(fallback) : it->second;
}

ParseOutcome ParseArguments(std::span<const CommandDefinition> commands, std::span<const std::string> arguments) {
    // Returns a pointer into the table itself, because the callers subtract commands.data() from
    // it to get the row's index.
    const auto find = [&](std::string_view name) -> const CommandDefinition* {
        const auto it = std::find_if(commands.begin(), commands.end(), [&](const CommandDefinition& c) { return c.Name == name; });
        return it == commands.end() ? nullptr : &*it;
    };
    if (arguments.empty()) return BadUsage("no command given");

    const std::string& first = arguments[0];
    if (IsHelpWord(first) || first == "/?" || first == "help") {
        // Only "help" looks at the words after it; "--help list" still gives the overview.
        if (arguments.size() == 1 || first != "help") {
            ParseOutcome o;
            o.What = ParseOutcome::Kind::Overview;
            return o;
        }
        const CommandDefinition* c = find(arguments[1]);
        // An unknown command is reported ahead of surplus words: "help nosuch x" complains about
        // "nosuch".
        if (!c || arguments.size() > 2) return BadUsage(c ? "help takes one command" : "unknown command " + Quoted(arguments[1]));
        ParseOutcome o;
        o.What = ParseOutcome::Kind::CommandHelp;
        o.Parsed.Command = size_t(c - commands.data());
        o.CommandKnown = true;
        return o;
    }
    if (first == "--version") {
        ParseOutcome o;
        // "--version" counts only when it stands alone.
        o.What = arguments.size() == 1 ? ParseOutcome::Kind::Version : ParseOutcome::Kind::BadUsage;
        if (arguments.size() > 1) o.Error = "--version takes nothing after it";
        return o;
    }
    const CommandDefinition* command = find(first);
    if (!command) return BadUsage("unknown command " + Quoted(first));
    // The command's own name is cut off, so ParseCommand sees just its options and operands.
    return ParseCommand(*command, size_t(command - commands.data()), arguments.subspan(1));
}

std::string CommandHelp(std::string_view program, const CommandDefinition& command) {
    std::string usage = "Usage: " + std::string(program) + " " + std::string(command.Name);
    if (!command.Operands.empty()) usage += " " + std::string(command.Operands);
    for (const OptionDefinition& o : command.Options) usage += " [" + OptionLabel(o) + "]";
    usage += "\n\n" + std::string(command.Description) + "\n";

    // The width starts from "--help" because that row is added to each command's help without
    // being in its table. If the longest label is "--dir DIR" with 9 characters, labels are padded
    // to 11 and the descriptions line up after the indent of 2.
    size_t width = std::string_view("--help").size();
    for (const OptionDefinition& o : command.Options) width = std::max(width, OptionLabel(o).size());
    usage += "\nOptions:\n";
    for (const OptionDefinition& o : command.Options) usage += "  " + Padded(OptionLabel(o), width + 2) + std::string(o.Help) + "\n";
    usage += "  " + Padded("--help", width + 2) + "Show this text\n";
    return usage;
}

std::string OverviewHelp(std::string_view program, std::span<const CommandDefinition> commands, std::string_view footer) {
    std::string text = "Usage: " + std::string(program) + " <command> [options]\n\nCommands:\n";
    // The column is as wide as the longest command name, plus two spaces before the summary.
    size_t width = 0;
    for (const CommandDefinition& c : commands) width = std::max(width, c.Name.size());
    for (const CommandDefinition& c : commands) text += "  " + Padded(std::string(c.Name), width + 2) + std::string(c.Summary) + "\n";
    text += "\n" + std::string(footer);
    return text;
}

}  // namespace quelmar
