/*
 * Checks the version resource reader and the UTF-16 conversion on bytes built in memory, so no
 * real program file is needed. AcmeBlock lays out one tree in the 32-bit or the 16-bit form, and
 * the tests look values up in it by path, cut it short at every length or overwrite single bytes.
 * The overwriting tests depend on the exact layout that VersionBlock produces, so a change to the
 * builder can move the bytes they aim at.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/Utf16Text.h"
#include "system/VersionResource.h"
#include "native/VersionBlockBuilder.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// The builder stores an entry low byte first, so this one lies in the block as 09 04 B0 04.
const uint32_t kUsEnglishUnicode = 0x04B00409;   // language 0x0409, code page 1200

// The table key is in lower case while the lookups mostly use upper case, which exercises the
// folding of keys. The second translation has no string table of its own.
std::vector<uint8_t> AcmeBlock(bool wide = true) {
    return VersionBlock(VersionInfoTree("040904b0",
                                        {TextNode("CompanyName", "Acme"), TextNode("Comments", ""),
                                         TextNode("FileDescription", "Acme K\xC3\xA4rnbibliothek \xF0\x9F\x94\xA7"),
                                         TextNode("LegalCopyright", "(c) microsoft corporation")},
                                        {kUsEnglishUnicode, 0x04E40407}),
                        wide);
}

// Writes each unit low byte first and adds no terminator; a test that needs a zero unit must list
// it.
std::vector<uint8_t> Utf16Bytes(std::initializer_list<uint16_t> units) {
    std::vector<uint8_t> b;
    for (uint16_t u : units) {
        b.push_back(uint8_t(u));
        b.push_back(uint8_t(u >> 8));
    }
    return b;
}

}  // namespace

TEST(Utf16Text, ConvertsLikeTheSystem) {
    EXPECT_EQ(Utf16LEToUtf8(Utf16Bytes({'A', 0xE4, 0x20AC})), "A\xC3\xA4\xE2\x82\xAC");
    // 0x10000 + (0x3D << 10) + 0x127 gives U+1F527, which takes four bytes in UTF-8.
    EXPECT_EQ(Utf16LEToUtf8(Utf16Bytes({0xD83D, 0xDD27})), "\xF0\x9F\x94\xA7");   // a surrogate pair
    EXPECT_EQ(Utf16LEToUtf8(Utf16Bytes({0xD83D, 'x'})), "\xEF\xBF\xBDx");          // a lone half
    EXPECT_EQ(Utf16LEToUtf8(Utf16Bytes({0xDD27})), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16LEToUtf8(Utf16Bytes({'a', 0, 'b'})), "a");                      // ends at a zero unit
    // Three bytes make one whole unit and a half; the odd last byte must be dropped, not paired
    // with whatever lies beyond the buffer.
    std::vector<uint8_t> odd = Utf16Bytes({'a'});
    odd.push_back('b');
    EXPECT_EQ(Utf16LEToUtf8(odd), "a");
}

// The low half of the entry is printed first: 0x04E40407 becomes 0407 followed by 04E4.
TEST(VersionResource, TranslationTextIsLanguageThenCodePageInUpperCaseHex) {
    const struct { uint32_t entry; const char* text; } cases[] = {
        {kUsEnglishUnicode, "040904B0"},
        {0x04E40407, "040704E4"},
        {0, "00000000"},
        {0xFFFFFFFF, "FFFFFFFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(TranslationText(c.entry), c.text);
}

TEST(VersionResource, LooksUpValuesInBothLayouts) {
    for (bool wide : {true, false}) {
        const auto block = AcmeBlock(wide);
        SCOPED_TRACE(wide ? "32-bit" : "16-bit");
        EXPECT_EQ(VersionTranslations(block), (std::vector<uint32_t>{kUsEnglishUnicode, 0x04E40407}));
        // Keys compare with ASCII letters folded; empty path components are skipped.
        EXPECT_EQ(VersionString(block, "040904B0", "CompanyName"), "Acme");
        EXPECT_EQ(QueryVersionText(block, "\\\\stringfileinfo\\040904b0\\COMPANYNAME\\"), "Acme");
        EXPECT_EQ(VersionString(block, "040904B0", "Comments"), "");
        EXPECT_EQ(VersionString(block, "040904B0", "ProductName"), "");
        EXPECT_EQ(VersionString(block, "040704E4", "CompanyName"), "");       // no such table
        EXPECT_EQ(VersionString(block, "", "CompanyName"), "");
        // "Company" is only the beginning of a key that exists; keys must match in full.
        EXPECT_FALSE(QueryVersionValue(block, "\\StringFileInfo\\040904B0\\Company"));
        const auto root = QueryVersionValue(block, "\\");
        ASSERT_TRUE(root);
        EXPECT_EQ(root->Bytes.size(), 52u);                                      // the fixed information
        // The 16-bit node header has no field for the value's type, so IsText is checked in the
        // 32-bit layout only.
        EXPECT_FALSE(root->IsText && wide);
    }
    EXPECT_EQ(VersionString(AcmeBlock(), "040904B0", "FileDescription"),
              "Acme K\xC3\xA4rnbibliothek \xF0\x9F\x94\xA7");
}

// The accented letter is a literal of its own because the "c" after it is a hex digit and would
// join the escape.
TEST(VersionResource, NamesMicrosoftFoldsOnlyAsciiLetters) {
    const struct { const char* text; bool names; } cases[] = {
        {"Microsoft Corporation", true},
        {"(c) microsoft corporation. All rights reserved.", true},
        {"MICROSOFT", true},
        {"Micro soft", false},
        {"M\xC3\xAD" "crosoft", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NamesMicrosoft(c.text), c.names) << c.text;
}

TEST(VersionResource, DamagedBlocksGiveNothingAndNeverReadOutside) {
    for (bool wide : {true, false}) {
        const auto full = AcmeBlock(wide);
        for (size_t n = 0; n < full.size(); ++n) {
            const std::vector<uint8_t> cut(full.begin(), full.begin() + ptrdiff_t(n));
            const std::string company = VersionString(cut, "040904B0", "CompanyName");
            // True when "Acme" begins with the text found; an empty text passes too.
            EXPECT_EQ(std::string("Acme").rfind(company, 0), 0u) << n;   // all, its beginning or nothing
            EXPECT_LE(VersionTranslations(cut).size(), 2u) << n;
        }
    }
    // A node claiming more bytes than its parent holds is cut at the parent's end; a node shorter
    // than its own header ends the search.
    auto block = AcmeBlock();
    // The root now claims 65535 bytes, far more than the block has, and the lookup must still work
    // within the real size.
    block[0] = 0xFF;
    block[1] = 0xFF;
    EXPECT_EQ(VersionString(block, "040904B0", "CompanyName"), "Acme");
    auto zeroLength = AcmeBlock();
    // The header takes 6 bytes and the key with its terminator 32, padded from 38 to 40; the
    // 52-byte value then ends at 92, which is 0x5C. The assertion below confirms that a key
    // starting with "S" lies there before its length is overwritten.
    const size_t stringFileInfo = 0x5C;                     // after the root header, key and value
    ASSERT_EQ(zeroLength[stringFileInfo + 6], 'S');
    zeroLength[stringFileInfo] = 0;
    zeroLength[stringFileInfo + 1] = 0;
    EXPECT_EQ(VersionString(zeroLength, "040904B0", "CompanyName"), "");
    // The translations sit in the sibling after the zeroed node, so they are lost as well: without
    // a length the next node cannot be found.
    EXPECT_EQ(VersionTranslations(zeroLength).size(), 0u);
}

TEST(VersionResource, TextEndsAtItsNodeWithoutATerminator) {
    // "CompanyName" = "Acme" with its terminator overwritten: the text ends with the node.
    auto block = VersionBlock(VersionInfoTree("040904B0", {TextNode("CompanyName", "Acme")}, {kUsEnglishUnicode}));
    // The zero unit is part of the pattern, so offset 8 from the match, after four units of two
    // bytes, is the low byte of the terminator.
    const std::vector<uint8_t> acme = Utf16Bytes({'A', 'c', 'm', 'e', 0});
    const auto at = std::search(block.begin(), block.end(), acme.begin(), acme.end());
    ASSERT_NE(at, block.end());
    *(at + 8) = 'X';
    EXPECT_EQ(VersionString(block, "040904B0", "CompanyName"), "AcmeX");
}
