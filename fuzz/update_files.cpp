// The update server's version files are outside input: any text must be read without harm, and
// the version order must stay an order (a text equals itself; swapping the two flips the result).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/UpdateRules.h"
#include "base/AsciiText.h"
#include "base/TextLines.h"
#include "base/VersionText.h"

using namespace quelmar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t cut = text.find('\0');
    const std::string_view a = text.substr(0, cut);
    const std::string_view b = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);

    if (CompareVersionTexts(a, a) != 0) abort();
    if (CompareVersionTexts(a, b) != -CompareVersionTexts(b, a)) abort();

    for (const std::string& line : SplitLines(text))
        if (line.find_first_of("\r\n") != std::string::npos) abort();

    // An offer is always of a newer version than the local file's first line (or the stand-in).
    if (const auto offer = FindUpdateOffer(a, std::string(b))) {
        const auto local = SplitLines(b);
        const std::string installed = local.empty() || IsBlank(local[0]) ? kUnknownInstalledVersion : local[0];
        if (!IsVersionText(offer->Version) || CompareVersionTexts(offer->Version, installed) <= 0) abort();
    }
    IsNewVersionNoticeDue(a, std::string(b));
    return 0;
}
