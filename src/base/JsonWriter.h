// JsonWriter.h — a JSON document written front to back, for output that scripts read: objects,
// arrays, strings, booleans, integers and null, indented by two spaces.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

// `text` as a JSON string literal, quotes included. Quote, backslash and every control character
// are escaped; so are U+2028 and U+2029, which some JavaScript readers take for line ends. Text
// that is not valid UTF-8 (a stray byte, a cut or overlong sequence, an encoded surrogate) gets
// U+FFFD in place of each bad sequence, so the document is always valid UTF-8.
std::string JsonQuoted(std::string_view text);

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The name of the next member of the open object.
    JsonWriter& Key(std::string_view name);
    JsonWriter& String(std::string_view text);
    JsonWriter& StringOrNull(const std::optional<std::string>& text);
    JsonWriter& Bool(bool value);
    JsonWriter& Integer(int64_t value);
    JsonWriter& Null();

    // The document so far; whole once every object and array is closed. Ends with a line break.
    std::string Text() const { return text_ + "\n"; }

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void NewLine();

    struct Level {
        bool isObject;
        int count = 0;
    };
    std::string text_;
    std::vector<Level> open_;
    bool afterKey_ = false;
};

}  // namespace quelmar
