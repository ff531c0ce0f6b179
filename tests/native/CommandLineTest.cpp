/*
 * Checks how a command line is split into arguments, how its tail is taken unsplit, and which
 * addresses may be opened.
 */
#include <gtest/gtest.h>

#include "base/CommandLine.h"

using quelmar::ParamStr;

// Index 0 is the program, and an index past the end gives empty text. Quotes group blanks and are
// dropped, even in mid-argument. A backslash does not escape the quote after it, so a quoted
// folder may end in one.
TEST(ParamStr, SplitsLikeTheProgramReadsIt) {
    const struct { const char* line; int index; const char* arg; } cases[] = {
        {"Quelmar.exe C:\\Apps", 1, "C:\\Apps"},
        {"\"C:\\Program Files\\Q\\Quelmar.exe\" \"C:\\My Apps\\\"", 1, "C:\\My Apps\\"},
        {"\"C:\\Program Files\\Q\\Quelmar.exe\" \"C:\\My Apps\\\"", 0, "C:\\Program Files\\Q\\Quelmar.exe"},
        {"Quelmar.exe   ", 1, ""},
        {"Quelmar.exe \"   \"", 1, "   "},
        {"Quelmar.exe a b", 2, "b"},
        {"Quelmar.exe C:\\a\" b\"c", 1, "C:\\a bc"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParamStr(c.line, c.index), c.arg) << c.line;
}

// Here the quotes stay, because the tail is returned unparsed; just the blanks before it are
// dropped.
TEST(ArgumentsAfterProgram, KeepsTheArgumentsAsWritten) {
    EXPECT_EQ(quelmar::ArgumentsAfterProgram("\"C:\\Program Files\\Q\\Quelmar.exe\"  \"C:\\My Apps\\\" x"),
              "\"C:\\My Apps\\\" x");
    EXPECT_EQ(quelmar::ArgumentsAfterProgram("Quelmar.exe"), "");
    EXPECT_EQ(quelmar::ArgumentsAfterProgram("  Quelmar.exe C:\\A"), "C:\\A");
}

#include "base/WebAddress.h"

// The scheme is matched without regard to case and needs something after it. A line break inside
// refuses the whole text.
TEST(IsOpenableWebAddress, OnlyWebAndMailAddresses) {
    const struct { const char* text; bool open; } cases[] = {
        {"https://www.example.com/support", true},
        {"HTTP://example.com", true},
        {"  http://example.com  ", true},
        {"mailto:help@example.com", true},
        {"http://", false},
        {"C:\\Windows\\System32\\cmd.exe", false},
        {"cmd.exe /c del *", false},
        {"file:///C:/x.exe", false},
        {"javascript:alert(1)", false},
        {"http://a\nb", false},
        {"N/A", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(quelmar::IsOpenableWebAddress(c.text), c.open) << c.text;
}
