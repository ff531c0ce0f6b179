// Exporting keys and values to .reg files and importing them, against the real registry, on keys
// under unique names below HKEY_CURRENT_USER\Software\QuelmarTests.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "RegFileTestSupport.h"
#include "backup/RegExport.h"
#include "backup/RegImport.h"
#include "support/TestSupport.h"
#include "win/RegKey.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// Takes ints so that values above 0x7f can be listed without a cast. Bytes({42, 0, 0, 0}) is the
// DWORD 42 as the registry stores it, lowest byte first.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += char(b);
    return s;
}

// The search goes on behind the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty, or the search would match forever.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
    return text;
}

class RegFileTest : public ::testing::Test {
protected:
    TempFolder folder_{"reg"};
    std::string keyPath_ = "Software\\QuelmarTests\\" + UniqueName("reg");
    // Must stay below keyPath_, which its initializer reads.
    TempRegKey key_{HKEY_CURRENT_USER, keyPath_};

    std::string File(const std::string& name = "out.reg") const { return folder_ / name; }
    // The path as the bracket lines of a file spell it, root name included. Sub gives the same key
    // without the root, as the registry calls take it.
    std::string FullPath(const std::string& sub = "") const {
        return "HKEY_CURRENT_USER\\" + keyPath_ + (sub.empty() ? "" : "\\" + sub);
    }
    std::string Sub(const std::string& sub) const { return keyPath_ + "\\" + sub; }

    // Writes a .reg text in which $K stands for this test's key path below HKEY_CURRENT_USER.
    DWORD Import(const std::string& text) {
        // A name other than File()'s default, so importing does not overwrite an exported file.
        const std::string file = File("in.reg");
        EXPECT_TRUE(WriteFileText(file, Replace(text, "$K", keyPath_)));
        return ImportRegFile(file);
    }

    // A missing key or value comes back with the type MAXDWORD, which none of these tests stores.
    // That keeps "not there" apart from a value of type REG_NONE without data.
    StoredValue Value(const std::string& sub, const std::string& name) const {
        RegKey key;
        StoredValue v;
        v.Type = MAXDWORD;
        if (key.Open(HKEY_CURRENT_USER, sub.empty() ? keyPath_ : Sub(sub), KEY_READ) != ERROR_SUCCESS) return v;
        std::vector<uint8_t> data;
        // ReadRaw gets the type by reference, so the marker is set again after a failure.
        if (!key.ReadRaw(name, v.Type, data)) v.Type = MAXDWORD;
        v.Data.assign(data.begin(), data.end());
        return v;
    }
};

// ---- Writer --------------------------------------------------------------------------------------

TEST_F(RegFileTest, KeyWithoutValuesUnderBothHeaders) {
    ASSERT_EQ(ExportKeyToFile(File(), HKEY_CURRENT_USER, keyPath_, true), 0u);
    EXPECT_EQ(ReadFileBytes(File()), "REGEDIT4\r\n\r\n[" + FullPath() + "]\r\n\r\n");
    // Written over the file of the first export: the exact comparison also shows that nothing of
    // the old content remains.
    ASSERT_EQ(ExportKeyToFile(File(), HKEY_CURRENT_USER, keyPath_, false), 0u);
    EXPECT_EQ(ReadFileBytes(File()), "Windows Registry Editor Version 5.00\r\n\r\n[" + FullPath() + "]\r\n\r\n");
}

TEST_F(RegFileTest, ValueLinesOfEveryKind) {
    // The bytes 00 to 1d, enough to run past one line of hex digits.
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += char(i);
    // Set in name order, which is the order in which both Wine and Windows list them then.
    SetBytes(HKEY_CURRENT_USER, keyPath_, "", REG_SZ, std::string("def") + '\0');
    // Stored lowest byte first and written as a number, so 1f 00 00 00 becomes 0000001f.
    SetBytes(HKEY_CURRENT_USER, keyPath_, "d", REG_DWORD, Bytes({0x1f, 0, 0, 0}));
    SetBytes(HKEY_CURRENT_USER, keyPath_, "e", REG_EXPAND_SZ, std::string("A") + '\0');
    // No data at all, not even a closing zero; the file shows it as an empty string.
    SetBytes(HKEY_CURRENT_USER, keyPath_, "empty", REG_SZ, "");
    // The name holds each character that could confuse a value line: quote, backslash, equals sign
    // and colon. Only the first two are escaped.
    SetBytes(HKEY_CURRENT_USER, keyPath_, "n\"a\\m=e:", 0, Bytes({0xff}));
    SetBytes(HKEY_CURRENT_USER, keyPath_, "q", REG_QWORD, Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    SetBytes(HKEY_CURRENT_USER, keyPath_, "s", REG_SZ, std::string("a\"b\\c\r\nd") + '\0');
    SetBytes(HKEY_CURRENT_USER, keyPath_, "x", REG_BINARY, thirty);
    SetBytes(HKEY_CURRENT_USER, keyPath_, "z", REG_BINARY, "");
    ASSERT_EQ(ExportKeyToFile(File(), HKEY_CURRENT_USER, keyPath_, true), 0u);
    // The long value breaks after 23 bytes: "x"=hex: takes 8 characters and 23 bytes with their
    // commas 69, which with the backslash makes 78. The line break inside "s" is written as it is,
    // without an escape.
    EXPECT_EQ(ReadFileBytes(File()),
              "REGEDIT4\r\n\r\n[" + FullPath() + "]\r\n"
              "@=\"def\"\r\n"
              "\"d\"=dword:0000001f\r\n"
              "\"e\"=hex(2):41,00,00,00\r\n"
              "\"empty\"=\"\"\r\n"
              "\"n\\\"a\\\\m=e:\"=hex(0):ff\r\n"
              "\"q\"=hex(b):01,02,03,04,05,06,07,08\r\n"
              "\"s\"=\"a\\\"b\\\\c\r\nd\"\r\n"
              "\"x\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\r\n"
              "  17,18,19,1a,1b,1c,1d\r\n"
              "\"z\"=hex:\r\n"
              "\r\n");
}

// Expand and multi strings are written as UTF-16LE of their text, not as their UTF-8 bytes
// widened one by one.
TEST_F(RegFileTest, ExpandAndMultiStringsBeyondLatin1) {
    SetBytes(HKEY_CURRENT_USER, keyPath_, "e", REG_EXPAND_SZ, std::string("\xCE\x95\xCE\xBB%x%") + '\0');
    // The length is given because the text holds zeros: "a", zero, the two bytes of U+0416, then
    // two zeros make 6.
    SetBytes(HKEY_CURRENT_USER, keyPath_, "m", REG_MULTI_SZ, std::string("a\0\xD0\x96\0\0", 6));
    ASSERT_EQ(ExportKeyToFile(File(), HKEY_CURRENT_USER, keyPath_, true), 0u);
    const std::string text = ReadFileBytes(File());
    // U+0395 appears as 95,03 and U+03BB as bb,03, lowest byte first. Widening the UTF-8 bytes
    // would have given ce,00,95,00 instead.
    EXPECT_NE(text.find("\"e\"=hex(2):95,03,bb,03,25,00,78,00,25,00,00,00\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"m\"=hex(7):61,00,00,00,16,04,00,00,00,00\r\n"), std::string::npos) << text;
}

// Text that is longer in UTF-8 than the size the registry reports (UTF-16) is still exported.
TEST_F(RegFileTest, TextLongerInUtf8ThanReported) {
    std::string cjk;
    for (int i = 0; i < 1000; ++i) cjk += "\xE4\xB8\xAD";  // U+4E2D: 3 bytes in UTF-8, 2 in UTF-16
    // The value is 1001 units, 2002 bytes in UTF-16, but 3001 bytes in UTF-8; a buffer of the
    // reported size would be too small.
    SetBytes(HKEY_CURRENT_USER, keyPath_, "\xE5\x90\x8D\xE5\x89\x8D", REG_SZ, cjk + '\0');
    ASSERT_EQ(ExportKeyToFile(File(), HKEY_CURRENT_USER, keyPath_, true), 0u);
    EXPECT_EQ(ReadFileBytes(File()),
              "REGEDIT4\r\n\r\n[" + FullPath() + "]\r\n\"\xE5\x90\x8D\xE5\x89\x8D\"=\"" + cjk + "\"\r\n\r\n");
    // The key holds this one value, so exporting the value alone must give the same file as
    // exporting the key.
    ASSERT_EQ(ExportValueToFile(File(), HKEY_CURRENT_USER, keyPath_, true, "\xE5\x90\x8D\xE5\x89\x8D"), 0u);
    EXPECT_EQ(ReadFileBytes(File()),
              "REGEDIT4\r\n\r\n[" + FullPath() + "]\r\n\"\xE5\x90\x8D\xE5\x89\x8D\"=\"" + cjk + "\"\r\n\r\n");
}

TEST_F(RegFileTest, SubkeysInPreOrder) {
    SetBytes(HKEY_CURRENT_USER, keyPath_, "top", REG_DWORD, Bytes({1, 0, 0, 0}));
    // B\C is written before B gets its value, so the order expected below cannot come from the
    // order of writing: a key's own values, then each subkey with everything under it.
    SetBytes(HKEY_CURRENT_USER, Sub("B\\C"), "c", REG_DWORD, Bytes({3, 0, 0, 0}));
    SetBytes(HKEY_CURRENT_USER, Sub("B"), "b", REG_DWORD, Bytes({2, 0, 0, 0}));
    SetBytes(HKEY_CURRENT_USER, Sub("D"), "d", REG_DWORD, Bytes({4, 0, 0, 0}));
    ASSERT_EQ(ExportKeyToFile(File(), HKEY_CURRENT_USER, keyPath_, true), 0u);
    EXPECT_EQ(ReadFileBytes(File()),
              "REGEDIT4\r\n"
              "\r\n[" + FullPath() + "]\r\n\"top\"=dword:00000001\r\n"
              "\r\n[" + FullPath("B") + "]\r\n\"b\"=dword:00000002\r\n"
              "\r\n[" + FullPath("B\\C") + "]\r\n\"c\"=dword:00000003\r\n"
              "\r\n[" + FullPath("D") + "]\r\n\"d\"=dword:00000004\r\n"
              "\r\n");
}

TEST_F(RegFileTest, FailuresLeaveTheHeaderLineAlone) {
    // A missing key: 2, and nothing is created.
    EXPECT_EQ(ExportKeyToFile(File(), HKEY_CURRENT_USER, Sub("Missing"), true), DWORD(ERROR_FILE_NOT_FOUND));
    // The header is written before the key is opened, and it stays when the export fails.
    EXPECT_EQ(ReadFileBytes(File()), "REGEDIT4\r\n");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Sub("Missing")));
    // A handle that is not one of the seven roots: 6.
    RegKey opened;
    ASSERT_EQ(opened.Open(HKEY_CURRENT_USER, keyPath_, KEY_READ), ERROR_SUCCESS);
    // The handle is open and readable, but a bracket line needs the name of a root and this handle
    // has none.
    EXPECT_EQ(ExportKeyToFile(File(), opened.Get(), "", true), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(ReadFileBytes(File()), "REGEDIT4\r\n");
    EXPECT_EQ(ExportValueToFile(File(), opened.Get(), "", false, "x"), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(ReadFileBytes(File()), "Windows Registry Editor Version 5.00\r\n");
    // A named value that does not exist: the key line already written is cut away again.
    EXPECT_EQ(ExportValueToFile(File(), HKEY_CURRENT_USER, keyPath_, true, "nope"), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ReadFileBytes(File()), "REGEDIT4\r\n");
    // A file that cannot be created: the system's code, and no file.
    EXPECT_EQ(ExportKeyToFile(File("no\\such\\folder.reg"), HKEY_CURRENT_USER, keyPath_, true),
              DWORD(ERROR_PATH_NOT_FOUND));
}

// Wine opens Perflib\009 as a performance-text pseudo-handle that cannot be listed; a tree that
// holds it (as every HKEY_LOCAL_MACHINE does) still exports, with that key's line.
TEST_F(RegFileTest, PerformanceTextKeyDoesNotFailTheExport) {
    const std::string perflib = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Perflib";
    ASSERT_EQ(ExportKeyToFile(File(), HKEY_LOCAL_MACHINE, perflib, true), 0u);
    EXPECT_NE(ReadFileBytes(File()).find("\r\n[HKEY_LOCAL_MACHINE\\" + perflib + "\\009]\r\n"), std::string::npos);
}

TEST_F(RegFileTest, ExportValue) {
    SetBytes(HKEY_CURRENT_USER, keyPath_, "a", REG_SZ, std::string("1") + '\0');
    SetBytes(HKEY_CURRENT_USER, keyPath_, "b", REG_BINARY, Bytes({0xbe, 0xef}));
    // The start shared by each result below; a successful export then adds the value line, if
    // there is one, and a blank line.
    const std::string keyLine = "REGEDIT4\r\n\r\n[" + FullPath() + "]\r\n";
    // No default value: the key line alone, and success.
    EXPECT_EQ(ExportValueToFile(File(), HKEY_CURRENT_USER, keyPath_, true, ""), 0u);
    EXPECT_EQ(ReadFileBytes(File()), keyLine + "\r\n");
    EXPECT_EQ(ExportValueToFile(File(), HKEY_CURRENT_USER, keyPath_, true, "b"), 0u);
    EXPECT_EQ(ReadFileBytes(File()), keyLine + "\"b\"=hex:be,ef\r\n\r\n");
    // Added only now, so the first export above saw a key without a default value. An empty name
    // asks for the default value, which the file spells @.
    SetBytes(HKEY_CURRENT_USER, keyPath_, "", REG_DWORD, Bytes({5, 0, 0, 0}));
    EXPECT_EQ(ExportValueToFile(File(), HKEY_CURRENT_USER, keyPath_, true, ""), 0u);
    EXPECT_EQ(ReadFileBytes(File()), keyLine + "@=dword:00000005\r\n\r\n");
}

// ---- Reader --------------------------------------------------------------------------------------

// The example of a string, a DWORD and a binary value wrapped over three lines: the values are
// created, and exporting the key gives the same file back.
TEST_F(RegFileTest, ImportThenExportGivesTheSameFile) {
    std::string list;
    for (int i = 0; i < 60; ++i) list += char(i);
    // The hex lines break exactly where the exporter breaks them: 23 bytes after the name, 25 on a
    // continuation line (2 spaces and 75 characters, then the backslash), and the last 12. With
    // any other break the import would still work but the comparison at the end would fail.
    const std::string text =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\$K]\r\n"
        "\"a\"=\"Quel \\\"mar\\\" \\\\ 1\"\r\n"
        "\"b\"=dword:0000002a\r\n"
        "\"c\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\r\n"
        "  17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,2f,\\\r\n"
        "  30,31,32,33,34,35,36,37,38,39,3a,3b\r\n"
        "\r\n";
    ASSERT_EQ(Import(text), 0u);
    // The escapes are gone in the registry, and the closing zero that the file does not show is
    // part of the data.
    EXPECT_EQ(Value("", "a"), (StoredValue{REG_SZ, std::string("Quel \"mar\" \\ 1") + '\0'}));
    EXPECT_EQ(Value("", "b"), (StoredValue{REG_DWORD, Bytes({42, 0, 0, 0})}));
    EXPECT_EQ(Value("", "c"), (StoredValue{REG_BINARY, list}));
    ASSERT_EQ(ExportKeyToFile(File(), HKEY_CURRENT_USER, keyPath_, true), 0u);
    EXPECT_EQ(ReadFileBytes(File()), Replace(text, "$K", keyPath_));
}

TEST_F(RegFileTest, ImportForms) {
    // Accepted here: a root name in small letters, comment lines, blank lines between key and
    // values, and a dword with fewer than eight digits. An indented value line is passed over
    // without an error.
    const std::string text =
        "REGEDIT4\r\n; a comment\r\n\r\n[hkey_current_user\\$K\\Lower]\r\n"
        "\r\n"
        "; \"skipped\"=\"x\"\r\n"
        "  \"indented\"=\"x\"\r\n"
        "@=\"default\"\r\n"
        "\"q\\\"b\\\\\"=\"x\\\"y\\\\z\"\r\n"
        "\"m\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
        "\"e\"=hex(2):25,00,41,00,25,00,00,00\r\n"
        "\"d\"=dword:1f\r\n"
        "\"big\"=hex(b):ff,ff,ff,ff,ff,ff,ff,7f\r\n"
        "\"t0\"=hex(0):\r\n";
    ASSERT_EQ(Import(text), 0u);
    EXPECT_EQ(Value("Lower", ""), (StoredValue{REG_SZ, std::string("default") + '\0'}));
    EXPECT_EQ(Value("Lower", "q\"b\\"), (StoredValue{REG_SZ, std::string("x\"y\\z") + '\0'}));
    // The UTF-16 units 0061, 0, 0062, 0, 0 read back as the 5 bytes a, 0, b, 0, 0.
    EXPECT_EQ(Value("Lower", "m"), (StoredValue{REG_MULTI_SZ, std::string("a\0b\0\0", 5)}));
    EXPECT_EQ(Value("Lower", "e"), (StoredValue{REG_EXPAND_SZ, std::string("%A%") + '\0'}));
    EXPECT_EQ(Value("Lower", "d"), (StoredValue{REG_DWORD, Bytes({31, 0, 0, 0})}));
    EXPECT_EQ(Value("Lower", "big"), (StoredValue{REG_QWORD, Bytes({255, 255, 255, 255, 255, 255, 255, 127})}));
    EXPECT_EQ(Value("Lower", "t0"), (StoredValue{REG_NONE, ""}));
    // Neither line created a value, yet the import above returned 0 and went on to the lines after
    // them.
    EXPECT_EQ(Value("Lower", "skipped").Type, MAXDWORD);
    EXPECT_EQ(Value("Lower", "indented").Type, MAXDWORD);
}

// Every root name of a file reaches its own root (the handles are sign-extended 32-bit values).
TEST_F(RegFileTest, ImportUnderOtherRoots) {
    const struct { HKEY root; const char* name; } roots[] = {
        {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}, {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"}};
    for (const auto& r : roots) {
        // Lives for one round, so the key under this root is cleaned up before the next root is
        // tried.
        TempRegKey key(r.root, keyPath_);
        // The text starts with the key line: a file without a header is imported as well.
        ASSERT_EQ(Import(std::string("[") + r.name + "\\$K\\Sub]\r\n\"v\"=dword:7\r\n"), 0u) << r.name;
        RegKey sub;
        DWORD v = 0;
        ASSERT_EQ(sub.Open(r.root, Sub("Sub"), KEY_READ), ERROR_SUCCESS) << r.name;
        EXPECT_TRUE(sub.ReadDword("v", v) && v == 7) << r.name;
        ASSERT_EQ(ExportValueToFile(File(), r.root, Sub("Sub"), true, "v"), 0u) << r.name;
        EXPECT_EQ(ReadFileBytes(File()),
                  std::string("REGEDIT4\r\n\r\n[") + r.name + "\\" + Sub("Sub") + "]\r\n\"v\"=dword:00000007\r\n\r\n");
    }
}

// A key line longer than MAX_PATH units imports (the export of such a key reads back).
TEST_F(RegFileTest, ImportOfAPathBeyondMaxPath) {
    // 255 characters is the longest name a registry key can have. Here it takes 765 bytes in
    // UTF-8, and together with the root and the test's path it passes 260 in either encoding.
    std::string longKey;
    for (int i = 0; i < 255; ++i) longKey += "\xE4\xB8\xAD";
    ASSERT_EQ(Import("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\$K\\" + longKey + "]\r\n\"v\"=\"x\"\r\n"), 0u);
    EXPECT_EQ(Value(longKey, "v").Type, DWORD(REG_SZ));
}

TEST_F(RegFileTest, ImportDeletions) {
    // Three levels deep, because the registry deletes a key only once its subkeys are gone; the
    // import has to take the whole tree down.
    SetBytes(HKEY_CURRENT_USER, Sub("Gone\\Deeper\\Deepest"), "v", REG_SZ, std::string("1") + '\0');
    SetBytes(HKEY_CURRENT_USER, Sub("Gone"), "v", REG_SZ, std::string("1") + '\0');
    SetBytes(HKEY_CURRENT_USER, Sub("Kept"), "drop", REG_SZ, std::string("1") + '\0');
    SetBytes(HKEY_CURRENT_USER, Sub("Kept"), "keep", REG_SZ, std::string("1") + '\0');
    SetBytes(HKEY_CURRENT_USER, Sub("Kept"), "", REG_SZ, std::string("1") + '\0');
    // Deleting a key or a value that does not exist is no error. A value line below a deleted key
    // belongs to no key and must neither recreate it nor end up in the next one.
    ASSERT_EQ(Import("REGEDIT4\r\n\r\n"
                     "[-HKEY_CURRENT_USER\\$K\\Gone]\r\n"
                     "\"after\"=\"not written anywhere\"\r\n"
                     "\r\n[-HKEY_CURRENT_USER\\$K\\NeverWas]\r\n"
                     "\r\n[HKEY_CURRENT_USER\\$K\\Kept]\r\n"
                     "\"drop\"=-\r\n"
                     "\"missing\"=-\r\n"
                     "@=-\r\n"),
              0u);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Sub("Gone")));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Sub("NeverWas")));
    EXPECT_EQ(Value("Kept", "drop").Type, MAXDWORD);
    EXPECT_EQ(Value("Kept", "").Type, MAXDWORD);
    EXPECT_EQ(Value("Kept", "keep").Type, DWORD(REG_SZ));
    // The line below the deleted key did not carry over into the section that follows.
    EXPECT_EQ(Value("Kept", "after").Type, MAXDWORD);
}

TEST_F(RegFileTest, ImportStopsAtTheFirstBrokenLine) {
    // Values before the broken line stay written and nothing after it is read; there is no
    // undoing. A header without any key is a valid file, an empty file is not.
    const struct { const char* what; const char* text; DWORD code; } cases[] = {
        {"empty file", "", 11},
        {"header only", "REGEDIT4\r\n", 0},
        {"abbreviated root", "[HKEY_CURRENT_USER\\$K\\A]\r\n\"before\"=\"1\"\r\n[HKCU\\$K\\B]\r\n\"after\"=\"1\"\r\n", 11},
        {"unindented continuation", "[HKEY_CURRENT_USER\\$K\\A]\r\n\"before\"=\"1\"\r\n\"b\"=hex:01,\\\r\n02\r\n\"after\"=\"1\"\r\n", 11},
        {"dword without digits", "[HKEY_CURRENT_USER\\$K\\A]\r\n\"before\"=\"1\"\r\n\"d\"=dword:\r\n\"after\"=\"1\"\r\n", 11},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Import(c.text), c.code) << c.what;
        // The first two cases have no values, so there is nothing to look up.
        if (std::string(c.text).find("before") != std::string::npos) {
            EXPECT_EQ(Value("A", "before").Type, DWORD(REG_SZ)) << c.what;
            EXPECT_EQ(Value("A", "after").Type, MAXDWORD) << c.what;
            EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Sub("B"))) << c.what;
        }
        // The cases share the key A. A "before" left by one case would hide that the next one
        // failed to write its own.
        DeleteTree(HKEY_CURRENT_USER, Sub("A"));
    }
    EXPECT_EQ(ImportRegFile(File("missing.reg")), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegFileTest, ImportUtf16File) {
    // The path is widened character by character, which is right only while it is plain ASCII.
    const std::wstring text = L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" +
                              std::wstring(keyPath_.begin(), keyPath_.end()) +
                              L"]\r\n\"\u540d\"=\"\u0395\u03bb \U0001F600\"\r\n\"e\"=hex(2):95,03,00,00\r\n";
    // The mark of little-endian UTF-16, by which the reader can tell such a file from one in
    // UTF-8.
    std::string bytes = "\xFF\xFE";
    // The units are copied as they lie in memory; wchar_t has two bytes on Windows, lowest first.
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    ASSERT_TRUE(WriteFileText(File("u16.reg"), bytes));
    ASSERT_EQ(ImportRegFile(File("u16.reg")), 0u);
    // U+1F600 is a pair of units in the file and must become one sequence of four bytes, not two
    // of three.
    EXPECT_EQ(Value("", "\xE5\x90\x8D"), (StoredValue{REG_SZ, "\xCE\x95\xCE\xBB \xF0\x9F\x98\x80" + std::string(1, '\0')}));
    EXPECT_EQ(Value("", "e"), (StoredValue{REG_EXPAND_SZ, "\xCE\x95" + std::string(1, '\0')}));
}

// ---- Round trips -----------------------------------------------------------------------------------

class RegRoundTripTest : public RegFileTest {
protected:
    void SetUp() override {
        const std::wstring text = L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430 "
                                  L"\u4e2d\u6587 \U0001F600 \"quoted\" back\\slash\r\nsecond line";
        SetWideText(HKEY_CURRENT_USER, keyPath_, L"text", REG_SZ, text + L'\0');
        SetWideText(HKEY_CURRENT_USER, keyPath_, L"expand", REG_EXPAND_SZ,
                    L"%SystemRoot%\\\u0395\u03bb\\\u4e2d\U0001F600" + std::wstring(1, L'\0'));
        // 10 units: "a" and a zero, two letters and a zero, the pair for U+1F600 with U+4E2D, and
        // two zeros.
        SetWideText(HKEY_CURRENT_USER, keyPath_, L"multi", REG_MULTI_SZ,
                    std::wstring(L"a\0\u041a\u0438\0\U0001F600\u4e2d\0\0", 10));
        for (size_t n : {0, 1, 25, 26, 10000}) {
            std::string bin;
            // Since 37 is odd, the pattern runs through all 256 byte values before it repeats,
            // starting 11, 48, 85. The 10000 byte value therefore holds every byte and spreads
            // over many continuation lines.
            for (size_t i = 0; i < n; ++i) bin += char(i * 37 + 11);
            SetBytes(HKEY_CURRENT_USER, keyPath_, "bin" + std::to_string(n), REG_BINARY, bin);
        }
        SetBytes(HKEY_CURRENT_USER, keyPath_, "dword", REG_DWORD, Bytes({0x78, 0x56, 0x34, 0x12}));
        SetBytes(HKEY_CURRENT_USER, keyPath_, "qword", REG_QWORD, Bytes({1, 2, 3, 4, 5, 6, 7, 0x88}));
        SetBytes(HKEY_CURRENT_USER, keyPath_, "none", REG_NONE, Bytes({0, 0xff, 7}));
        SetWideText(HKEY_CURRENT_USER, keyPath_, L"", REG_SZ, std::wstring(L"the default\0", 12));
        for (const char* name : {"back\\slash", "qu\"ote", "equ=al", "co:lon", "\xE5\x90\x8D\xE5\x89\x8D"})
            SetBytes(HKEY_CURRENT_USER, Sub("Names"), name, REG_SZ, std::string(name) + '\0');
        // A multi string that is a single zero: an empty list, as opposed to no data.
        SetWideText(HKEY_CURRENT_USER, Sub("Names\\\u041a\u043b\u044e\u0447"), L"deep", REG_MULTI_SZ,
                    std::wstring(L"\0", 1));
        SetBytes(HKEY_CURRENT_USER, Sub("Empty"), "", REG_BINARY, "");
        before_ = SnapshotTree(HKEY_CURRENT_USER, keyPath_);
        // The four keys are the test key, Names, the Cyrillic key below it and Empty. The test
        // key's 12 values are three texts, five binaries, dword, qword, none and the default.
        // Checking the counts keeps a failed write from passing unnoticed, since it would be
        // missing from both sides of the later comparison.
        ASSERT_EQ(before_.size(), 4u);
        ASSERT_EQ(before_[L""].size(), 12u);
    }

    // Deletes the tree, imports the file and compares every value byte for byte.
    void ExpectImportRestores(const std::string& file) {
        // The tree must be gone first, or values that the file lacks would seem restored.
        ASSERT_EQ(DeleteTree(HKEY_CURRENT_USER, keyPath_), ERROR_SUCCESS);
        ASSERT_FALSE(KeyExists(HKEY_CURRENT_USER, keyPath_));
        ASSERT_EQ(ImportRegFile(file), 0u);
        const TreeSnapshot after = SnapshotTree(HKEY_CURRENT_USER, keyPath_);
        // Equal counts, together with every old path being found below, rule out extra keys; the
        // sizes of the values do the same within a key.
        ASSERT_EQ(after.size(), before_.size());
        for (const auto& [path, values] : before_) {
            ASSERT_EQ(after.count(path), 1u);
            const auto& restored = after.at(path);
            EXPECT_EQ(restored.size(), values.size());
            for (const auto& [name, value] : values) {
                const auto it = restored.find(name);
                // Stops before the iterator is used. A failed ASSERT leaves only this helper, and
                // the calling test goes on after it.
                ASSERT_NE(it, restored.end()) << "value missing";
                EXPECT_EQ(it->second.Type, value.Type);
                EXPECT_EQ(it->second.Data, value.Data) << "value of type " << value.Type << " differs";
            }
        }
    }

    TreeSnapshot before_;
};

TEST_F(RegRoundTripTest, ExportDeleteImportIsByteExact) {
    ASSERT_EQ(ExportKeyToFile(File(), HKEY_CURRENT_USER, keyPath_, true), 0u);
    ExpectImportRestores(File());
}

// The export of a tree by several threads is the single-threaded writer's file, byte for byte, on a
// tree wide and deep enough that every level of the cut into parts holds keys and values.
TEST_F(RegRoundTripTest, ExportOnThreadsIsTheSameFile) {
    // Six by five by three makes 90 keys at the lowest level, with two values each.
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 5; ++b)
            for (int c = 0; c < 3; ++c) {
                const std::string path = Sub("Wide\\A" + std::to_string(a) + "\\B" + std::to_string(b) + "\\C" + std::to_string(c));
                // The data spell out the key's place, so a part put in the wrong order would show:
                // A5\B4\C2 holds the bytes 5, 4, 2, 0 and "text 542".
                SetBytes(HKEY_CURRENT_USER, path, "v", REG_DWORD, Bytes({a, b, c, 0}));
                SetBytes(HKEY_CURRENT_USER, path, "s", REG_SZ, "text " + std::to_string(a * 100 + b * 10 + c) + '\0');
            }
    // Zero workers gives the reference file that the threaded runs are compared with.
    ASSERT_EQ(ExportKeyToFileOnThreads(File("single.reg"), HKEY_CURRENT_USER, keyPath_, false, 0), 0u);
    const std::string single = ReadFileBytes(File("single.reg"));
    // Keeps the comparison from passing on files that hold next to nothing.
    ASSERT_GT(single.size(), 10000u);
    for (unsigned workers : {1u, 2u, 3u}) {
        ASSERT_EQ(ExportKeyToFileOnThreads(File("threads.reg"), HKEY_CURRENT_USER, keyPath_, false, workers), 0u);
        EXPECT_EQ(ReadFileBytes(File("threads.reg")), single) << workers << " workers";
    }
    // A whole root goes to the threads by itself; the root here holds the test's tree.
    ASSERT_EQ(ExportKeyToFile(File("root.reg"), HKEY_CURRENT_USER, "", false), 0u);
    // The header is cut off and the rest must appear in the root's file in one piece. Its closing
    // blank line matches the one that comes before the next key.
    EXPECT_NE(ReadFileBytes(File("root.reg")).find(single.substr(single.find("\r\n\r\n["))), std::string::npos);
}

// An import gives the registry that Wine's regedit gives from the same file (one regedit wrote: it
// reads a REGEDIT4 file in the code page, not as the program's text).
TEST_F(RegRoundTripTest, ImportGivesTheRegistryRegeditGives) {
    const std::string file = File("regedit.reg");
    // Exported while the tree of SetUp still stands. After the deletion regedit brings it back
    // from the file, so the snapshot shows regedit's own reading.
    ASSERT_EQ(RunAndWait("regedit.exe /E \"" + file + "\" \"" + FullPath() + "\""), 0);
    ASSERT_EQ(DeleteTree(HKEY_CURRENT_USER, keyPath_), ERROR_SUCCESS);
    ASSERT_EQ(RunAndWait("regedit.exe /S \"" + file + "\""), 0);
    const TreeSnapshot byRegedit = SnapshotTree(HKEY_CURRENT_USER, keyPath_);
    // Deletes what regedit imported and imports the same file again, so the second snapshot owes
    // nothing to regedit. It is compared with the original tree here and with regedit's result
    // below.
    ExpectImportRestores(file);
    EXPECT_EQ(SnapshotTree(HKEY_CURRENT_USER, keyPath_), byRegedit);
}

TEST_F(RegRoundTripTest, FilesOfWinesRegeditImportTheSame) {
    const std::string file = File("regedit.reg");
    ASSERT_EQ(RunAndWait("regedit.exe /E \"" + file + "\" \"" + FullPath() + "\""), 0);
    // Makes sure that regedit wrote UTF-16, so the import really goes through the reading of such
    // files.
    ASSERT_EQ(ReadFileBytes(file).substr(0, 2), "\xFF\xFE");
    ExpectImportRestores(file);
}

}  // namespace
