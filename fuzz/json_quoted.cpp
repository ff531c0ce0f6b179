// Fuzzes the JSON string escaping with any bytes: the literal is quoted, holds no raw control
// character or unescaped quote, and reads back (by the small reader below) as text that, quoted
// again, gives the same literal: after one pass the text is valid UTF-8 and nothing more changes.
// Text of ASCII characters reads back exactly.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "base/JsonWriter.h"
#include "base/Utf16Text.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The text of a literal as JsonQuoted writes it; aborts on anything JSON would not accept.
std::string Unquoted(std::string_view literal) {
    CHECK(literal.size() >= 2 && literal.front() == '"' && literal.back() == '"');
    std::string out;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        const char c = literal[i];
        CHECK(static_cast<unsigned char>(c) >= 0x20 && c != '"');
        if (c != '\\') {
            out += c;
            continue;
        }
        CHECK(i + 2 < literal.size());
        const char e = literal[++i];
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                CHECK(i + 5 < literal.size());
                uint32_t cp = 0;
                for (int k = 1; k <= 4; ++k) {
                    const int h = HexValue(literal[i + k]);
                    CHECK(h >= 0);
                    cp = cp * 16 + uint32_t(h);
                }
                CHECK(cp < 0x20 || cp == 0x7F || cp == 0x2028 || cp == 0x2029);
                quelmar::AppendUtf8(out, cp);
                i += 4;
                break;
            }
            default: CHECK(false);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string quoted = quelmar::JsonQuoted(text);
    const std::string back = Unquoted(quoted);
    CHECK(quelmar::JsonQuoted(back) == quoted);
    bool ascii = true;
    for (unsigned char c : text) ascii = ascii && c < 0x80;
    if (ascii) CHECK(back == text);
    return 0;
}
