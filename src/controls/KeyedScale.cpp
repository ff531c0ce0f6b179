// Portable: no Windows headers; built natively for tests and fuzzing.
#include "controls/KeyedScale.h"

#include "base/AreaShares.h"

namespace quelmar {

namespace {

// The offsets are computed as size_t, so a large picture does not overflow int.
const uint8_t* PixelAt(const Bgr24Pixels& p, int x, int y) { return p.Pixels + size_t(y) * p.Stride + size_t(x) * 3; }

}  // namespace

// Sums the weighted source pixels under each target pixel, leaving out those of the key colour,
// and divides by the weight that was counted. If the average still equals the key, flipping the
// lowest bit of blue moves it one step without leaving 0 to 255.
void ScaleKeyedPicture(const Bgr24Pixels& source, const Bgr24Pixels& target, std::optional<Bgr24Color> key) {
    if (source.Width <= 0 || source.Height <= 0) return;
    const auto across = AreaShares(source.Width, target.Width), down = AreaShares(source.Height, target.Height);
    const int64_t whole = int64_t(source.Width) * source.Height;
    for (int y = 0; y < target.Height; ++y)
        for (int x = 0; x < target.Width; ++x) {
            int64_t covered = 0, sum[3] = {0, 0, 0};
            for (const AreaShare& row : down[size_t(y)])
                for (const AreaShare& column : across[size_t(x)]) {
                    const uint8_t* p = PixelAt(source, column.Index, row.Index);
                    if (key && Bgr24Color{p[0], p[1], p[2]} == *key) continue;
                    const int64_t weight = row.Weight * column.Weight;
                    covered += weight;
                    for (int c = 0; c < 3; ++c) sum[c] += weight * p[c];
                }
            uint8_t* out = target.Pixels + size_t(y) * target.Stride + size_t(x) * 3;
            // For a 4 × 2 source whole is 8: covered = 3 gives the key, covered = 4 an average.
            // This also catches covered = 0, which would otherwise be a division by zero below.
            if (key && 2 * covered < whole) {
                out[0] = key->Blue;
                out[1] = key->Green;
                out[2] = key->Red;
                continue;
            }
            // Adding half the divisor rounds to nearest: 10 and 11 with weight 1 each give (21 +
            // 1) / 2 = 11.
            for (int c = 0; c < 3; ++c) out[c] = uint8_t((sum[c] + covered / 2) / covered);
            // Neighbours a step off the key on either side can round to it exactly.
            if (key && Bgr24Color{out[0], out[1], out[2]} == *key) out[0] ^= 1;
        }
}

}  // namespace quelmar
