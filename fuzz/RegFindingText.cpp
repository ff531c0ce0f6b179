// Reading registry findings back from their text: any text must parse, and the parts must survive
// being written and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "discovery/RegFindingText.h"

using namespace quelmar;

// Parses each input once as a key finding and once as a value finding, checks the shape of the
// parts, then writes them out and parses them again, aborting on a difference.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const RegFindingParts key = ParseKeyFindingText(text);
    if (key.RootName.find('\\') != std::string::npos || !key.ValueName.empty()) abort();
    // Only text with a backslash has to survive the round trip; without one, just the shape of the
    // parts is checked.
    if (text.find('\\') != std::string_view::npos) {
        const RegFindingParts again = ParseKeyFindingText(KeyFindingText(key.RootName, key.KeyPath));
        if (again.RootName != key.RootName || again.KeyPath != key.KeyPath) abort();
    }

    const RegFindingParts value = ParseValueFindingText(text);
    if (value.ValueName.find_first_of("\\:") != std::string::npos) abort();
    // Runs for any input, so a crash in the writer shows even where the comparison below is
    // skipped.
    const RegFindingParts again = ParseValueFindingText(ValueFindingText(value.RootName, value.KeyPath, value.ValueName));
    if (text.find('\\') != std::string_view::npos &&
        (again.RootName != value.RootName || again.KeyPath != value.KeyPath || again.ValueName != value.ValueName))
        abort();
    return 0;
}
