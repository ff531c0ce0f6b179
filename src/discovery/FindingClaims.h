// FindingClaims.h — which of several programs uninstalled together a finding belongs to. One walk
// of the disk and the registry serves them all, so each candidate is judged for every one of them:
// the programs whose evidence is strongest claim it (a finding inside one program's folder is that
// program's, even when another program's name also fits it), and a finding that two of them claim
// goes only once both are gone.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstddef>
#include <vector>

#include "discovery/FindingEvidence.h"

namespace quelmar {

struct FindingClaim {
    Confidence Level = Confidence::Weak;   // the claimants' evidence
    std::vector<size_t> Programs;          // the claimants, by their index; never empty
};

// `evidence[i]` is the finding's evidence for program i; `foundBy` is the program whose search term
// found it (it alone claims a finding that no program has better than weak evidence for).
FindingClaim ClaimOf(const std::vector<Evidence>& evidence, size_t foundBy);

// Whether a finding may go now: every program that claims it has been uninstalled (`done[i]` for
// program i).
bool ClaimSettled(const FindingClaim& claim, const std::vector<bool>& done);

}  // namespace quelmar
