// UpdateRules.h — the start-up update checks' settings and what the checks conclude from the
// texts they read: the version files on the update server against the local ones.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quelmar {

// Section [Update] of "Quelmar.ini", keys named as the members.
struct UpdateSettings {
    std::string UpdateServerBase;   // "update/version.dat" and "update.dat" lie below it
    std::string ProductHomePage;    // opened when the user wants to hear of a new version
    std::string InstallerSigner;    // the name a downloaded installer's signature must carry
};

// A fresh copy asks nobody: the defaults lie under the reserved ".invalid" domain, which the
// checks do not even look up, until a real address is configured.
inline constexpr const char* kDefaultUpdateServerBase = "https://update.quelmar.invalid/";
inline constexpr const char* kDefaultProductHomePage = "https://www.quelmar.invalid/";
inline constexpr const char* kDefaultInstallerSigner = "Sorvane";

// The version a missing or empty "version.dat" stands for.
inline constexpr const char* kUnknownInstalledVersion = "100";

// A newer version the server offers, with the address of its installer.
struct UpdateOffer {
    std::string Version;
    std::string InstallerAddress;
};

// Whether the checks may ask this server at all: an http or https address outside ".invalid".
bool IsUsableUpdateServer(std::string_view serverBase);

// The address of a file below the server's base, with one slash between them.
std::string UpdateFileAddress(std::string_view serverBase, std::string_view path);

// The update check: the server's "update/version.dat" (line 1 the newest version, line 2 the
// installer's address) against the local "version.dat" (nullopt when it could not be read).
// An offer needs a newer version and an http or https address to download it from.
std::optional<UpdateOffer> FindUpdateOffer(std::string_view serverText, const std::optional<std::string>& localText);

// The new-version notice: the server's "update.dat" against the local "Quelmar.dat"; without a
// version in "Quelmar.dat" there is nothing to compare and no notice.
bool IsNewVersionNoticeDue(std::string_view serverText, const std::optional<std::string>& localText);

}  // namespace quelmar
