/*
 * Works on the path text alone and opens no key, moving a path of the 32-bit view to where an open
 * without a view flag finds it.
 */
#include "win/RegistryView.h"

#include "base/AsciiText.h"
#include "base/PathText.h"

namespace quelmar {

std::string PathInOwnView(HKEY root, std::string_view path, REGSAM view) {
    std::string clean = CleanKeyPath(path);
    if (root != HKEY_LOCAL_MACHINE || !(view & KEY_WOW64_32KEY)) return clean;
    constexpr std::string_view kSoftware = "Software";
    // The prefix must end the path or be followed by a backslash, so SoftwareX\Foo is not taken
    // for Software.
    if (!AsciiStartsWithText(clean, kSoftware) || (clean.size() > kSoftware.size() && clean[kSoftware.size()] != '\\'))
        return clean;
    constexpr std::string_view kRedirected = "Wow6432Node";
    const std::string rest = clean.substr(kSoftware.size());   // "" or "\..."
    // A path already in the redirected part is that part itself.
    if (AsciiStartsWithText(rest, "\\Wow6432Node") &&
        (rest.size() == kRedirected.size() + 1 || rest[kRedirected.size() + 1] == '\\'))
        return clean;
    // Software\Foo becomes Software\Wow6432Node\Foo, and Software alone becomes
    // Software\Wow6432Node.
    return clean.substr(0, kSoftware.size()) + "\\" + std::string(kRedirected) + rest;
}

}  // namespace quelmar
