// UninstallerCommand.h — how an uninstall runs the program's own uninstaller. One that may ask
// questions is never run hidden: nobody could answer it, and the wait for it would never end. So
// the entry's quiet command runs hidden when it has one, a Windows Installer command is turned
// into its silent removal, an Inno Setup or NSIS uninstaller gets its own silent switches when the
// user asked for quiet uninstalls, and any other command runs in a normal window.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "inventory/InstallerKind.h"

namespace quelmar {

struct UninstallerLaunch {
    std::string CommandLine;
    bool Hidden = false;   // the command asks nothing, so it runs without a window
};

// `quietCommand` is the entry's QuietUninstallString, `command` its UninstallString, both with
// %NAME% expanded, `kind` the program's installer: the quiet command (hidden) when it is not
// blank, else the silent form of a Windows Installer command (hidden), else, when `quietWanted`,
// the silent form for the installer's kind (hidden), else the command as it stands (shown).
UninstallerLaunch ChooseUninstallerLaunch(std::string_view quietCommand, std::string_view command, InstallerKind kind,
                                          bool quietWanted);

// The command with the silent switches of the setup technology that wrote it: Inno Setup's
// "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART", NSIS's "/S", Windows Installer's silent removal;
// nothing for any other kind or a blank command.
std::optional<std::string> SilentSetupCommand(std::string_view command, InstallerKind kind);

// A Windows Installer command, "MsiExec.exe /I{code}" or "/X{code}" (any letter case, the
// program with or without its folder and quotes, nothing else after the product code), as its
// silent removal: the program as written, then "/X{code} /qn /norestart". Without /norestart a
// silent removal that needs a restart restarts the machine unasked. Nothing for any other
// command, and for a code that is not a product code: registry text never reaches the command
// line unchecked.
std::optional<std::string> SilentWindowsInstallerCommand(std::string_view command);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with hexadecimal digits, either letter case.
bool IsProductCode(std::string_view text);

}  // namespace quelmar
