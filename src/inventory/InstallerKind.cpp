// Portable: no Windows headers; built natively for tests and fuzzing.
#include "inventory/InstallerKind.h"

#include "base/AsciiText.h"

namespace quelmar {

namespace {

bool IsMsiExecCommand(std::string_view command) {
    std::string program = AsciiLowerCase(CommandProgram(command));
    const size_t slash = program.find_last_of("\\/");
    if (slash != std::string::npos) program.erase(0, slash + 1);
    return program == "msiexec" || program == "msiexec.exe";
}

}  // namespace

// The order of the tests decides when clues overlap: an entry with the WindowsInstaller value and
// an "_is1" key is WindowsInstaller, and the NSIS signature counts only when neither earlier kind
// matched.
InstallerKind ClassifyInstaller(const InstallerClues& clues) {
    if (clues.WindowsInstallerValue || IsMsiExecCommand(Trim(clues.UninstallString))) return InstallerKind::WindowsInstaller;
    if (AsciiEndsWithText(clues.SubKeyName, "_is1") || clues.InnoSetupValues) return InstallerKind::InnoSetup;
    if (clues.NsisUninstaller) return InstallerKind::Nsis;
    return InstallerKind::Other;
}

const char* InstallerKindId(InstallerKind kind) {
    switch (kind) {
        case InstallerKind::WindowsInstaller: return "msi";
        case InstallerKind::InnoSetup: return "inno";
        case InstallerKind::Nsis: return "nsis";
        // Shares the return below the switch, which also answers for a value outside the
        // enumeration.
        case InstallerKind::Other: break;
    }
    return "other";
}

const char* InstallerKindText(InstallerKind kind) {
    switch (kind) {
        case InstallerKind::WindowsInstaller: return "Windows Installer";
        case InstallerKind::InnoSetup: return "Inno Setup";
        case InstallerKind::Nsis: return "NSIS";
        case InstallerKind::Other: break;
    }
    return "Other";
}

std::optional<InstallerKind> InstallerKindFromText(std::string_view text) {
    // A new kind has to be added to this list too, or its text is not recognised. Ids such as
    // "msi" give nothing.
    for (InstallerKind kind : {InstallerKind::WindowsInstaller, InstallerKind::InnoSetup, InstallerKind::Nsis,
                               InstallerKind::Other}) {
        if (AsciiSameText(text, InstallerKindText(kind))) return kind;
    }
    return std::nullopt;
}

bool HasNsisSignature(std::string_view bytes) {
    static constexpr char kSignature[] = "\xEF\xBE\xAD\xDE" "NullsoftInst";
    // The length is passed explicitly, less the literal's closing NUL, so 16 bytes are searched
    // for.
    return bytes.find(std::string_view(kSignature, sizeof kSignature - 1)) != std::string_view::npos;
}

std::string CommandProgram(std::string_view command) {
    const std::string text = Trim(command);
    if (text.empty()) return "";
    if (text[0] == '"') {
        const size_t close = text.find('"', 1);
        // With the closing quote at index close, the text between the quotes has close - 1
        // characters. Without a closing quote, everything after the first one is taken.
        return text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    for (size_t at = AsciiFindText(text, ".exe"); at != std::string::npos;) {
        const size_t end = at + 4;
        if (end == text.size() || text[end] == ' ' || text[end] == '\t') return text.substr(0, end);
        const size_t next = AsciiFindText(std::string_view(text).substr(end), ".exe");
        // The position found is relative to the rest of the text, so end is added back; npos is
        // handled first because adding to it would wrap around.
        at = next == std::string_view::npos ? std::string::npos : end + next;
    }
    return text.substr(0, text.find_first_of(" \t"));
}

}  // namespace quelmar
