// Portable: no Windows headers; built natively for tests and fuzzing.
#include "discovery/RegFindingText.h"

namespace quelmar {

std::string KeyFindingText(std::string_view rootName, std::string_view keyPath) {
    std::string text;
    text.reserve(rootName.size() + 1 + keyPath.size());
    text.append(rootName).append(1, '\\').append(keyPath);
    return text;
}

std::string ValueFindingText(std::string_view rootName, std::string_view keyPath, std::string_view valueName) {
    std::string text = KeyFindingText(rootName, keyPath);
    // The separator is added even for an empty value name, so the text then ends in a backslash
    // and parses back to an empty name.
    text.append(1, '\\').append(valueName);
    return text;
}

// An empty key path puts two backslashes after the root in a value's text; stripping the extra
// ones gives the empty path back.
static std::string_view WithoutLeadingBackslashes(std::string_view s) {
    while (!s.empty() && s.front() == '\\') s.remove_prefix(1);
    return s;
}

// Splits off the root name; returns the rest after the first backslash ("" when there is none).
static std::string_view SplitRoot(std::string_view text, RegFindingParts& parts) {
    const size_t slash = text.find('\\');
    if (slash == std::string_view::npos) {
        parts.RootName = std::string(text);
        return {};
    }
    parts.RootName = std::string(text.substr(0, slash));
    return text.substr(slash + 1);
}

RegFindingParts ParseKeyFindingText(std::string_view text) {
    RegFindingParts parts;
    parts.KeyPath = std::string(WithoutLeadingBackslashes(SplitRoot(text, parts)));
    return parts;
}

RegFindingParts ParseValueFindingText(std::string_view text) {
    RegFindingParts parts;
    const std::string_view rest = SplitRoot(text, parts);
    // The last backslash or colon separates key path from value name: "ROOT\A\B\C" leaves "A\B\C",
    // which splits at index 3 into "A\B" and "C".
    const size_t sep = rest.find_last_of("\\:");
    // With no separator left, the value lies directly under the root, as in "ROOT\C", and KeyPath
    // stays empty.
    if (sep == std::string_view::npos) {
        parts.ValueName = std::string(rest);
        return parts;
    }
    parts.KeyPath = std::string(WithoutLeadingBackslashes(rest.substr(0, sep)));
    parts.ValueName = std::string(rest.substr(sep + 1));
    return parts;
}

}  // namespace quelmar
