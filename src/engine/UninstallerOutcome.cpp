// Portable: no Windows headers; built natively for tests and fuzzing.
#include "engine/UninstallerOutcome.h"

#include <cstdio>

namespace quelmar {

namespace {

// Windows Installer's own codes (msiexec's exit code is the installer's error code).
constexpr uint32_t kMsiUserExit = 1602;          // ERROR_INSTALL_USEREXIT
constexpr uint32_t kMsiUnknownProduct = 1605;    // ERROR_UNKNOWN_PRODUCT: nothing left to remove
constexpr uint32_t kMsiRebootInitiated = 1641;   // ERROR_SUCCESS_REBOOT_INITIATED
constexpr uint32_t kMsiRebootRequired = 3010;    // ERROR_SUCCESS_REBOOT_REQUIRED

// The extra codes count for Windows Installer alone: 3010 from an NSIS uninstaller is neither
// success nor cancel, so it ends as Unclear.
bool IsSuccessCode(InstallerKind kind, uint32_t code) {
    if (code == 0) return true;
    return kind == InstallerKind::WindowsInstaller &&
           (code == kMsiRebootRequired || code == kMsiRebootInitiated || code == kMsiUnknownProduct);
}

bool IsCancelCode(InstallerKind kind, uint32_t code) {
    switch (kind) {
        case InstallerKind::WindowsInstaller: return code == kMsiUserExit;
        case InstallerKind::InnoSetup:
        case InstallerKind::Nsis: return code == 1 || code == 2;
        case InstallerKind::Other: break;
    }
    return false;
}

}  // namespace

UninstallerVerdict JudgeUninstaller(InstallerKind kind, const UninstallerEnd& end) {
    // This test must come first: an end that never started still holds the default ExitCode 0,
    // which the next line would take for success.
    if (!end.Started) return UninstallerVerdict::Declined;
    // A vanished entry outweighs the exit code, so an Inno Setup run that ends with 1 is Completed
    // when its entry is gone and Declined when it is still there.
    if (!end.EntryStillThere || IsSuccessCode(kind, end.ExitCode)) return UninstallerVerdict::Completed;
    if (IsCancelCode(kind, end.ExitCode)) return UninstallerVerdict::Declined;
    return UninstallerVerdict::Unclear;
}

const char* UninstallerVerdictId(UninstallerVerdict verdict) {
    switch (verdict) {
        case UninstallerVerdict::Completed: return "completed";
        case UninstallerVerdict::Declined: return "declined";
        case UninstallerVerdict::Unclear: break;
    }
    return "unclear";
}

std::string ExitCodeText(uint32_t code) {
    // 3010 stays "3010", while 3221225477 lies above the limit of 268435456 and becomes
    // "0xC0000005". The hex form takes 10 characters and a terminator, which fits the buffer.
    if (code < 0x10000000u) return std::to_string(code);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", unsigned(code));
    return hex;
}

}  // namespace quelmar
