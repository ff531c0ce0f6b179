// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/JsonWriter.h"

#include <stdexcept>

namespace quelmar {

namespace {

// Builds an indented JSON document in text_, with open_ as the stack of brackets not yet closed
// and afterKey_ telling that a member name awaits its value. Values and opening brackets pass
// through BeforeValue, which places them in an array or insists on a name in an object; Key writes
// the comma and new line for object members. Calls out of order throw before they add anything to
// the text. Names and strings go through JsonQuoted, which escapes them and replaces malformed
// UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence at the start of `s` (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 with `bad` set to the bytes that one U+FFFD replaces:
// the lead byte and the continuation bytes that still fitted.
size_t SequenceLength(std::string_view s, size_t& bad) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    size_t length = 0;
    // Narrowed below for four lead bytes: after E0 and F0 a lower second byte would be an overlong
    // form, after ED a higher one a surrogate, and after F4 a higher one would pass U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;   // the range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    // At least the lead byte is counted as bad, so the caller's loop moves on.
    bad = 1;
    if (length == 0) return 0;
    for (size_t i = 1; i < length; ++i) {
        if (i >= s.size()) return 0;
        const unsigned char c = b(i);
        const bool fits = i == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
        if (!fits) return 0;
        // For E2 82 followed by the letter A, bad ends at 2: one U+FFFD stands for both bytes and
        // the A is read afresh.
        bad = i + 1;
    }
    return length;
}

}  // namespace

std::string JsonQuoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    // DEL is escaped as well, though JSON would allow it as it is.
                    if (c < 0x20 || c == 0x7F) {
                        out += "\\u00";
                        out += kHex[c >> 4];
                        out += kHex[c & 15];
                    } else {
                        out += char(c);
                    }
            }
            ++i;
            continue;
        }
        size_t bad = 0;
        const size_t n = SequenceLength(text.substr(i), bad);
        if (n == 0) {
            out += kReplacement;
            i += bad;
            continue;
        }
        const std::string_view sequence = text.substr(i, n);
        // JSON allows these two separators unescaped, but older JavaScript takes them as line ends
        // inside a string literal.
        if (sequence == "\xE2\x80\xA8") out += "\\u2028";
        else if (sequence == "\xE2\x80\xA9") out += "\\u2029";
        else out += sequence;
        i += n;
    }
    out += '"';
    return out;
}

// Misuse (a value where a member name is due, a bracket closed out of turn) is a fault of the
// calling code and throws std::logic_error rather than writing a broken document.

void JsonWriter::NewLine() {
    text_ += '\n';
    // Two blanks for each open bracket, so callers must change open_ before or after this call
    // according to the depth they want.
    text_.append(open_.size() * 2, ' ');
}

void JsonWriter::BeforeValue() {
    if (open_.empty()) {
        // Text with no open bracket means that the one top-level value is already complete.
        if (!text_.empty()) throw std::logic_error("JSON: a second top-level value");
        return;
    }
    Level& level = open_.back();
    if (level.isObject) {
        if (!afterKey_) throw std::logic_error("JSON: a member value without its name");
        // The name is used up; the next value in this object needs a new one. Key has already
        // written the comma and counted the member.
        afterKey_ = false;
        return;
    }
    if (level.count++ > 0) text_ += ',';
    NewLine();
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    text_ += bracket;
    // Pushed only after BeforeValue, which must judge the surrounding level and not the new one.
    open_.push_back({bracket == '{'});
}

void JsonWriter::Close(char bracket) {
    const bool isObject = bracket == '}';
    // A waiting name also blocks the closing bracket, since its value would be missing.
    if (open_.empty() || open_.back().isObject != isObject || afterKey_)
        throw std::logic_error("JSON: a bracket closed out of turn");
    // Read before the level is popped. The new line comes after the pop, so the bracket lines up
    // with the parent's depth; an empty object or array stays on one line as {} or [].
    const bool empty = open_.back().count == 0;
    open_.pop_back();
    if (!empty) NewLine();
    text_ += bracket;
}

JsonWriter& JsonWriter::BeginObject() { Open('{'); return *this; }
JsonWriter& JsonWriter::EndObject() { Close('}'); return *this; }
JsonWriter& JsonWriter::BeginArray() { Open('['); return *this; }
JsonWriter& JsonWriter::EndArray() { Close(']'); return *this; }

JsonWriter& JsonWriter::Key(std::string_view name) {
    if (open_.empty() || !open_.back().isObject || afterKey_) throw std::logic_error("JSON: a member name out of place");
    // Counts members here, so the first gets no comma and Close can tell an empty object.
    if (open_.back().count++ > 0) text_ += ',';
    NewLine();
    text_ += JsonQuoted(name);
    text_ += ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
    BeforeValue();
    text_ += JsonQuoted(text);
    return *this;
}

JsonWriter& JsonWriter::StringOrNull(const std::optional<std::string>& text) {
    return text ? String(*text) : Null();
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Integer(int64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
    return *this;
}

}  // namespace quelmar
