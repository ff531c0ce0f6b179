// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/ItemSummary.h"

namespace quelmar {

std::string ItemSummary(const std::vector<std::string>& items, size_t shown) {
    std::string text;
    for (size_t i = 0; i < items.size() && i < shown; ++i) {
        if (!text.empty()) text += '\n';
        text += items[i];
    }
    if (items.size() > shown) text += "\n... and " + std::to_string(items.size() - shown) + " more.";
    return text;
}

}  // namespace quelmar
