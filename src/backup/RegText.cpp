// Portable: no Windows headers; built natively for tests and fuzzing.
#include "backup/RegText.h"

#include "base/AsciiText.h"

namespace quelmar {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr size_t kMaxLineBeforeBreak = 76;

void AppendHex32(std::string& out, uint32_t v, bool leadingZeros) {
    char buf[8];
    for (int i = 7; i >= 0; --i, v >>= 4) buf[i] = kHexDigits[v & 15];
    int first = 0;
    if (!leadingZeros)
        while (first < 7 && buf[first] == '0') ++first;
    out.append(buf + first, buf + 8);
}

}  // namespace

void AppendRegEscaped(std::string& out, std::string_view text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"' && text[i] != '\\') continue;
        out.append(text.data() + start, i - start);
        out += '\\';
        start = i;  // the character itself goes out with the next run
    }
    out.append(text.data() + start, text.size() - start);
}

void AppendRegKeyLine(std::string& out, std::string_view path) {
    out += "\r\n[";
    out += path;
    out += "]\r\n";
}

void AppendRegValueName(std::string& out, std::string_view name) {
    if (name.empty()) {
        out += "@=";
        return;
    }
    out += '"';
    AppendRegEscaped(out, name);
    out += "\"=";
}

void AppendRegByteList(std::string& out, size_t column, const uint8_t* data, size_t size) {
    // Written through a pointer into room reserved for the worst case: whole-hive exports are
    // mostly byte lists, and appending character by character costs noticeably there.
    const size_t start = out.size();
    out.resize(start + size * 3 + (size / 25 + 2) * 5 + 2);
    char* w = out.data() + start;
    size_t lineLength = 0;  // list characters on this line, the continuation's two spaces included
    for (size_t i = 0; i < size; ++i) {
        *w++ = kHexDigits[data[i] >> 4];
        *w++ = kHexDigits[data[i] & 15];
        if (i + 1 == size) break;
        *w++ = ',';
        lineLength += 3;
        if (column + lineLength > kMaxLineBeforeBreak) {
            for (const char c : std::string_view("\\\r\n  ")) *w++ = c;
            column = 0;
            lineLength = 2;
        }
    }
    *w++ = '\r';
    *w++ = '\n';
    out.resize(size_t(w - out.data()));
}

void AppendRegValueLine(std::string& out, std::string_view name, uint32_t type, const uint8_t* data,
                        size_t size) {
    const size_t lineStart = out.size();
    AppendRegValueName(out, name);
    switch (type) {
    case kRegSz: {
        size_t length = 0;
        while (length < size && data[length] != 0) ++length;  // the text ends at its first NUL
        out += '"';
        AppendRegEscaped(out, std::string_view(reinterpret_cast<const char*>(data), length));
        out += "\"\r\n";
        return;
    }
    case kRegDword: {
        uint32_t v = 0;
        for (size_t i = 0; i < 4 && i < size; ++i) v |= uint32_t(data[i]) << (8 * i);
        out += "dword:";
        AppendHex32(out, v, true);
        out += "\r\n";
        return;
    }
    case kRegBinary:
        out += "hex:";
        break;
    default:
        out += "hex(";
        AppendHex32(out, type, false);
        out += "):";
        break;
    }
    AppendRegByteList(out, out.size() - lineStart, data, size);
}

// ---- Reading -------------------------------------------------------------------------------------

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsHexDigit(char c) { return HexValue(c) >= 0; }

// The parser of one text. It walks a cursor over the text, which ends at its first NUL; names,
// strings and byte lists are decoded into the text itself, behind the cursor, so nothing is
// copied. Every decoded text gets a NUL after it, written over a character already consumed.
class RegTextParser {
public:
    RegTextParser(char* text, const RegHash& roots, RegTextSink& sink)
        : p_(text), roots_(roots), sink_(sink) {}

    uint32_t Run() {
        State state = SeekKey;
        while (*p_ && state != End && state != Error) state = Step(state);
        sink_.CloseKey();
        // Running out after a key or value line is a normal end; running out while looking for
        // the first key line after some text was skipped is not (see SeekKey).
        if (state == End || (state == NextLine && error_ == 0)) return 0;
        return error_ ? error_ : kRegTextBadFormat;
    }

private:
    enum State {
        SeekKey, KeyLine, NextLine, DefaultName, QuotedName, ValueData, String, Dword, Hex,
        Hex2, Hex7, HexN, DeleteValueData, End, Error,
    };

    State Step(State state) {
        switch (state) {
        case SeekKey:
            while (*p_ && *p_ != '[') SkipLine();
            return *p_ == '[' ? KeyLine : End;
        case KeyLine:
            return ReadKeyLine();
        case NextLine:
            SkipLine();
            switch (*p_) {
            case '\0': return End;
            case '"': return QuotedName;
            case '@': return DefaultName;
            case '[': return KeyLine;
            default: return NextLine;
            }
        case DefaultName:
            ++p_;
            name_ = std::string_view("", 0);
            return MoveTo('=') ? ValueData : Error;
        case QuotedName:
            if (!ReadQuoted(name_)) return Error;
            return MoveTo('=') ? ValueData : Error;
        case ValueData:
            deleteFlag_ = false;
            ++p_;
            if (*p_ == '-') {
                deleteFlag_ = true;
                ++p_;
            }
            if (*p_ == '"') return String;
            return ReadTypeWord();
        case String: {
            std::string_view text;
            if (!ReadQuoted(text)) return Error;
            // The text's NUL is part of the data.
            return Apply(kRegSz, RegDataForm::Raw, reinterpret_cast<const uint8_t*>(text.data()), text.size() + 1);
        }
        case Dword: {
            uint64_t number = 0;
            if (!ReadHexNumber(number)) return Error;
            const uint32_t v = uint32_t(number);
            const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
            return Apply(kRegDword, RegDataForm::Raw, bytes, 4);
        }
        case Hex:
        case Hex2:
        case Hex7:
            return ApplyByteList(state == Hex ? kRegBinary : state == Hex2 ? kRegExpandSz : kRegMultiSz,
                                 state == Hex ? RegDataForm::Raw
                                 : state == Hex2 ? RegDataForm::WideText : RegDataForm::WideMulti);
        case HexN: {
            uint64_t type = 0;
            if (!ReadTypeNumber(type)) return Error;
            return ApplyByteList(uint32_t(type), RegDataForm::Raw);
        }
        case DeleteValueData:
            return Record(sink_.DeleteValue(name_), NextLine);
        case End:
        case Error:
            break;
        }
        return state;
    }

    // Moves past the next line feed, or to the end of the text.
    void SkipLine() {
        while (*p_ && *p_ != '\n') ++p_;
        if (*p_) ++p_;
    }

    bool MoveTo(char c) {
        while (*p_ && *p_ != c) ++p_;
        return *p_ == c;
    }

    // A failing sink call stops the parse with its code.
    State Record(uint32_t rc, State next) {
        if (rc == 0) return next;
        error_ = rc;
        return Error;
    }

    State ReadKeyLine() {
        sink_.CloseKey();
        deleteFlag_ = false;
        ++p_;  // "["
        if (*p_ == '-') {
            deleteFlag_ = true;
            ++p_;
        }
        char* const rootStart = p_;
        while (*p_ && *p_ != '\\' && *p_ != ']') ++p_;
        if (!*p_) return Error;
        const std::string_view rootName(rootStart, size_t(p_ - rootStart));
        std::string_view path(p_, 0);
        if (*p_ == '\\') {
            char* const pathStart = ++p_;
            char* lastBracket = nullptr;
            for (; *p_ && *p_ != '\r' && *p_ != '\n'; ++p_)
                if (*p_ == ']') lastBracket = p_;
            if (!lastBracket) return Error;
            path = std::string_view(pathStart, size_t(lastBracket - pathStart));
            p_ = lastBracket;
        }
        // p_ is on the closing "]": it and the separator after the root name become NULs.
        rootStart[rootName.size()] = '\0';
        *p_++ = '\0';

        uint32_t root = 0;
        if (!roots_.Find(rootName, root)) return Error;
        if (deleteFlag_) {
            // Never the root itself; the lines of a deleted key are skipped up to the next key.
            if (path.empty()) return Error;
            return Record(sink_.DeleteKeyTree(root, path), SeekKey);
        }
        return Record(sink_.OpenKey(root, path), NextLine);
    }

    // A quoted text: a backslash takes the next character literally, except that \r and \n stand
    // for CR and LF (regedit writes line breaks that way; this writer never puts a backslash
    // before anything but a quote or a backslash). The closing quote is required.
    bool ReadQuoted(std::string_view& out) {
        ++p_;
        char* const start = p_;
        char* w = p_;
        for (;;) {
            char c = *p_;
            if (!c) return false;
            ++p_;
            if (c == '"') break;
            if (c == '\\') {
                c = *p_;
                if (!c) return false;
                ++p_;
                if (c == 'r') c = '\r';
                else if (c == 'n') c = '\n';
            }
            *w++ = c;
        }
        *w = '\0';  // at most where the closing quote was
        out = std::string_view(start, size_t(w - start));
        return true;
    }

    // The word up to the first ":" on the line decides the data's form.
    State ReadTypeWord() {
        char* q = p_;
        while (*q && *q != ':' && *q != '\n') ++q;
        if (*q != ':') return deleteFlag_ && *q == '\n' ? DeleteValueData : Error;
        const std::string_view word(p_, size_t(q - p_));
        State next = Error;
        if (AsciiSameText(word, "hex")) next = Hex;
        else if (AsciiSameText(word, "dword")) next = Dword;
        else if (AsciiSameText(word, "hex(2)")) next = Hex2;
        else if (AsciiSameText(word, "hex(7)")) next = Hex7;
        else if (AsciiStartsWithText(word, "hex(")) next = HexN;
        p_ = next == HexN ? p_ + 3 : q;  // on the "(" of hex(N), else on the ":"
        return next;
    }

    // Hex digits from p_ on: at least one, and at most 64 bits' worth (leading zeros are free).
    bool ReadHexDigits(uint64_t& number) {
        number = 0;
        const char* const start = p_;
        for (int d; (d = HexValue(*p_)) >= 0; ++p_) {
            if (number >> 60) return false;
            number = number << 4 | uint64_t(d);
        }
        return p_ != start;
    }

    // "dword:" and its digits; the rest of the line is skipped by the next state.
    bool ReadHexNumber(uint64_t& number) {
        ++p_;  // ":"
        return ReadHexDigits(number);
    }

    // "(N):" of hex(N): a hex number directly between the brackets, ":" right after ")".
    bool ReadTypeNumber(uint64_t& type) {
        ++p_;  // "("
        if (!ReadHexDigits(type)) return false;
        if (*p_ != ')' || p_[1] != ':') return false;
        ++p_;  // on the ":" that starts the byte list
        return true;
    }

    // The byte list after the ":" at the cursor, decoded to where the list began. On return the
    // cursor is on the line feed (or end of text) after the last byte, or right after the ":" of
    // an empty list.
    bool ReadByteList(const uint8_t*& data, size_t& size) {
        ++p_;  // ":"
        uint8_t* const start = reinterpret_cast<uint8_t*>(p_);
        uint8_t* w = start;
        data = start;
        size = 0;
        if (!IsHexDigit(*p_)) return true;
        for (;;) {
            const int hi = HexValue(p_[0]);
            if (hi < 0) return false;
            const int lo = HexValue(p_[1]);
            if (lo < 0) return false;
            p_ += 2;
            *w++ = uint8_t(hi << 4 | lo);
            while (*p_ && *p_ != ',' && *p_ != '\n') ++p_;
            if (*p_ != ',') break;
            ++p_;
            // Between bytes: a backslash continues on the next line, whose first character is
            // passed over (the writer's indentation); anything else but a digit is passed over.
            while (!IsHexDigit(*p_)) {
                if (*p_ == '\\') SkipLine();
                if (!*p_) {
                    size = size_t(w - start);
                    return true;
                }
                ++p_;
            }
        }
        size = size_t(w - start);
        return true;
    }

    State ApplyByteList(uint32_t type, RegDataForm form) {
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (!ReadByteList(data, size)) return Error;
        return Apply(type, form, data, size);
    }

    State Apply(uint32_t type, RegDataForm form, const uint8_t* data, size_t size) {
        if (deleteFlag_) return Record(sink_.DeleteValue(name_), NextLine);
        return Record(sink_.SetValue(name_, type, form, data, size), NextLine);
    }

    char* p_;
    const RegHash& roots_;
    RegTextSink& sink_;
    bool deleteFlag_ = false;
    std::string_view name_;
    uint32_t error_ = 0;
};

}  // namespace

uint32_t ParseRegText(std::string& text, const RegHash& roots, RegTextSink& sink) {
    return RegTextParser(text.data(), roots, sink).Run();
}

}  // namespace quelmar
