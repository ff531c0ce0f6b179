/*
 * Tests the .reg text format in both directions, together with the name table the reader uses to
 * look up root keys. The writer tests compare single lines byte by byte. The reader tests run a
 * whole text through the parser into a sink that only notes the calls it receives, so no real
 * registry is touched, and then compare those notes and the return code. The last test joins the
 * two halves: it writes a file value by value and expects the reader to report the same names,
 * types and bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/RegHash.h"
#include "backup/RegText.h"

using namespace quelmar;

namespace {

std::string Line(std::string_view name, uint32_t type, const std::string& data) {
    std::string out;
    AppendRegValueLine(out, name, type, reinterpret_cast<const uint8_t*>(data.data()), data.size());
    return out;
}

// Appends byte by byte, so zero bytes are kept; a plain string literal turned into std::string
// would end at the first one.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += char(b);
    return s;
}

// Uses its own digit table instead of the writer's output, so a wrong digit in the writer cannot
// cancel itself out in the round-trip test. Empty data gives an empty string.
std::string HexList(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < size; ++i) {
        if (i) s += ',';
        s += digits[data[i] >> 4];
        s += digits[data[i] & 15];
    }
    return s;
}

// Records every operation as one line of text, so a case states what it expects in one string.
class RecordingSink : public RegTextSink {
public:
    std::vector<std::string> Ops;
    // When not zero, SetValue still records the call and then returns this code, so the refused
    // write shows up in Ops.
    uint32_t FailSetValueWith = 0;

    // A close is noted only while a key is open. The expected strings therefore do not depend on
    // whether the parser also calls this with nothing open.
    void CloseKey() override {
        if (open_) Ops.push_back("close");
        open_ = false;
    }
    uint32_t OpenKey(uint32_t root, std::string_view path) override {
        // Looks one character past the view, which is valid only because the parser must hand over
        // text with a terminator there. The other callbacks check the same for their paths and
        // names.
        EXPECT_EQ(path.data()[path.size()], '\0');
        Ops.push_back("open " + std::to_string(root) + " " + std::string(path));
        open_ = true;
        return 0;
    }
    // Leaves open_ alone: deleting a tree opens nothing, so no close follows a delkey in the
    // expected strings.
    uint32_t DeleteKeyTree(uint32_t root, std::string_view path) override {
        EXPECT_EQ(path.data()[path.size()], '\0');
        Ops.push_back("delkey " + std::to_string(root) + " " + std::string(path));
        return 0;
    }
    uint32_t SetValue(std::string_view name, uint32_t type, RegDataForm form, const uint8_t* data,
                      size_t size) override {
        EXPECT_EQ(name.data()[name.size()], '\0');
        // Indexed by the enum's number, so the order must match RegDataForm: 0 raw, 1 wide, 2
        // multi.
        const char* forms[] = {"raw", "wide", "multi"};
        // With empty data the line ends in a space after the form, as in "set [b] 3 raw ", and the
        // expected strings must keep that space.
        Ops.push_back("set [" + std::string(name) + "] " + std::to_string(type) + " " +
                      forms[int(form)] + " " + HexList(data, size));
        return FailSetValueWith;
    }
    uint32_t DeleteValue(std::string_view name) override {
        EXPECT_EQ(name.data()[name.size()], '\0');
        Ops.push_back("delvalue [" + std::string(name) + "]");
        return 0;
    }

private:
    bool open_ = false;
};

// Built on the first call, then shared by all parses and never freed, so it stays valid until the
// process ends. A root's number is its place in the array, which is why HKEY_CURRENT_USER shows up
// as "open 1" and HKEY_USERS as "open 3".
const RegHash& Roots() {
    static RegHash* roots = [] {
        auto* t = new RegHash(23);
        const char* names[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                               "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
        for (uint32_t i = 0; i < 7; ++i) t->Add(names[i], i);
        return t;
    }();
    return *roots;
}

struct ParseResult {
    uint32_t Code;
    std::string Ops;
};

// Runs one text through a fresh sink, so nothing carries over between cases. The notes are
// collected while the sink still exists, so a final close in them was made by the parser before it
// returned. A std::string carries its own length, which lets a case hold text beyond a NUL.
ParseResult Parse(std::string text, uint32_t failSetValueWith = 0) {
    RecordingSink sink;
    sink.FailSetValueWith = failSetValueWith;
    const uint32_t code = ParseRegText(text, Roots(), sink);
    std::string ops;
    for (const auto& op : sink.Ops) ops += op + "\n";
    return {code, ops};
}

}  // namespace

// ---- RegHash ----------------------------------------------------------------------------------

TEST(RegHash, HashFollowsTheByteRule) {
    // "Ab": a = 23, 'a' (97) + 23 = 120 -> 3840; 'b' (98) + 24 = 122 -> 3904; 7744 % 23 = 16.
    EXPECT_EQ(RegHash::BucketOf("Ab", 23), 7744u % 23);
    // Names that differ only in case must land in the same bucket, otherwise Find would search the
    // wrong chain.
    EXPECT_EQ(RegHash::BucketOf("aB", 23), RegHash::BucketOf("AB", 23));
    EXPECT_EQ(RegHash::BucketOf("", 23), 0u);
    // Long names wrap around 32 bits instead of overflowing.
    EXPECT_LT(RegHash::BucketOf(std::string(300000000 / 1000, '\xff'), 23), 23u);
}

TEST(RegHash, FindsCaseInsensitivelyAndReplaces) {
    RegHash h(23);
    h.Add("HKEY_LOCAL_MACHINE", 2);
    h.Add("Other", 9);
    uint32_t v = 77;
    EXPECT_TRUE(h.Find("hkey_local_machine", v));
    EXPECT_EQ(v, 2u);
    EXPECT_FALSE(h.Find("HKLM", v));
    // A miss writes 0 over the earlier 2, so a caller cannot keep a default in the variable. Only
    // the return value tells a miss from a stored 0.
    EXPECT_EQ(v, 0u);
    EXPECT_FALSE(h.Find("", v));
    h.Add("OTHER", 10);  // same name: replaced, not added
    EXPECT_TRUE(h.Find("other", v));
    EXPECT_EQ(v, 10u);
    // The empty name is an ordinary entry: not found above, found once it is added.
    h.Add("", 5);
    EXPECT_TRUE(h.Find("", v));
    EXPECT_EQ(v, 5u);
    h.Clear();
    EXPECT_FALSE(h.Find("other", v));
    // Many names in few buckets: chains.
    RegHash small(2);
    // With two buckets for 100 names, at least one chain holds 50 or more, so both adding and
    // finding must walk past other entries.
    for (uint32_t i = 0; i < 100; ++i) small.Add("n" + std::to_string(i), i);
    for (uint32_t i = 0; i < 100; ++i) {
        ASSERT_TRUE(small.Find("N" + std::to_string(i), v));
        EXPECT_EQ(v, i);
    }
}

// ---- Writing -----------------------------------------------------------------------------------

TEST(RegTextWriter, ValueLines) {
    // The type picks the form: 1 is a quoted string, 4 a dword, 3 plain hex, and the others hex(N)
    // with N in lower-case hexadecimal, so 11 becomes hex(b). A dword is stored low byte first: 78
    // 56 34 12 is written as 12345678. Quotes and backslashes are escaped in names and string data
    // alike, while = and : inside a quoted name need no escape. An empty name becomes a bare @.
    const struct { const char* name; uint32_t type; std::string data; const char* line; } cases[] = {
        {"s", 1, "a\"b\\c" + Bytes({0}), "\"s\"=\"a\\\"b\\\\c\"\r\n"},
        {"s", 1, "line1\r\nline2" + Bytes({0}), "\"s\"=\"line1\r\nline2\"\r\n"},  // CR LF raw
        {"s", 1, "", "\"s\"=\"\"\r\n"},
        {"s", 1, "ab" + Bytes({0}) + "cd" + Bytes({0}), "\"s\"=\"ab\"\r\n"},  // cut at the first NUL
        {"", 1, "x" + Bytes({0}), "@=\"x\"\r\n"},
        {"n\"a\\m=e:", 1, Bytes({0}), "\"n\\\"a\\\\m=e:\"=\"\"\r\n"},
        {"d", 4, Bytes({0x1f, 0, 0, 0}), "\"d\"=dword:0000001f\r\n"},
        {"d", 4, Bytes({0x78, 0x56, 0x34, 0x12}), "\"d\"=dword:12345678\r\n"},
        {"d", 4, Bytes({0x34, 0x12}), "\"d\"=dword:00001234\r\n"},  // missing bytes are zero
        {"d", 4, "", "\"d\"=dword:00000000\r\n"},
        {"e", 2, Bytes({0x41, 0, 0, 0}), "\"e\"=hex(2):41,00,00,00\r\n"},
        {"m", 7, Bytes({0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}), "\"m\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"},
        {"x", 3, "", "\"x\"=hex:\r\n"},
        {"x", 3, Bytes({0xab}), "\"x\"=hex:ab\r\n"},
        {"q", 11, Bytes({1, 0, 0, 0, 0, 0, 0, 0x80}), "\"q\"=hex(b):01,00,00,00,00,00,00,80\r\n"},
        {"z", 0, Bytes({0xff, 0x10}), "\"z\"=hex(0):ff,10\r\n"},
        {"z", 0x12345, "", "\"z\"=hex(12345):\r\n"},
        {"z", 0xffffffffu, Bytes({0}), "\"z\"=hex(ffffffff):00\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Line(c.name, c.type, c.data), c.line) << c.name << " " << c.type;
}

TEST(RegTextWriter, WrapsThirtyBytesAfterTheTwentyThird) {
    std::string data;
    for (int i = 0; i < 30; ++i) data += char(i);
    const std::string expected =
        "\"x\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\r\n"
        "  17,18,19,1a,1b,1c,1d\r\n";
    const std::string line = Line("x", 3, data);
    EXPECT_EQ(line, expected);
    // The prefix "x"=hex: takes 8 characters and 23 bytes take 3 each with their commas: 8 + 69 =
    // 77, and the backslash makes 78. A longer name leaves room for fewer bytes on the first line.
    EXPECT_EQ(line.find("\r\n"), 78u);
}

TEST(RegTextWriter, ContinuationLinesCarryTwentyFiveBytes) {
    // The sizes fill three lines exactly and leave three bytes for a fourth. A continuation line
    // reaches the same width with more bytes, as its indent is only 2: 2 + 25 * 3 + 1 = 78.
    const std::string line = Line("x", 3, std::string(23 + 25 + 25 + 3, 'A'));
    std::vector<std::string> lines;
    // Only text that ends in CR LF is collected, so the count of four below also proves that the
    // last line is terminated.
    for (size_t start = 0, end; (end = line.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(line.substr(start, end - start));
    // Stops the test on a wrong count, since the checks below index into the vector.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].size(), 78u);
    std::string twentyFive;
    for (int i = 0; i < 25; ++i) twentyFive += "41,";
    EXPECT_EQ(lines[1], "  " + twentyFive + "\\");
    EXPECT_EQ(lines[2].size(), 78u);
    EXPECT_EQ(lines[3], "  41,41,41");
}

TEST(RegTextWriter, LongNameBreaksAfterTheFirstByte) {
    // The prefix alone is 87 characters, already past the usual width. A break comes only after a
    // byte and its comma, so the first byte still goes on this line, and the name itself is never
    // split.
    const std::string name(80, 'n');
    EXPECT_EQ(Line(name, 3, Bytes({1, 2})), "\"" + name + "\"=hex:01,\\\r\n  02\r\n");
}

TEST(RegTextWriter, KeyLine) {
    std::string out;
    // The path goes out unescaped, even with ] or a final backslash in it. That works because the
    // reader takes the last ] on the line as the end of the path.
    AppendRegKeyLine(out, "HKEY_CURRENT_USER\\Software\\A]b\\");
    EXPECT_EQ(out, "\r\n[HKEY_CURRENT_USER\\Software\\A]b\\]\r\n");
}

// ---- Reading -----------------------------------------------------------------------------------

TEST(RegTextParser, Cases) {
    // Ops before an error stay in the expected text: the parser undoes nothing, but it closes an
    // open key before returning 11. String data gains a final zero byte, so "1" arrives as 31,00.
    // A dword may have up to 64 bits, of which the low 32 are kept: 123456789abcdef0 gives
    // 9abcdef0, stored as f0,de,bc,9a. The wide and multi forms hang on the words hex(2) and
    // hex(7), so hex(02) yields type 2 with raw data. A line starting with a space is skipped
    // unless it continues a list.
    const struct { const char* what; std::string text; uint32_t code; const char* ops; } cases[] = {
        {"header only", "REGEDIT4\r\n", 0, ""},
        {"no key line at all", "some text\r\nmore\r\n", 0, ""},
        {"empty file", "", 11, ""},
        {"key without values", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\T]\r\n\r\n", 0,
         "open 1 Software\\T\nclose\n"},
        {"root key itself", "[HKEY_LOCAL_MACHINE]\r\n@=\"v\"\r\n", 0, "open 2 \nset [] 1 raw 76,00\nclose\n"},
        {"lower-case root", "[hkey_current_user\\A]\r\n", 0, "open 1 A\nclose\n"},
        {"abbreviated root", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"1\"\r\n[HKCU\\B]\r\n\"b\"=\"2\"\r\n", 11,
         "open 1 A\nset [a] 1 raw 31,00\nclose\n"},
        {"comments, blanks, indented lines",
         "[HKEY_CURRENT_USER\\A]\r\n;\"c\"=\"x\"\r\n\r\n \"i\"=\"x\"\r\n\"a\"=\"1\"\r\n", 0,
         "open 1 A\nset [a] 1 raw 31,00\nclose\n"},
        {"text before the first key line", "Windows Registry Editor Version 5.00\r\n\"a\"=\"x\"\r\n[HKEY_USERS\\U]\r\n",
         0, "open 3 U\nclose\n"},
        {"key deletion skips its values",
         "[-HKEY_CURRENT_USER\\A\\B]\r\n\"a\"=\"x\"\r\n@=\"y\"\r\n[HKEY_CURRENT_USER\\C]\r\n\"c\"=\"z\"\r\n", 0,
         "delkey 1 A\\B\nopen 1 C\nset [c] 1 raw 7a,00\nclose\n"},
        {"key deletion at the very end", "[-HKEY_CURRENT_USER\\A]", 11, "delkey 1 A\n"},
        {"key deletion with its line end", "[-HKEY_CURRENT_USER\\A]\r\n", 0, "delkey 1 A\n"},
        {"root deletion refused", "[-HKEY_CURRENT_USER]\r\n", 11, ""},
        {"root deletion with a backslash refused", "[-HKEY_CURRENT_USER\\]\r\n", 11, ""},
        {"missing ]", "[HKEY_CURRENT_USER\\A\r\n\"a\"=\"x\"]\r\n", 11, ""},
        {"key path up to the last ]", "[HKEY_CURRENT_USER\\A]b\\]  \r\n", 0, "open 1 A]b\\\nclose\n"},
        {"root name without ] at the end", "[HKEY_CURRENT_USER", 11, ""},
        {"value deletion", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=-\r\n@=-\r\n", 0,
         "open 1 A\ndelvalue [a]\ndelvalue []\nclose\n"},
        {"value deletion at the very end", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=-", 11, "open 1 A\nclose\n"},
        {"value deletion with data", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=-\"x\"\r\n\"b\"=-dword:1\r\n", 0,
         "open 1 A\ndelvalue [a]\ndelvalue [b]\nclose\n"},
        {"default value", "[HKEY_CURRENT_USER\\A]\r\n@=\"d\"\r\n", 0, "open 1 A\nset [] 1 raw 64,00\nclose\n"},
        {"escapes", "[HKEY_CURRENT_USER\\A]\r\n\"q\\\"b\\\\\"=\"x\\\"y\\\\z\"\r\n", 0,
         "open 1 A\nset [q\"b\\] 1 raw 78,22,79,5c,7a,00\nclose\n"},
        {"any other escaped character is literal", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"\\x\\=\"\r\n", 0,
         "open 1 A\nset [a] 1 raw 78,3d,00\nclose\n"},
        {"regedit's line-break escapes", "[HKEY_CURRENT_USER\\A]\r\n\"a\\n\"=\"1\\r\\n2\"\r\n", 0,
         "open 1 A\nset [a\n] 1 raw 31,0d,0a,32,00\nclose\n"},
        {"raw line break inside quotes", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"1\r\n2\"\r\n\"b\"=\"3\"\r\n", 0,
         "open 1 A\nset [a] 1 raw 31,0d,0a,32,00\nset [b] 1 raw 33,00\nclose\n"},
        {"empty string", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"\"\r\n", 0, "open 1 A\nset [a] 1 raw 00\nclose\n"},
        {"missing closing quote of data", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"x\r\n", 11, "open 1 A\nclose\n"},
        {"missing closing quote of name", "[HKEY_CURRENT_USER\\A]\r\n\"a=\"x\r\n", 11, "open 1 A\nclose\n"},
        {"no = after the name", "[HKEY_CURRENT_USER\\A]\r\n\"a\" \"x\"\r\n", 11, "open 1 A\nclose\n"},
        {"= on a later line", "[HKEY_CURRENT_USER\\A]\r\n\"a\"\r\n=\"x\"\r\n", 0,
         "open 1 A\nset [a] 1 raw 78,00\nclose\n"},
        {"unknown type word", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=str:x\r\n", 11, "open 1 A\nclose\n"},
        {"no type word", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=\r\n", 11, "open 1 A\nclose\n"},
        {"dword", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=dword:1f\r\n\"b\"=DWORD:FFFFFFFF ; x\r\n", 0,
         "open 1 A\nset [a] 4 raw 1f,00,00,00\nset [b] 4 raw ff,ff,ff,ff\nclose\n"},
        {"dword low 32 bits of 64", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=dword:00000000123456789abcdef0\r\n", 0,
         "open 1 A\nset [a] 4 raw f0,de,bc,9a\nclose\n"},
        {"dword too big", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=dword:10000000000000000\r\n", 11, "open 1 A\nclose\n"},
        {"dword empty", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=dword:\r\n", 11, "open 1 A\nclose\n"},
        {"dword at the very end", "[HKEY_CURRENT_USER\\A]\r\n\"a\"=dword:2", 0,
         "open 1 A\nset [a] 4 raw 02,00,00,00\nclose\n"},
        {"binary wrapped over three lines",
         "[HKEY_CURRENT_USER\\A]\r\n\"b\"=hex:01,02,\\\r\n  03,04,\\\r\n  05\r\n\"c\"=\"x\"\r\n", 0,
         "open 1 A\nset [b] 3 raw 01,02,03,04,05\nset [c] 1 raw 78,00\nclose\n"},
        {"empty binary", "[HKEY_CURRENT_USER\\A]\r\n\"b\"=hex:\r\n\"c\"=hex: 01\r\n", 0,
         "open 1 A\nset [b] 3 raw \nset [c] 3 raw \nclose\n"},
        {"comma at a line end continues", "[HKEY_CURRENT_USER\\A]\r\n\"b\"=hex:01,\r\n02\r\n", 0,
         "open 1 A\nset [b] 3 raw 01,02\nclose\n"},
        {"unindented continuation", "[HKEY_CURRENT_USER\\A]\r\n\"b\"=hex:01,\\\r\n02,03\r\n", 11,
         "open 1 A\nclose\n"},
        {"one-digit byte", "[HKEY_CURRENT_USER\\A]\r\n\"b\"=hex:1,2\r\n", 11, "open 1 A\nclose\n"},
        {"junk after a byte is ignored", "[HKEY_CURRENT_USER\\A]\r\n\"b\"=hex:01zz,02 ;c\r\n", 0,
         "open 1 A\nset [b] 3 raw 01,02\nclose\n"},
        {"list ending in a comma at the end", "[HKEY_CURRENT_USER\\A]\r\n\"b\"=hex:01,", 0,
         "open 1 A\nset [b] 3 raw 01\nclose\n"},
        {"backslash at the end", "[HKEY_CURRENT_USER\\A]\r\n\"b\"=hex:01,\\", 0,
         "open 1 A\nset [b] 3 raw 01\nclose\n"},
        {"hex(2) and hex(7)", "[HKEY_CURRENT_USER\\A]\r\n\"e\"=hex(2):41,00,00,00\r\n\"m\"=HEX(7):61,00,00,00,62,00,00,00,00,00\r\n",
         0, "open 1 A\nset [e] 2 wide 41,00,00,00\nset [m] 7 multi 61,00,00,00,62,00,00,00,00,00\nclose\n"},
        {"hex(N)", "[HKEY_CURRENT_USER\\A]\r\n\"q\"=hex(b):01,00,00,00,00,00,00,00\r\n\"z\"=hex(0):\r\n\"r\"=hex(02):41,00\r\n",
         0, "open 1 A\nset [q] 11 raw 01,00,00,00,00,00,00,00\nset [z] 0 raw \nset [r] 2 raw 41,00\nclose\n"},
        {"hex() without a number", "[HKEY_CURRENT_USER\\A]\r\n\"q\"=hex():01\r\n", 11, "open 1 A\nclose\n"},
        {"hex(N) with a space", "[HKEY_CURRENT_USER\\A]\r\n\"q\"=hex(b ):01\r\n", 11, "open 1 A\nclose\n"},
        {"hex(N) not followed by :", "[HKEY_CURRENT_USER\\A]\r\n\"q\"=hex(b)x:01\r\n", 11, "open 1 A\nclose\n"},
        {"hex(N) of 65 bits", "[HKEY_CURRENT_USER\\A]\r\n\"q\"=hex(10000000000000000):01\r\n", 11, "open 1 A\nclose\n"},
        {"NUL ends the text", std::string("[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"1\"\r\n") + '\0' + "\"b\"=\"2\"\r\n", 0,
         "open 1 A\nset [a] 1 raw 31,00\nclose\n"},
        {"LF-only lines", "[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n\"b\"=hex:01,\\\n  02\n", 0,
         "open 1 A\nset [a] 1 raw 31,00\nset [b] 3 raw 01,02\nclose\n"},
        {"second key closes the first", "[HKEY_CURRENT_USER\\A]\r\n[HKEY_CLASSES_ROOT\\B\\]\r\n", 0,
         "open 1 A\nclose\nopen 0 B\\\nclose\n"},
    };
    for (const auto& c : cases) {
        const ParseResult r = Parse(c.text);
        EXPECT_EQ(r.Code, c.code) << c.what;
        EXPECT_EQ(r.Ops, c.ops) << c.what;
    }
}

// The sink's own 5 is returned, not the 11 used for bad text. The first value is noted because the
// sink records before it refuses, the second is never tried, and the key is still closed.
TEST(RegTextParser, SinkFailureStopsWithItsCode) {
    const ParseResult r = Parse("[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"1\"\r\n\"b\"=\"2\"\r\n", 5);
    EXPECT_EQ(r.Code, 5u);
    EXPECT_EQ(r.Ops, "open 1 A\nset [a] 1 raw 31,00\nclose\n");
}

// Whatever the writer writes, the reader reads back as the same value.
TEST(RegTextParser, ReadsWhatTheWriterWrites) {
    std::string big;
    // Since 7 is odd, any 256 bytes in a row hold every byte value once, zero included. The size
    // spreads the list over hundreds of continuation lines.
    for (int i = 0; i < 10000; ++i) big += char(i * 7);
    // String rows end in exactly one zero byte, because the writer cuts at the first and the
    // reader adds one back; other data would return changed. The binary rows cover an empty list,
    // a single byte, lists just long enough to wrap, and a name so long that the line breaks after
    // its first byte.
    const struct { std::string name; uint32_t type; std::string data; std::string expected; } cases[] = {
        {"s\"\\=:[x]", 1, "a\"b\\c\r\n\xCE\xB1\xF0\x9F\x98\x80" + Bytes({0}), ""},
        {"", 1, Bytes({0}), ""},
        {"d", 4, Bytes({1, 2, 3, 4}), ""},
        {"b0", 3, "", ""},
        {"b1", 3, Bytes({0}), ""},
        {"b25", 3, std::string(25, '\x19'), ""},
        {"b26", 3, std::string(26, '\x1a'), ""},
        {"big", 3, big, ""},
        {"e", 2, Bytes({0x41, 0, 0, 0}), ""},
        {"m", 7, Bytes({0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}), ""},
        {"q", 11, Bytes({1, 2, 3, 4, 5, 6, 7, 8}), ""},
        {"t0", 0, Bytes({9}), ""},
        {std::string(300, 'n'), 3, std::string(300, '\x7f'), ""},
    };
    std::string file = std::string(kRegedit4Header) + "\r\n";
    // Must come before the values, as the reader ignores value lines that precede the first key
    // line. The ] inside the path checks again that the last one ends it.
    AppendRegKeyLine(file, "HKEY_CURRENT_USER\\Software\\Round]trip");
    // Built from the input rows, never from the written file, so an error in the writer cannot
    // slip into what is expected.
    std::string expected = "open 1 Software\\Round]trip\n";
    const char* forms[] = {"raw", "wide", "multi"};
    for (const auto& c : cases) {
        file += Line(c.name, c.type, c.data);
        const auto* d = reinterpret_cast<const uint8_t*>(c.data.data());
        // The same mapping the reader applies to the written words: type 2 is wide, 7 is multi,
        // and the rest are raw, type 1 and dwords included.
        const int form = c.type == 2 ? 1 : c.type == 7 ? 2 : 0;
        expected += "set [" + c.name + "] " + std::to_string(c.type) + " " + forms[form] + " " +
                    HexList(d, c.data.size()) + "\n";
    }
    file += "\r\n";
    expected += "close\n";
    const ParseResult r = Parse(file);
    EXPECT_EQ(r.Code, 0u);
    EXPECT_EQ(r.Ops, expected);
}
