// Portable: no Windows headers; built natively for tests and fuzzing.
#include "system/VersionResource.h"

#include <algorithm>
#include <cstdio>

#include "base/AsciiText.h"
#include "base/ByteReader.h"
#include "base/Utf16Text.h"

namespace quelmar {

namespace {

// Nodes and values start on 4-byte boundaries of the block.
constexpr size_t Align4(size_t offset) { return (offset + 3) & ~size_t(3); }

// One node of the tree: wLength, wValueLength, (wType in 32-bit resources), the key, the value
// and the children, all inside [Start, End).
struct Node {
    size_t Start = 0;
    size_t End = 0;
    size_t Next = 0;               // where the next sibling starts
    std::string_view KeyBytes;     // UTF-16 or 8-bit, without the terminator
    size_t ValueStart = 0;
    size_t ValueLength = 0;        // in bytes
    bool IsText = false;
    size_t ChildrenStart = 0;
};

class VersionTree {
public:
    explicit VersionTree(std::span<const uint8_t> block) : block_(block) {
        // In a 32-bit resource the byte after the two lengths is the low byte of wType (0 or 1);
        // in a 16-bit one it is the first letter of the key.
        wide_ = block.size() > 4 && block[4] < ' ';
    }

    bool Wide() const { return wide_; }

    std::optional<Node> Root() const { return ReadNode(0, block_.size()); }

    std::optional<Node> FindChild(const Node& parent, std::string_view key) const {
        size_t at = parent.ChildrenStart;
        while (at < parent.End) {
            const auto child = ReadNode(at, parent.End);
            if (!child) return std::nullopt;
            if (KeyEquals(child->KeyBytes, key)) return child;
            at = child->Next;
        }
        return std::nullopt;
    }

    std::span<const uint8_t> Value(const Node& node) const {
        if (node.ValueStart >= node.End) return {};
        const size_t length = std::min(node.ValueLength, node.End - node.ValueStart);
        return block_.subspan(node.ValueStart, length);
    }

private:
    std::optional<Node> ReadNode(size_t at, size_t limit) const {
        const auto length = LoadU16(block_, at);
        const auto valueLength = LoadU16(block_, at + 2);
        if (!length || !valueLength) return std::nullopt;
        const size_t headerSize = wide_ ? 6 : 4;
        if (*length < headerSize || at + headerSize > limit) return std::nullopt;
        Node node;
        node.Start = at;
        // A node that claims more than its parent holds is cut at the parent's end.
        node.End = std::min(at + *length, limit);
        node.Next = at + Align4(*length);
        const size_t unit = wide_ ? 2 : 1;
        const size_t keyStart = at + headerSize;
        size_t keyEnd = keyStart;
        while (true) {
            if (keyEnd + unit > node.End) return std::nullopt;   // the key runs out of its node
            if (block_[keyEnd] == 0 && (unit == 1 || block_[keyEnd + 1] == 0)) break;
            keyEnd += unit;
        }
        node.KeyBytes = std::string_view(reinterpret_cast<const char*>(block_.data()) + keyStart, keyEnd - keyStart);
        // 32-bit resources mark text values with wType 1 and count them in UTF-16 units; 16-bit
        // resources have no type and count bytes.
        node.IsText = wide_ ? LoadU16(block_, at + 4).value_or(0) != 0 : true;
        node.ValueStart = Align4(keyEnd + unit);
        node.ValueLength = size_t(*valueLength) * (wide_ && node.IsText ? 2 : 1);
        node.ChildrenStart = Align4(node.ValueStart + node.ValueLength);
        return node;
    }

    bool KeyEquals(std::string_view keyBytes, std::string_view key) const {
        const size_t unit = wide_ ? 2 : 1;
        if (keyBytes.size() != key.size() * unit) return false;
        for (size_t i = 0; i < key.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(keyBytes[i * unit]);
            if (unit == 2 && keyBytes[i * unit + 1] != 0) return false;   // not an ASCII-range unit
            if (AsciiUpper(char(c)) != AsciiUpper(key[i])) return false;
        }
        return true;
    }

    std::span<const uint8_t> block_;
    bool wide_ = false;
};

}  // namespace

std::optional<VersionValue> QueryVersionValue(std::span<const uint8_t> block, std::string_view subBlock) {
    const VersionTree tree(block);
    auto node = tree.Root();
    if (!node) return std::nullopt;
    size_t at = 0;
    while (at < subBlock.size()) {
        size_t next = subBlock.find('\\', at);
        if (next == std::string_view::npos) next = subBlock.size();
        if (next > at) {
            node = tree.FindChild(*node, subBlock.substr(at, next - at));
            if (!node) return std::nullopt;
        }
        at = next + 1;
    }
    return VersionValue{tree.Value(*node), node->IsText, tree.Wide()};
}

std::string QueryVersionText(std::span<const uint8_t> block, std::string_view subBlock) {
    const auto value = QueryVersionValue(block, subBlock);
    if (!value || !value->IsText) return {};
    if (value->IsWide) return Utf16LEToUtf8(value->Bytes);
    std::string text(reinterpret_cast<const char*>(value->Bytes.data()), value->Bytes.size());
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

std::vector<uint32_t> VersionTranslations(std::span<const uint8_t> block) {
    std::vector<uint32_t> entries;
    const auto value = QueryVersionValue(block, "\\VarFileInfo\\Translation");
    if (!value) return entries;
    for (size_t at = 0; at + 4 <= value->Bytes.size(); at += 4) entries.push_back(*LoadU32(value->Bytes, at));
    return entries;
}

std::string TranslationText(uint32_t translation) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X%04X", unsigned(translation & 0xFFFF), unsigned(translation >> 16));
    return text;
}

std::string VersionString(std::span<const uint8_t> block, std::string_view translationText, std::string_view name) {
    std::string path = "\\StringFileInfo\\";
    path += translationText;
    path += '\\';
    path += name;
    return QueryVersionText(block, path);
}

bool NamesMicrosoft(std::string_view text) { return AsciiContainsText(text, "Microsoft"); }

}  // namespace quelmar
