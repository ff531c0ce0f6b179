// Version texts, the lines of the version files, and what the two update checks conclude.
#include <gtest/gtest.h>

#include "app/UpdateRules.h"
#include "base/TextLines.h"
#include "base/VersionText.h"
#include "base/WebAddress.h"

using namespace quelmar;

// The result must be exactly -1, 0 or 1, not just a value of the right sign. The first differing
// part decides: 2.10 is above 2.9 because 10 > 9.
TEST(CompareVersionTexts, ComparesPartByPartAsNumbersOrText) {
    const struct { const char* a; const char* b; int order; } cases[] = {
        {"100", "99", 1},            // numbers, not texts: "100" sorts before "99" as text
        {"2.10", "2.9", 1},
        {"3.0.1", "3.0.1", 0},
        {"1.2", "1.2.0", 0},         // a missing part counts as 0
        {"1.2", "1.2.1", -1},
        {"1.02", "1.2", 0},          // leading zeros do not count
        {"200", "100", 1},
        {" 3.0 ", "3.0", 0},         // blanks round the text
        {"99999999999999999999999", "99999999999999999999998", 1},   // longer than any integer type
        {"2.0-beta", "2.0-alpha", 1},  // parts that are not all digits compare as text
        {"2.1", "2.0-rc", 1},
        {"", "1", -1},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareVersionTexts(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // Swapped arguments must give the negated order, so a comparison that pads missing parts
        // on one side only fails here: 1.2.1 against 1.2 has to be 1.
        EXPECT_EQ(CompareVersionTexts(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

// Apart from outer blanks, an accepted text starts with a digit; letters, "-", "+" and "_" may
// come later. A leading letter or a blank inside refuses it.
TEST(IsVersionText, OnlyVersionsNotPages) {
    const struct { const char* text; bool version; } cases[] = {
        {"3.0.1", true}, {"100", true}, {" 2.10-beta ", true}, {"1.0+build_7", true},
        {"", false}, {"v3.0", false}, {"<html>", false}, {"3.0 beta", false}, {"<!DOCTYPE html>", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsVersionText(c.text), c.version) << c.text;
}

// CR LF together is one break, while a lone CR or LF is a break of its own, so "a\r\r\nb" has two
// breaks. A final break closes the last line without opening another: "\r\n" gives one empty line,
// "" gives none.
TEST(SplitLines, AnyLineBreakAndNoEmptyLastLine) {
    using Lines = std::vector<std::string>;
    // The byte order mark is a separate literal because its last hex escape would otherwise take
    // in the 3 of "3.0" as another digit.
    const struct { const char* text; Lines lines; } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"\xEF\xBB\xBF" "3.0\r\n", {"3.0"}},
        {"a\r\r\nb", {"a", "", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

// The host comes back in lower case, without login, port or final dot, so it can be compared
// directly. An IPv6 host keeps its brackets.
TEST(WebAddressHost, HostOfWebAddressesOnly) {
    const struct { const char* text; const char* host; } cases[] = {
        {"https://Update.Example.com/quelmar/", "update.example.com"},
        {"http://user:pw@host.example:8080/x", "host.example"},
        {"http://127.0.0.1:4711/", "127.0.0.1"},
        {"http://example.com.", "example.com"},
        {"http://[::1]:80/", "[::1]"},
        {"http://host?x=y", "host"},
        {"file:///C:/x", ""},
        {"mailto:a@b.c", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WebAddressHost(c.text), c.host) << c.text;
}

// The reserved name counts only as the last label of the host, whatever its case or final dot:
// invalid.example.org passes, x.INVALID. does not.
TEST(UpdateServer, ReservedDomainIsNeverAsked) {
    const struct { const char* base; bool usable; } cases[] = {
        {kDefaultUpdateServerBase, false},
        {"https://update.quelmar.invalid", false},
        {"http://x.INVALID./", false},
        {"http://invalid/", false},
        {"http://127.0.0.1:8080/", true},
        {"https://updates.example.org/quelmar/", true},
        {"https://invalid.example.org/", true},
        {"ftp://example.org/", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsUsableUpdateServer(c.base), c.usable) << c.base;
    EXPECT_FALSE(IsUsableUpdateServer(kDefaultProductHomePage));
    // Exactly one slash joins the two parts, whether or not the base ends in one.
    EXPECT_EQ(UpdateFileAddress("http://h/q", "update.dat"), "http://h/q/update.dat");
    EXPECT_EQ(UpdateFileAddress("http://h/q/", "update/version.dat"), "http://h/q/update/version.dat");
}

// The first server line is the version, the second the installer address, and both must be valid
// for an offer. A missing or empty local version counts as 100, so 200 is offered and 99 is not.
TEST(FindUpdateOffer, NewerVersionWithAnInstallerAddress) {
    const std::optional<std::string> missing;
    const struct { const char* server; std::optional<std::string> local; const char* offered; } cases[] = {
        {"3.1\r\nhttp://h/Installer.exe", "3.0", "3.1"},
        {"3.0\r\nhttp://h/Installer.exe", "3.0\r\n", nullptr},          // equal
        {"2.9\nhttp://h/Installer.exe", "3.0", nullptr},                // older
        {"99\nhttp://h/Installer.exe", "100", nullptr},                 // 99 is older than 100
        {"101\rhttp://h/Installer.exe\r", "100", "101"},
        {"200\nhttp://h/Installer.exe", missing, "200"},                // no version.dat: "100"
        {"99\nhttp://h/Installer.exe", missing, nullptr},
        {"200\nhttp://h/Installer.exe", "", "200"},                     // an empty version.dat: "100"
        {"3.1", "3.0", nullptr},                                        // no second line
        {"3.1\n", "3.0", nullptr},
        {"3.1\nC:\\Windows\\evil.exe", "3.0", nullptr},                 // not a web address
        {"3.1\nfile:///C:/evil.exe", "3.0", nullptr},
        {"<html><body>Sign in to the network</body>\n</html>", "3.0", nullptr},
    };
    for (const auto& c : cases) {
        const auto offer = FindUpdateOffer(c.server, c.local);
        // Once this holds, an offer implies that c.offered is not null, so the version comparison
        // below has a text to compare with. A mismatch ends the whole test, not just this case.
        ASSERT_EQ(offer.has_value(), c.offered != nullptr) << c.server;
        if (offer) {
            EXPECT_EQ(offer->Version, c.offered);
            EXPECT_EQ(offer->InstallerAddress, "http://h/Installer.exe");
        }
    }
}

// Unlike FindUpdateOffer, this check does not fall back to 100: with a missing or empty local
// version no notice is due, even for 3.1.
TEST(IsNewVersionNoticeDue, OnlyAgainstAKnownLocalVersion) {
    const std::optional<std::string> missing;
    const struct { const char* server; std::optional<std::string> local; bool due; } cases[] = {
        {"3.1", "3.0", true},
        {"3.0\r\n", "3.0", false},
        {"99", "100", false},
        {"2.10", "2.9\r\n", true},
        {"3.1", missing, false},
        {"3.1", "", false},
        {"", "3.0", false},
        {"<html>", "3.0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNewVersionNoticeDue(c.server, c.local), c.due) << c.server;
}
