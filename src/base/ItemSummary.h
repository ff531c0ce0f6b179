// ItemSummary.h — a long list of items told in a message: the first few, one a line, and how
// many more there are.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <vector>

namespace quelmar {

// The first `shown` items, one a line, then "... and N more." when some are left out.
std::string ItemSummary(const std::vector<std::string>& items, size_t shown = 5);

}  // namespace quelmar
