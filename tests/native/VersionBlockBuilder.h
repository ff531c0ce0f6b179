// VersionBlockBuilder.h — version resources written byte by byte for the tests: a tree of keyed
// nodes laid out in the 32-bit (UTF-16) or the 16-bit (8-bit text) resource layout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quelmar::test {

struct VersionNode {
    std::string Key;
    std::string Text;                  // a text value (UTF-8), used when IsText
    std::vector<uint8_t> Binary;       // a binary value, used otherwise
    bool IsText = false;
    std::vector<VersionNode> Children;
};

inline VersionNode TextNode(std::string key, std::string text) { return {std::move(key), std::move(text), {}, true, {}}; }

// UTF-8 to UTF-16 code units (the test texts are well formed).
inline std::u16string Utf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        uint32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if (c < 0xE0) { cp = c & 0x1F; n = 2; }
        else if (c < 0xF0) { cp = c & 0x0F; n = 3; }
        else { cp = c & 0x07; n = 4; }
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

inline void Align4(std::vector<uint8_t>& b) { b.resize((b.size() + 3) & ~size_t(3), 0); }

inline void AppendNode(std::vector<uint8_t>& b, const VersionNode& n, bool wide) {
    const size_t start = b.size();
    b.resize(start + (wide ? 6 : 4), 0);
    if (wide) {
        b[start + 4] = n.IsText ? 1 : 0;
        for (char16_t u : Utf16(n.Key)) { b.push_back(uint8_t(u)); b.push_back(uint8_t(u >> 8)); }
        b.push_back(0);
        b.push_back(0);
    } else {
        b.insert(b.end(), n.Key.begin(), n.Key.end());
        b.push_back(0);
    }
    Align4(b);
    size_t valueLength = 0;
    if (n.IsText && !n.Children.empty()) {
        // a container (StringFileInfo, a string table): no value
    } else if (n.IsText && wide) {
        const std::u16string t = Utf16(n.Text);
        for (char16_t u : t) { b.push_back(uint8_t(u)); b.push_back(uint8_t(u >> 8)); }
        b.push_back(0);
        b.push_back(0);
        valueLength = t.size() + 1;
    } else if (n.IsText) {
        b.insert(b.end(), n.Text.begin(), n.Text.end());
        b.push_back(0);
        valueLength = n.Text.size() + 1;
    } else {
        b.insert(b.end(), n.Binary.begin(), n.Binary.end());
        valueLength = n.Binary.size();
    }
    for (const VersionNode& c : n.Children) {
        Align4(b);
        AppendNode(b, c, wide);
    }
    const size_t length = b.size() - start;
    b[start] = uint8_t(length);
    b[start + 1] = uint8_t(length >> 8);
    b[start + 2] = uint8_t(valueLength);
    b[start + 3] = uint8_t(valueLength >> 8);
}

inline std::vector<uint8_t> VersionBlock(const VersionNode& root, bool wide = true) {
    std::vector<uint8_t> b;
    AppendNode(b, root, wide);
    return b;
}

// A version resource as resource compilers write it: the fixed information, one string table
// and the translation table.
inline VersionNode VersionInfoTree(const std::string& table, std::vector<VersionNode> strings,
                                   std::vector<uint32_t> translations) {
    VersionNode root{"VS_VERSION_INFO", "", std::vector<uint8_t>(52, 0), false, {}};
    root.Binary[0] = 0xBD;                 // VS_FIXEDFILEINFO signature 0xFEEF04BD
    root.Binary[1] = 0x04;
    root.Binary[2] = 0xEF;
    root.Binary[3] = 0xFE;
    VersionNode stringTable{table, "", {}, true, std::move(strings)};
    root.Children.push_back({"StringFileInfo", "", {}, true, {stringTable}});
    VersionNode translation{"Translation", "", {}, false, {}};
    for (uint32_t t : translations)
        for (int k = 0; k < 4; ++k) translation.Binary.push_back(uint8_t(t >> (8 * k)));
    root.Children.push_back({"VarFileInfo", "", {}, true, {translation}});
    return root;
}

}  // namespace quelmar::test
