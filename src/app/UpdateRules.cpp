// Portable: no Windows headers; built natively for tests and fuzzing.
#include "app/UpdateRules.h"

#include "base/AsciiText.h"
#include "base/TextLines.h"
#include "base/VersionText.h"
#include "base/WebAddress.h"

namespace quelmar {

namespace {

// The first line of a local version file; nothing when the file is missing or starts blank.
std::optional<std::string> FirstLine(const std::optional<std::string>& text) {
    // A missing file and a blank first line give the same result, so callers see one "no version"
    // case; text further down is not looked at.
    if (!text) return std::nullopt;
    const std::vector<std::string> lines = SplitLines(*text);
    if (lines.empty() || IsBlank(lines[0])) return std::nullopt;
    return Trim(lines[0]);
}

}  // namespace

bool IsUsableUpdateServer(std::string_view serverBase) {
    const std::string host = WebAddressHost(serverBase);
    // The bare name "invalid" needs its own test because the suffix test looks for a dot:
    // "update.quelmar.invalid" is caught by the suffix, "invalid" only by the comparison. An empty
    // host means that no address could be read.
    return !host.empty() && host != "invalid" && !AsciiEndsWithText(host, ".invalid");
}

std::string UpdateFileAddress(std::string_view serverBase, std::string_view path) {
    std::string address = Trim(serverBase);
    // The empty test comes first because back() on an empty string is undefined. A path with a
    // leading slash would still give two slashes.
    if (address.empty() || address.back() != '/') address += '/';
    return address + std::string(path);
}

std::optional<UpdateOffer> FindUpdateOffer(std::string_view serverText, const std::optional<std::string>& localText) {
    const std::vector<std::string> lines = SplitLines(serverText);
    if (lines.size() < 2) return std::nullopt;
    UpdateOffer offer{Trim(lines[0]), Trim(lines[1])};
    // Without a local version, the comparison runs against "100", so an offer of "100" gives
    // nothing.
    const std::string local = FirstLine(localText).value_or(kUnknownInstalledVersion);
    if (!IsVersionText(offer.Version) || CompareVersionTexts(offer.Version, local) <= 0) return std::nullopt;
    if (!IsHttpAddress(offer.InstallerAddress)) return std::nullopt;
    return offer;
}

bool IsNewVersionNoticeDue(std::string_view serverText, const std::optional<std::string>& localText) {
    const std::vector<std::string> lines = SplitLines(serverText);
    const std::optional<std::string> local = FirstLine(localText);
    // One line is enough here, as the notice needs no installer address.
    if (lines.empty() || !local) return false;
    const std::string remote = Trim(lines[0]);
    return IsVersionText(remote) && CompareVersionTexts(remote, *local) > 0;
}

}  // namespace quelmar
