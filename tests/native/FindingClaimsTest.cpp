/*
 * Checks which programs a finding belongs to when several are handled together, and when that
 * claim is settled. ClaimOf picks the claimants from one piece of evidence per program;
 * ClaimSettled then looks those indexes up in a list of programs that are gone.
 */
#include <gtest/gtest.h>

#include "discovery/FindingClaims.h"

using namespace quelmar;

namespace {
Evidence Owned() { return {Confidence::Owned, "inside its install folder"}; }
Evidence Named() { return {Confidence::Named, "named like the program"}; }
Evidence Weak() { return {Confidence::Weak, "name contains a term"}; }
}  // namespace

// Programs holds the indexes of those that share the strongest level, so {Named, Weak, Named}
// gives {0, 2} although program 1 found it. When all are Weak, foundBy decides and a shared term
// makes no shared claim.
TEST(ClaimOf, TheStrongestEvidenceDecides) {
    const struct {
        const char* what;
        std::vector<Evidence> evidence;
        size_t foundBy;
        Confidence level;
        std::vector<size_t> programs;
    } cases[] = {
        {"inside one program's folder, named like another", {Named(), Owned(), Weak()}, 0, Confidence::Owned, {1}},
        {"named like two siblings' data", {Named(), Weak(), Named()}, 1, Confidence::Named, {0, 2}},
        {"inside a folder two programs share", {Owned(), Owned()}, 1, Confidence::Owned, {0, 1}},
        {"only a term of one of them", {Weak(), Weak()}, 1, Confidence::Weak, {1}},
        {"one program alone", {Named()}, 0, Confidence::Named, {0}},
    };
    for (const auto& c : cases) {
        const FindingClaim claim = ClaimOf(c.evidence, c.foundBy);
        EXPECT_EQ(claim.Level, c.level) << c.what;
        EXPECT_EQ(claim.Programs, c.programs) << c.what;
    }
}

TEST(ClaimSettled, OnlyOnceEveryClaimantIsGone) {
    const FindingClaim shared{Confidence::Named, {0, 2}};
    EXPECT_FALSE(ClaimSettled(shared, {true, true, false})) << "the second claimant declined its uninstall";
    EXPECT_TRUE(ClaimSettled(shared, {true, false, true}));
    // Index 2 lies past the end of a one-element list and counts as still present.
    EXPECT_FALSE(ClaimSettled(shared, {true})) << "a claimant the list does not cover is not gone";
}
