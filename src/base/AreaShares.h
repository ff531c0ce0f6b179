// AreaShares.h — the weights of area-averaged scaling along one axis: which source pixels lie
// under each new pixel, and how much of it each covers.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <vector>

namespace quelmar {

struct AreaShare {
    int Index;        // the source pixel
    int64_t Weight;   // the length it covers, in units of 1 / (from × to) of a new pixel's span
};

// For each of `to` new pixels, the shares of the `from` source pixels. A new pixel spans `from`
// units and a source pixel `to` units, so the weights of each new pixel add up to `from`.
std::vector<std::vector<AreaShare>> AreaShares(int from, int to);

}  // namespace quelmar
