/*
 * Checks the short text for a byte count: units step by 1024 and surplus decimals are cut, never
 * rounded up. The largest 64-bit count, just under 16 EB, shows "15.9 EB", while 5.25 GB keeps
 * both decimals.
 */
#include <gtest/gtest.h>

#include "base/SizeText.h"

using namespace quelmar;

TEST(SizeText, Cases) {
    const struct {
        uint64_t bytes;
        const char* shown;
    } cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {1024 * 1024 - 1, "1023 KB"},           // cut, not rounded up to "1024 KB"
        {1024 * 1024, "1 MB"},
        {10 * 1024 * 1024 + 512 * 1024, "10.5 MB"},
        {uint64_t(1) << 30, "1 GB"},
        {(uint64_t(5) << 30) + (uint64_t(1) << 28), "5.25 GB"},
        {uint64_t(123) << 40, "123 TB"},
        {~uint64_t(0), "15.9 EB"},
    };
    for (const auto& c : cases) EXPECT_EQ(SizeText(c.bytes), c.shown) << c.bytes;
}
