// RegText.h — the .reg text format: formatting key and value lines, and parsing a file into a
// sequence of key, value and deletion operations handed to a sink.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backup/RegHash.h"

namespace quelmar {

// Registry value types the format writes in their own form (everything else is "hex(N):").
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;

// The result of text that breaks the format (ERROR_BAD_FORMAT).
inline constexpr uint32_t kRegTextBadFormat = 11;

inline constexpr char kRegedit4Header[] = "REGEDIT4";
inline constexpr char kRegedit5Header[] = "Windows Registry Editor Version 5.00";

// ---- Writing -------------------------------------------------------------------------------------

// Appends `text` with every double quote and every backslash preceded by a backslash; nothing
// else is escaped.
void AppendRegEscaped(std::string& out, std::string_view text);
// Appends an empty line and the key line "[path]", each with CR LF.
void AppendRegKeyLine(std::string& out, std::string_view path);
// Appends the name part: "@=" for the default value (empty name), else the quoted name and "=".
void AppendRegValueName(std::string& out, std::string_view name);
// Appends bytes as two lowercase hex digits each, comma-separated, and the line's CR LF. After a
// comma the line is broken ("\", CR LF, two spaces) once it is longer than 76 characters;
// `column` is the number of characters already on the line before the list.
void AppendRegByteList(std::string& out, size_t column, const uint8_t* data, size_t size);
// Appends a whole value line with its CR LF. `data` is the value's data as read, except for
// REG_EXPAND_SZ and REG_MULTI_SZ, where it is the text's UTF-16LE form (the caller converts).
void AppendRegValueLine(std::string& out, std::string_view name, uint32_t type, const uint8_t* data,
                        size_t size);

// ---- Reading -------------------------------------------------------------------------------------

// How the bytes of a value operation become the value's data.
enum class RegDataForm {
    Raw,        // the bytes as they stand
    WideText,   // hex(2): UTF-16LE units up to the first NUL unit, stored as code-page text + NUL
    WideMulti,  // hex(7): all UTF-16LE units, NULs included, stored as code-page text
};

// Receives the operations of a .reg file in file order. Each call returns 0, or the error code
// that stops the import. Every text handed over is followed by a NUL in memory, so it can go to
// a C interface as it is; it stays valid until the parse returns.
class RegTextSink {
public:
    virtual ~RegTextSink() = default;
    // Closes the current key, if any: before every key line and when the parse ends.
    virtual void CloseKey() = 0;
    // Creates or opens root\path as the current key; an empty path opens the root itself.
    virtual uint32_t OpenKey(uint32_t root, std::string_view path) = 0;
    // Deletes root\path with every key below it; a missing key is no error. `path` is never empty.
    virtual uint32_t DeleteKeyTree(uint32_t root, std::string_view path) = 0;
    // In the current key; an empty name is the default value.
    virtual uint32_t SetValue(std::string_view name, uint32_t type, RegDataForm form,
                              const uint8_t* data, size_t size) = 0;
    // In the current key; a missing value is no error.
    virtual uint32_t DeleteValue(std::string_view name) = 0;
};

// Parses a whole .reg text and hands its operations to the sink. The text ends at its first NUL
// byte (or its end); it is decoded in place, so `text` is garbage afterwards. Root names are looked
// up in `roots` (their values go to the sink). Returns 0; kRegTextBadFormat where the text breaks
// the format; or the first error a sink call returned. Operations before the failing line stay
// applied; the sink's current key is always closed at the end.
uint32_t ParseRegText(std::string& text, const RegHash& roots, RegTextSink& sink);

}  // namespace quelmar
