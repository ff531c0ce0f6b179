/*
 * Checks the JSON output: how a string is quoted, how nested values are laid out, and that wrong
 * call orders are refused. JsonWriter's calls return the writer and can be chained; Text is read
 * once the outermost value is closed. A misuse throws std::logic_error at the call that would
 * break the document.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/JsonWriter.h"

using quelmar::JsonQuoted;
using quelmar::JsonWriter;

TEST(JsonQuoted, EscapesWhatJsonRequiresAndKeepsUtf8) {
    // text is a std::string so that a zero byte can stand inside it. Some literals are split, as
    // in "a\xFF" "b", because a hex escape would otherwise take the following 'b' as another
    // digit. A sequence that starts well but is cut, E6 97, becomes one U+FFFD. In C0 AF or ED A0
    // 80 no two bytes can begin a character, so each byte is replaced singly.
    const struct { std::string text; const char* quoted; } cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\Program Files\\Acme", "\"C:\\\\Program Files\\\\Acme\""},
        {"a\nb\rc\td\be\ff", "\"a\\nb\\rc\\td\\be\\ff\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"/", "\"/\""},
        // Valid UTF-8 passes through: two-, three- and four-byte sequences.
        {"Caf\xC3\xA9 \xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", "\"Caf\xC3\xA9 \xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\""},
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\"\xEF\xBF\xBF\xF4\x8F\xBF\xBF\""},   // U+FFFF, U+10FFFF
        // Line and paragraph separators: valid JSON, but not valid JavaScript.
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9", "\"a\\u2028b\\u2029\""},
        // Not UTF-8: each bad sequence becomes one U+FFFD and the rest is kept.
        {"a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},
        {"\xE9t\xE9", "\"\xEF\xBF\xBDt\xEF\xBF\xBD\""},                         // Latin-1 text
        {"\xC3", "\"\xEF\xBF\xBD\""},                                            // cut at the end
        {"\xE6\x97", "\"\xEF\xBF\xBD\""},                                        // cut, two bytes: one U+FFFD
        {"\xE6\x97x", "\"\xEF\xBF\xBDx\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                            // overlong "/"
        {"\xE0\x80\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},            // overlong, three bytes
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},            // UTF-16 surrogate
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // above U+10FFFF
        {"\x80", "\"\xEF\xBF\xBD\""},                                            // lone continuation
    };
    for (const auto& c : cases) EXPECT_EQ(JsonQuoted(c.text), c.quoted) << c.text;
}

TEST(JsonWriter, NestsObjectsAndArraysWithIndentation) {
    JsonWriter json;
    json.BeginObject();
    // The array belongs to the key just written, so no other call may come between them.
    json.Key("items").BeginArray();
    json.BeginObject().Key("name").String("a\"b").Key("n").Integer(-3).Key("ok").Bool(true).Key("x").Null().EndObject();
    // An object without members stays on one line as {}, and an empty array likewise as [].
    json.BeginObject().EndObject();
    json.EndArray();
    json.Key("empty").BeginArray().EndArray();
    // A missing value keeps its key and is written as null, so the set of keys does not change
    // with the data.
    json.Key("maybe").StringOrNull(std::nullopt);
    json.Key("text").StringOrNull(std::string("t"));
    json.EndObject();
    // The text ends with a line break after the outermost brace.
    EXPECT_EQ(json.Text(),
              "{\n"
              "  \"items\": [\n"
              "    {\n"
              "      \"name\": \"a\\\"b\",\n"
              "      \"n\": -3,\n"
              "      \"ok\": true,\n"
              "      \"x\": null\n"
              "    },\n"
              "    {}\n"
              "  ],\n"
              "  \"empty\": [],\n"
              "  \"maybe\": null,\n"
              "  \"text\": \"t\"\n"
              "}\n");
}

// To refuse these the writer must know which containers are open, whether a key still waits for
// its value, and whether the outermost value is already written.
TEST(JsonWriter, RefusesToWriteABrokenDocument) {
    EXPECT_THROW(JsonWriter().BeginObject().String("no name"), std::logic_error);
    EXPECT_THROW(JsonWriter().BeginArray().Key("k"), std::logic_error);
    EXPECT_THROW(JsonWriter().Key("k"), std::logic_error);
    EXPECT_THROW(JsonWriter().BeginObject().EndArray(), std::logic_error);
    // A key without a value would leave "k": dangling before the brace.
    EXPECT_THROW(JsonWriter().BeginObject().Key("k").EndObject(), std::logic_error);
    EXPECT_THROW(JsonWriter().BeginObject().Key("a").Key("b"), std::logic_error);
    EXPECT_THROW(JsonWriter().EndObject(), std::logic_error);
    // A JSON document holds one outermost value, so a second one is refused even though nothing is
    // open.
    EXPECT_THROW(JsonWriter().Null().Null(), std::logic_error);
}
