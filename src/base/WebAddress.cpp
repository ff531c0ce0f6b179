// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/WebAddress.h"

#include "base/AsciiText.h"

namespace quelmar {

namespace {

bool HasControlCharacters(std::string_view t) {
    for (char c : t)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) return true;
    return false;
}

// The length of the address's http or https scheme with its "://", or 0.
size_t HttpSchemeLength(std::string_view t) {
    for (std::string_view scheme : {"http://", "https://"})
        if (AsciiStartsWithText(t, scheme)) return scheme.size();
    return 0;
}

}  // namespace

bool IsHttpAddress(std::string_view text) {
    const std::string t = Trim(text);
    if (HasControlCharacters(t)) return false;
    const size_t scheme = HttpSchemeLength(t);
    return scheme > 0 && t.size() > scheme;
}

bool IsOpenableWebAddress(std::string_view text) {
    if (IsHttpAddress(text)) return true;
    const std::string t = Trim(text);
    return !HasControlCharacters(t) && AsciiStartsWithText(t, "mailto:") && t.size() > 7;
}

std::string WebAddressHost(std::string_view text) {
    if (!IsHttpAddress(text)) return "";
    const std::string t = Trim(text);
    std::string_view authority = std::string_view(t).substr(HttpSchemeLength(t));
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        authority = authority.substr(0, authority.find(']') + 1);   // an IPv6 address keeps its colons
    } else {
        authority = authority.substr(0, authority.find(':'));
    }
    if (!authority.empty() && authority.back() == '.') authority.remove_suffix(1);
    return AsciiLowerCase(authority);
}

}  // namespace quelmar
