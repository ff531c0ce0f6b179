// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/WebAddress.h"

#include "base/AsciiText.h"

namespace quelmar {

bool IsOpenableWebAddress(std::string_view text) {
    const std::string t = Trim(text);
    for (char c : t)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) return false;
    for (std::string_view scheme : {"http://", "https://"})
        if (AsciiStartsWithText(t, scheme) && t.size() > scheme.size()) return true;
    return AsciiStartsWithText(t, "mailto:") && t.size() > 7;
}

}  // namespace quelmar
