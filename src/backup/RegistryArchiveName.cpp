// Portable: no Windows headers; built natively for tests and fuzzing.
#include "backup/RegistryArchiveName.h"

namespace quelmar {

namespace {

bool IsKept(char c) {
    return c == ',' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string MakeSafeFileName(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsKept(text[i])) {
            safe += text[i];
            continue;
        }
        safe += '.';
        // The rest of a character of several bytes goes with its first byte.
        if (static_cast<unsigned char>(text[i]) >= 0xC0)
            while (i + 1 < text.size() && IsContinuationByte(text[i + 1])) ++i;
    }
    return safe;
}

std::string RegistryArchiveName(std::string_view dateTimeText) {
    return MakeSafeFileName("Registry Backup created on " + std::string(dateTimeText) + ".zip");
}

}  // namespace quelmar
