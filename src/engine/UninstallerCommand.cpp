// Portable: no Windows headers; built natively for tests and fuzzing.
#include "engine/UninstallerCommand.h"

#include "base/AsciiText.h"
#include "base/PathText.h"

namespace quelmar {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f'); }

// The program part of a command line: up to the closing quote of a quoted start, else up to the
// first blank.
size_t ProgramEnd(std::string_view line) {
    // A quote that is never closed makes the whole line the program, so no arguments remain and
    // SilentWindowsInstallerCommand converts nothing. For "msiexec.exe /X{code}" the first blank
    // gives an end of 11.
    if (!line.empty() && line.front() == '"') {
        const size_t close = line.find('"', 1);
        return close == std::string_view::npos ? line.size() : close + 1;
    }
    const size_t blank = line.find_first_of(" \t");
    return blank == std::string_view::npos ? line.size() : blank;
}

std::string Unquoted(std::string_view program) {
    std::string out;
    for (char c : program)
        if (c != '"') out += c;
    return out;
}

}  // namespace

bool IsProductCode(std::string_view text) {
    // 8-4-4-4-12 hexadecimal digits between braces.
    constexpr std::string_view kShape = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    if (text.size() != kShape.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // An 'x' in the shape takes a hexadecimal digit, while braces and hyphens must match
        // exactly. The size check above keeps both indexes in range.
        if (kShape[i] == 'x' ? !IsHexDigit(text[i]) : text[i] != kShape[i]) return false;
    }
    return true;
}

std::optional<std::string> SilentWindowsInstallerCommand(std::string_view command) {
    const std::string line = Trim(command);
    const size_t end = ProgramEnd(line);
    // The program keeps its quotes because the result begins with it as written; they are dropped
    // only for the name comparison.
    const std::string program = line.substr(0, end);
    const std::string name = ExtractFileName(Unquoted(program));
    if (!AsciiSameText(name, "msiexec.exe") && !AsciiSameText(name, "msiexec")) return std::nullopt;
    std::string rest = Trim(std::string_view(line).substr(end));
    if (rest.size() < 2 || rest[0] != '/' || (AsciiLower(rest[1]) != 'i' && AsciiLower(rest[1]) != 'x'))
        return std::nullopt;
    // Whatever follows the switch must be the code alone: with "/X{code} /qb" the text is longer
    // than the 38 characters of a product code, so the command is refused instead of being rebuilt
    // without its extra argument.
    const std::string code = Trim(std::string_view(rest).substr(2));
    if (!IsProductCode(code)) return std::nullopt;
    return program + " /X" + code + " /qn /norestart";
}

std::optional<std::string> SilentSetupCommand(std::string_view command, InstallerKind kind) {
    const std::string line = Trim(command);
    if (line.empty()) return std::nullopt;
    switch (kind) {
        case InstallerKind::InnoSetup: return line + " /VERYSILENT /SUPPRESSMSGBOXES /NORESTART";
        case InstallerKind::Nsis: return line + " /S";
        case InstallerKind::WindowsInstaller: return SilentWindowsInstallerCommand(line);
        case InstallerKind::Other: break;
    }
    return std::nullopt;
}

UninstallerLaunch ChooseUninstallerLaunch(std::string_view quietCommand, std::string_view command, InstallerKind kind,
                                          bool quietWanted) {
    if (!IsBlank(quietCommand)) return {Trim(quietCommand), true};
    // Decided by the command's own text, whatever `kind` and `quietWanted` say. It has to come
    // before the fallback, which would show the installer's windows.
    if (auto silent = SilentWindowsInstallerCommand(command)) return {*silent, true};
    // SilentSetupCommand appends switches without looking at the command's text, so a wrong `kind`
    // would hand the uninstaller switches of another technology.
    if (quietWanted)
        if (auto silent = SilentSetupCommand(command, kind)) return {*silent, true};
    return {std::string(command), false};
}

}  // namespace quelmar
