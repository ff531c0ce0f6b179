// RegFindingText.h — the text form of registry findings, as the finding lists show and sort them:
// a key is "root name\key path", a value "root name\key path\value name". Nothing is quoted or
// escaped, so a value directly under a root shows two backslashes in a row, and a value name that
// holds a backslash or colon (a file path) cannot be told from the key path by the text alone.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

namespace quelmar {

std::string KeyFindingText(std::string_view rootName, std::string_view keyPath);
std::string ValueFindingText(std::string_view rootName, std::string_view keyPath, std::string_view valueName);

struct RegFindingParts {
    std::string RootName;
    std::string KeyPath;     // below the root, without leading or final backslash
    std::string ValueName;   // empty for a key finding
};

// Reading a text whose parts were not kept. The root name is the text before the first backslash
// (all of it when there is none); the rest, without leading backslashes, is the key path.
RegFindingParts ParseKeyFindingText(std::string_view text);
// As above, but the rest is split at its last backslash or colon, as a file path is split: the
// value name is the text after that character, the key path the text before it. A value name that
// itself holds either character is split wrongly; lists that keep the parts avoid this reading.
RegFindingParts ParseValueFindingText(std::string_view text);

}  // namespace quelmar
