// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/AreaShares.h"

#include <algorithm>

namespace quelmar {

// Lays both pixel rows on a common scale of from × to units and lists, for each new pixel, the
// source pixels it overlaps.
std::vector<std::vector<AreaShare>> AreaShares(int from, int to) {
    std::vector<std::vector<AreaShare>> shares(size_t(to > 0 ? to : 0));
    for (int i = 0; i < to; ++i) {
        const int64_t start = int64_t(i) * from, end = start + from;
        // With from 3 and to 2, new pixel 0 spans 0 to 3 and takes 2 from source pixel 0 and 1
        // from source pixel 1.
        for (int s = int(start / to); s < from && int64_t(s) * to < end; ++s) {
            const int64_t overlap = std::min(end, int64_t(s + 1) * to) - std::max(start, int64_t(s) * to);
            if (overlap > 0) shares[size_t(i)].push_back({s, overlap});
        }
    }
    return shares;
}

}  // namespace quelmar
