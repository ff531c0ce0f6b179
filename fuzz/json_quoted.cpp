// Fuzzes the JSON string escaping with any bytes: the literal is quoted, holds no raw control
// character or unescaped quote, and reads back (by the small reader below) as text that, quoted
// again, gives the same literal: after one pass the text is valid UTF-8 and nothing more changes.
// Text of ASCII characters reads back exactly.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "base/JsonWriter.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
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
                AppendUtf8(out, cp);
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
