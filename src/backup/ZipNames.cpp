// Portable: no Windows headers; built natively for tests and fuzzing.
#include "backup/ZipNames.h"

#include <array>

#include "base/AsciiText.h"

namespace quelmar {

namespace {

// Windows accepts both slashes, so a ".." between backslashes must be found as well as one between
// forward slashes.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Windows opens a device for these names whatever extension follows, and also for the
// superscript digits 1-3 after COM and LPT.
bool IsDeviceName(std::string_view component) {
    // Cut at the first period, then stripped of spaces: "nul .tar.gz" gives "nul" and is matched
    // as NUL.
    std::string_view stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    const std::string upper = AsciiUpperCase(stem);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (upper == device) return true;
    if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) return false;
    // What follows COM or LPT must be exactly one digit: "com1.reg" leaves "1" and is a device,
    // "COM10" leaves "10" and is not. The superscript digits are two bytes each in UTF-8, so they
    // are compared as strings.
    const std::string_view digit = std::string_view(upper).substr(3);
    return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
           digit == "\xC2\xB3";
}

bool IsForbiddenCharacter(char c) {
    // The cast matters where char is signed: bytes of UTF-8 from 0x80 up would be negative and
    // count as control characters.
    return static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
}

// Returns a phrase to follow the name in a message, or an empty string when the component is
// acceptable. The dot components come before the test of the last character, which would otherwise
// catch them with a vaguer reason. Windows drops final periods and spaces, so "a." would land on
// the file "a".
std::string ComponentProblem(std::string_view c) {
    if (c.empty()) return "has an empty path component";
    if (c == "..") return "has a \"..\" component";
    if (c == ".") return "has a \".\" component";
    if (c.back() == '.' || c.back() == ' ') return "has a component ending in a period or a space";
    if (IsDeviceName(c)) return "names a device (" + std::string(c) + ")";
    return {};
}

}  // namespace

// Gives the first problem found, or an empty string for a usable name. The specific tests come
// first for the sake of the message: "\\srv\x" would also count as an absolute path, and the colon
// of "C:\x" as a forbidden character.
std::string ZipNameProblem(std::string_view name) {
    if (name.empty()) return "is empty";
    if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1])) return "is a network share path";
    if (IsSeparator(name[0])) return "is an absolute path";
    if (name.size() >= 2 && name[1] == ':' && AsciiUpper(name[0]) >= 'A' && AsciiUpper(name[0]) <= 'Z')
        return "holds a drive letter";
    for (char c : name)
        if (IsForbiddenCharacter(c)) return "holds a character Windows does not allow in file names";
    // Just one final separator marks a folder and is taken off: "sub/" passes, while "sub//" still
    // ends in an empty component and is refused.
    if (IsZipFolderName(name)) name.remove_suffix(1);
    size_t start = 0;
    while (true) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        if (std::string problem = ComponentProblem(name.substr(start, end - start)); !problem.empty()) return problem;
        // Tested after the component is checked, so the last one is covered too, even when it is
        // empty.
        if (end == name.size()) return {};
        start = end + 1;
    }
}

bool IsZipFolderName(std::string_view name) { return !name.empty() && IsSeparator(name.back()); }

// ZIP names use forward slashes: "sub\x.reg" becomes "sub/x.reg". The name is not checked here;
// that is the work of ZipNameProblem.
std::string ZipNameOfPath(std::string_view relativePath) {
    std::string name(relativePath);
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

// The way back from ZipNameOfPath, except that a folder's final separator goes: "a/sub/" becomes
// "a\sub". It does not check the name, so a ".." would pass through unchanged.
std::string PathOfZipName(std::string_view name) {
    if (IsZipFolderName(name)) name.remove_suffix(1);
    std::string path(name);
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string Cp437ToUtf8(std::string_view text) {
    // Code points of the bytes 0x80..0xFF.
    static constexpr std::array<char16_t, 128> kHigh = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
        0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
        0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
        0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
        0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
        0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
        0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
        0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
        0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
        0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
    std::string out;
    out.reserve(text.size());
    // Read as unsigned char, so that b - 0x80 below is an index from 0 to 127.
    for (unsigned char b : text) {
        if (b < 0x80) {
            out += char(b);
            continue;
        }
        const char16_t u = kHigh[b - 0x80];
        // The table holds values from 0xA0 to 0x25A0, so two or three bytes of UTF-8 are enough:
        // 0x00C7 becomes C3 87, and 0x2591 becomes E2 96 91.
        if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
        }
        out += char(0x80 | (u & 0x3F));
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = text[i];
        size_t length;
        uint32_t cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2, cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, cp = b & 0x07;
        } else {
            // A continuation byte without a first byte (0x80 to 0xBF), or a byte from 0xF8 up.
            return false;
        }
        // Keeps the loop below inside the text when the last character is cut short; i is below
        // the size, so the subtraction cannot wrap.
        if (text.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char c = text[i + k];
            if ((c & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode have no UTF-16 form.
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The smallest value is looked up by length: C0 AF would decode to 0x2F, a slash in two
        // bytes, but is refused as it is below 0x80.
        if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace quelmar
