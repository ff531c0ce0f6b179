// VersionResource.h — lookups in a file's version resource (the block the system's version
// functions read from the file): values by sub-block path, the translation table, the string
// values of one translation, and the test for files of the operating system's maker. The block is
// untrusted: every length in it is checked against the block and against its enclosing node.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

// The string values addressed by index (GetString).
inline constexpr const char* kVersionStringNames[12] = {
    "Comments",       "CompanyName",      "FileDescription", "FileVersion",
    "InternalName",   "LegalCopyright",   "LegalTrademarks", "OriginalFileName",
    "PrivateBuild",   "ProductName",      "ProductVersion",  "SpecialBuild",
};

struct VersionValue {
    std::span<const uint8_t> Bytes;   // the value, cut at the end of its node
    bool IsText = false;              // text rather than binary data
    bool IsWide = false;              // UTF-16 (32-bit resources) rather than 8-bit text
};

// The value at a sub-block path such as "\VarFileInfo\Translation" or
// "\StringFileInfo\040904B0\CompanyName": components are separated by backslashes (empty ones
// are skipped) and matched against the keys with ASCII letters folded; "\" is the root's value.
// Both the 32-bit (UTF-16) and the 16-bit (8-bit text) layouts are read.
std::optional<VersionValue> QueryVersionValue(std::span<const uint8_t> block, std::string_view subBlock);

// The text at a sub-block path, up to its first zero character, in UTF-8 for a UTF-16 resource;
// empty when the path is not found or the value is not text.
std::string QueryVersionText(std::span<const uint8_t> block, std::string_view subBlock);

// The "\VarFileInfo\Translation" entries: low 16 bits the language, high 16 bits the code page.
std::vector<uint32_t> VersionTranslations(std::span<const uint8_t> block);

// The language and then the code page, four upper-case hexadecimal digits each ("040904B0").
std::string TranslationText(uint32_t translation);

// The string value `name` of the translation `translationText` (for example "040904B0").
std::string VersionString(std::span<const uint8_t> block, std::string_view translationText,
                          std::string_view name);

// Whether a version string names the operating system's maker ("Microsoft", ASCII letters
// folded).
bool NamesMicrosoft(std::string_view text);

}  // namespace quelmar
