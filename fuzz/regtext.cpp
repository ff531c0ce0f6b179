// Fuzzes the .reg text parser two ways: any input is parsed as a file (it must neither crash nor
// hand the sink anything outside the text), and the same input, read as a key path and values, is
// written with the writer and must read back as exactly those values.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "backup/RegHash.h"
#include "backup/RegText.h"

using namespace quelmar;

namespace {

// Runs ParseRegText against a sink that records the operations and touches no registry.
// ParseAnything takes the input as a file and checks bounds, terminators, the return code and that
// no key stays open. RoundTrip uses the input to build a file with the writer and, alongside it,
// the list of operations that file must produce, then compares the two in order. Both look up root
// names in the same table, which is built on first use.
const RegHash& Roots() {
    static RegHash* roots = [] {
        // Kept for the life of the process, so the table is built once and not for each input.
        auto* t = new RegHash(23);
        const char* names[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                               "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
        // The position in the list decides the handle: HKEY_LOCAL_MACHINE at index 2 becomes
        // 0x80000002, the root RoundTrip expects. Reordering the names would break that.
        for (uint32_t i = 0; i < 7; ++i) t->Add(names[i], 0x80000000u + i);
        return t;
    }();
    return *roots;
}

// Form and Data keep their defaults except for a set value, so one comparison of all fields fits
// every kind.
struct Op {
    Op(char kind, uint32_t root, std::string text, uint32_t type = 0) : Kind(kind), Root(root), Text(std::move(text)), Type(type) {}
    char Kind;  // o(pen), k(ey deletion), s(et), d(elete value)
    uint32_t Root;
    std::string Text;  // path or value name
    uint32_t Type;
    RegDataForm Form = RegDataForm::Raw;
    std::string Data;
};

// Records the operations and checks that every text and byte range lies inside the buffer and
// that texts are followed by a NUL.
class CheckingSink : public RegTextSink {
public:
    // Holds bare pointers into the caller's string, which must outlive the sink and must not grow
    // once the sink exists.
    CheckingSink(const char* begin, size_t size) : begin_(begin), end_(begin + size) {}
    std::vector<Op> Ops;
    bool KeyOpen = false;

    void CloseKey() override { KeyOpen = false; }
    uint32_t OpenKey(uint32_t root, std::string_view path) override {
        CheckText(path);
        KeyOpen = true;
        Ops.emplace_back('o', root, std::string(path));
        return 0;
    }
    uint32_t DeleteKeyTree(uint32_t root, std::string_view path) override {
        CheckText(path);
        // An empty path would stand for the whole root key, so a deletion must never arrive with
        // one.
        CHECK(!path.empty());
        Ops.emplace_back('k', root, std::string(path));
        return 0;
    }
    uint32_t SetValue(std::string_view name, uint32_t type, RegDataForm form, const uint8_t* data,
                      size_t size) override {
        CHECK(KeyOpen);
        CheckText(name);
        // With size 0 there are no bytes to read, so the pointer's position is not checked.
        if (size) {
            const char* d = reinterpret_cast<const char*>(data);
            const bool inText = d >= begin_ && d + size <= end_;
            CHECK(inText || size == 4);  // a DWORD lives outside the text
        }
        Op& op = Ops.emplace_back('s', 0, std::string(name), type);
        op.Form = form;
        op.Data.assign(reinterpret_cast<const char*>(data), size);
        return 0;
    }
    uint32_t DeleteValue(std::string_view name) override {
        CHECK(KeyOpen);
        CheckText(name);
        Ops.emplace_back('d', 0, std::string(name));
        return 0;
    }

private:
    void CheckText(std::string_view s) {
        if (s.empty() && s.data()[0] == '\0') return;  // the default value's name may be a literal
        // A text may end exactly at end_, where std::string keeps its own NUL. In a buffer of 10
        // characters, a path at offset 4 with length 6 ends at 10, and the next check reads that
        // terminator.
        CHECK(s.data() >= begin_ && s.data() + s.size() < end_ + 1);
        CHECK(s.data()[s.size()] == '\0');
    }
    const char* begin_;
    const char* end_;
};

void ParseAnything(const uint8_t* data, size_t size) {
    // The fuzzer's bytes have no terminator; the copy in a string does, which CheckText relies on
    // at the end of the buffer.
    std::string text(reinterpret_cast<const char*>(data), size);
    CheckingSink sink(text.data(), text.size());
    const uint32_t rc = ParseRegText(text, Roots(), sink);
    // The sink itself reports no errors, so success and bad format are the only results left.
    CHECK(rc == 0 || rc == kRegTextBadFormat);
    CHECK(!sink.KeyOpen);
}

std::string Without(std::string s, std::string_view drop) {
    std::string out;
    for (char c : s)
        if (drop.find(c) == std::string_view::npos) out += c;
    return out;
}

void RoundTrip(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // The length 3 is needed because a view made from the bare literal would stop at its leading
    // NUL and drop nothing. A line break in the path would split the key line.
    const std::string path = Without(in.ConsumeRandomLengthString(64), std::string_view("\0\r\n", 3));
    std::string file = "REGEDIT4\r\n";
    AppendRegKeyLine(file, "HKEY_LOCAL_MACHINE\\" + path);
    std::vector<Op> expected;
    expected.emplace_back('o', 0x80000002u, path);
    // The opening of the key is already in the list, so at most 15 values follow.
    while (in.remaining_bytes() > 0 && expected.size() < 16) {
        const uint8_t pick = in.ConsumeIntegral<uint8_t>();
        const uint32_t types[] = {1, 2, 3, 4, 7, 0, 11, in.ConsumeIntegral<uint32_t>()};
        // A pick of 12 gives index 4, type 7. The last slot is an arbitrary number, which may also
        // hit one of the types treated specially below.
        const uint32_t type = types[pick % 8];
        // Only NUL is removed, so names with line breaks, quotes and backslashes reach the writer.
        const std::string name = Without(in.ConsumeRandomLengthString(40), std::string_view("\0", 1));
        const std::string bytes = in.ConsumeRandomLengthString(300);
        AppendRegValueLine(file, name, type, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        Op op{'s', 0, name, type};
        if (type == 1) {
            // A string value ends at its first NUL and comes back with one terminator: the bytes
            // ab, NUL, cd are expected as ab and a NUL, 3 bytes.
            op.Data = std::string(bytes.c_str()) + '\0';
        } else if (type == 4) {
            std::string dword = bytes.substr(0, 4);
            // A DWORD takes the first four bytes and is filled up with zeros: a single 01 becomes
            // 01 00 00 00.
            dword.resize(4, '\0');
            op.Data = dword;
        } else {
            op.Form = type == 2 ? RegDataForm::WideText : type == 7 ? RegDataForm::WideMulti : RegDataForm::Raw;
            op.Data = bytes;
        }
        expected.push_back(op);
    }
    file += "\r\n";
    // Made only after the last append, since growing the string could move its buffer away from
    // the sink's pointers.
    CheckingSink sink(file.data(), file.size());
    const uint32_t rc = ParseRegText(file, Roots(), sink);
    CHECK(rc == 0);
    CHECK(sink.Ops.size() == expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Op& a = sink.Ops[i];
        const Op& b = expected[i];
        // Repeated names are not merged: two lines for one name must give two operations, in file
        // order.
        CHECK(a.Kind == b.Kind && a.Root == b.Root && a.Text == b.Text && a.Type == b.Type && a.Form == b.Form &&
              a.Data == b.Data);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ParseAnything(data, size);
    RoundTrip(data, size);
    return 0;
}
