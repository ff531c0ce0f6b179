/*
 * Checks a command line parser that is driven by tables, and the help texts made from the same
 * tables. A small set of three commands stands in for a real program; Parse runs an argument list
 * against it and yields an outcome whose kind says whether to run a command, show help or the
 * version, or report bad usage. Commands are identified by their position in the table, so
 * reordering it changes the numbers expected throughout.
 */
#include <gtest/gtest.h>

#include "app/cli/ArgumentParser.h"

using namespace quelmar;
using Kind = ParseOutcome::Kind;

namespace {

// An empty second field makes the option a plain switch that refuses a value, as "--json=yes"
// shows below.
constexpr OptionDefinition kShowOptions[] = {
    {"--json", "", "As JSON"},
};
// The second field is the placeholder shown in help and errors; the fourth, where given, limits
// the values. So --mode takes only fast or slow, while --into takes any value that is not empty.
constexpr OptionDefinition kRemoveOptions[] = {
    {"--mode", "fast|slow", "How", "fast|slow"},
    {"--into", "DIR", "Where"},
    {"--yes", "", "Do not ask"},
};
// The two numbers are the least and most operands: none for show, exactly one for remove, one or
// more for sweep.
constexpr CommandDefinition kCommands[] = {
    {"show", "", 0, 0, "Show things", "Shows things.", kShowOptions},
    {"remove", "<name>", 1, 1, "Remove one", "Removes one.", kRemoveOptions},
    {"sweep", "<folder>...", 1, kAnyNumber, "Sweep folders", "Sweeps.", {}},
};

// args is gone once this returns, so the outcome must own its strings for the tests to read them.
ParseOutcome Parse(std::vector<std::string> args) { return ParseArguments(kCommands, args); }

}  // namespace

TEST(ParseArguments, RunsACommandWithItsOperandsAndOptions) {
    // An option that needs a value takes the next argument whatever it looks like, so "-odd" is a
    // value of --into. In the joined form the first "=" splits, leaving "C:\a=b" whole. A single
    // "-" is an operand, and options may stand before or after operands.
    const struct {
        std::vector<std::string> args;
        size_t command;
        std::vector<std::string> operands;
        std::map<std::string, std::string, std::less<>> options;
    } cases[] = {
        {{"show"}, 0, {}, {}},
        {{"show", "--json"}, 0, {}, {{"--json", ""}}},
        {{"remove", "Acme"}, 1, {"Acme"}, {}},
        {{"remove", "--mode", "slow", "Acme", "--yes"}, 1, {"Acme"}, {{"--mode", "slow"}, {"--yes", ""}}},
        {{"remove", "--mode=fast", "Acme"}, 1, {"Acme"}, {{"--mode", "fast"}}},
        {{"remove", "--into", "C:\\a=b", "x"}, 1, {"x"}, {{"--into", "C:\\a=b"}}},
        {{"remove", "--into=C:\\a=b", "x"}, 1, {"x"}, {{"--into", "C:\\a=b"}}},
        {{"remove", "--into", "-odd", "x"}, 1, {"x"}, {{"--into", "-odd"}}},
        // "--" ends the options: a name that starts with a dash, or a name "--help".
        {{"remove", "--yes", "--", "--yes"}, 1, {"--yes"}, {{"--yes", ""}}},
        {{"remove", "--", "--help"}, 1, {"--help"}, {}},
        {{"remove", "-"}, 1, {"-"}, {}},
        {{"remove", "\xCE\xA9 Program"}, 1, {"\xCE\xA9 Program"}, {}},
        {{"sweep", "a", "b", "c"}, 2, {"a", "b", "c"}, {}},
    };
    for (const auto& c : cases) {
        const ParseOutcome o = Parse(c.args);
        ASSERT_EQ(o.What, Kind::Run) << c.args[0] << " " << o.Error;
        EXPECT_EQ(o.Parsed.Command, c.command);
        EXPECT_EQ(o.Parsed.Operands, c.operands);
        EXPECT_EQ(o.Parsed.Options, c.options);
    }
    const ParseOutcome o = Parse({"remove", "--mode", "slow", "x"});
    EXPECT_EQ(o.Parsed.Value("--mode"), "slow");
    // The fallback is returned only for an option that was not given.
    EXPECT_EQ(o.Parsed.Value("--into", "fallback"), "fallback");
    EXPECT_TRUE(o.Parsed.Has("--mode"));
    EXPECT_FALSE(o.Parsed.Has("--yes"));
}

TEST(ParseArguments, BadUsageSaysWhatIsWrong) {
    // "--mode=" fails the list of values and "--into=" the check for emptiness, hence the
    // different messages. commandKnown is false when the first argument is not a command of the
    // table, even for "help show remove", which names two real ones.
    const struct { std::vector<std::string> args; bool commandKnown; const char* error; } cases[] = {
        {{}, false, "no command given"},
        {{"shw"}, false, "unknown command \"shw\""},
        {{"--json"}, false, "unknown command \"--json\""},
        {{"show", "--jsn"}, true, "unknown option \"--jsn\" for show"},
        {{"show", "--json=yes"}, true, "option --json takes no value"},
        {{"show", "--json", "--json"}, true, "option --json given twice"},
        {{"show", "extra"}, true, "too many operands: 1 given, 0 expected"},
        {{"show", "-x"}, true, "unknown option \"-x\" for show"},
        {{"remove"}, true, "missing <name>"},
        {{"remove", "a", "b"}, true, "too many operands: 2 given, 1 expected"},
        {{"remove", "a", "--mode"}, true, "option --mode needs a value (fast|slow)"},
        {{"remove", "a", "--mode", "medium"}, true, "\"medium\" is not a value of --mode (fast|slow)"},
        {{"remove", "a", "--mode="}, true, "\"\" is not a value of --mode (fast|slow)"},
        {{"remove", "a", "--into="}, true, "option --into has an empty value"},
        {{"remove", "--bogus-\xCE\xA9", "a"}, true, "unknown option \"--bogus-\xCE\xA9\" for remove"},
        {{"sweep"}, true, "missing <folder>..."},
        {{"help", "nothing"}, false, "unknown command \"nothing\""},
        {{"help", "show", "remove"}, false, "help takes one command"},
        {{"--version", "x"}, false, "--version takes nothing after it"},
    };
    for (const auto& c : cases) {
        const ParseOutcome o = Parse(c.args);
        // The message uses the error text because the first row has no arguments, so args[0] would
        // not exist.
        EXPECT_EQ(o.What, Kind::BadUsage) << c.error;
        EXPECT_EQ(o.Error, c.error);
        EXPECT_EQ(o.CommandKnown, c.commandKnown) << c.error;
    }
    // The command index is set even on bad usage, so a caller can tell which command the mistake
    // belongs to.
    EXPECT_EQ(Parse({"remove", "a", "--mode", "medium"}).Parsed.Command, 1u);
}

TEST(ParseArguments, HelpAndVersion) {
    // The command column counts only in the CommandHelp rows; elsewhere 0 is a filler that is not
    // compared.
    const struct { std::vector<std::string> args; Kind what; size_t command; } cases[] = {
        {{"--help"}, Kind::Overview, 0},
        {{"-h"}, Kind::Overview, 0},
        {{"/?"}, Kind::Overview, 0},
        {{"help"}, Kind::Overview, 0},
        {{"help", "remove"}, Kind::CommandHelp, 1},
        {{"remove", "--help"}, Kind::CommandHelp, 1},
        {{"sweep", "-h"}, Kind::CommandHelp, 2},
        // Help wins over the mistakes around it.
        {{"remove", "--bogus", "--help"}, Kind::CommandHelp, 1},
        {{"show", "a", "b", "--help"}, Kind::CommandHelp, 0},
        {{"--version"}, Kind::Version, 0},
    };
    for (const auto& c : cases) {
        const ParseOutcome o = Parse(c.args);
        EXPECT_EQ(o.What, c.what) << c.args[0];
        if (c.what == Kind::CommandHelp) EXPECT_EQ(o.Parsed.Command, c.command) << c.args[0];
    }
}

TEST(CommandHelp, UsageLineOptionsAndHelp) {
    // The longest entry, "--mode fast|slow", has 16 characters and sets the column: "--into DIR"
    // has 10 and gets 8 spaces, 6 to fill up and 2 as the gap. The --help line is added without
    // being in the table, and the usage line leaves it out.
    EXPECT_EQ(CommandHelp("tool", kCommands[1]),
              "Usage: tool remove <name> [--mode fast|slow] [--into DIR] [--yes]\n"
              "\n"
              "Removes one.\n"
              "\n"
              "Options:\n"
              "  --mode fast|slow  How\n"
              "  --into DIR        Where\n"
              "  --yes             Do not ask\n"
              "  --help            Show this text\n");
    // The closing text is passed in by the caller and follows a blank line.
    EXPECT_EQ(OverviewHelp("tool", kCommands, "End.\n"),
              "Usage: tool <command> [options]\n"
              "\n"
              "Commands:\n"
              "  show    Show things\n"
              "  remove  Remove one\n"
              "  sweep   Sweep folders\n"
              "\n"
              "End.\n");
}
