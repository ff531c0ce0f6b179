// InstallerKind.h — which setup technology installed a program, read from its Uninstall entry and
// its uninstaller: what its uninstaller's exit codes mean and how it can be run quietly depend on it.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quelmar {

enum class InstallerKind { WindowsInstaller, InnoSetup, Nsis, Other };

// What an entry tells of its installer.
struct InstallerClues {
    std::string SubKeyName;
    std::string UninstallString;
    bool WindowsInstallerValue = false;   // the entry's WindowsInstaller value is 1
    bool InnoSetupValues = false;         // the entry has "Inno Setup: ..." values
    bool NsisUninstaller = false;         // the uninstaller's file carries the NSIS header
};

// Windows Installer by its value or an MsiExec command; Inno Setup by an "_is1" key or its
// values; NSIS by its uninstaller; anything else Other.
InstallerKind ClassifyInstaller(const InstallerClues& clues);

// "msi", "inno", "nsis", "other": the console's JSON and the logs.
const char* InstallerKindId(InstallerKind kind);
// "Windows Installer", "Inno Setup", "NSIS", "Other": what the user reads.
const char* InstallerKindText(InstallerKind kind);
// The kind whose InstallerKindText this is (ASCII case folded); nothing for any other text. The
// report keeps the text the user reads, and its JSON gives the id.
std::optional<InstallerKind> InstallerKindFromText(std::string_view text);

// The file an NSIS installer or uninstaller is: its first header's signature (0xDEADBEEF then
// "NullsoftInst") lies somewhere after the executable's own image.
bool HasNsisSignature(std::string_view bytes);

// The program a command line starts, as written: the quoted part of a quoted command; else the
// text up to and including the first ".exe" that ends a word; else up to the first blank.
std::string CommandProgram(std::string_view command);

}  // namespace quelmar
