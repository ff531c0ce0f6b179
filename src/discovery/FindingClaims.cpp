// Portable: no Windows headers; built natively for tests and fuzzing.
#include "discovery/FindingClaims.h"

namespace quelmar {

FindingClaim ClaimOf(const std::vector<Evidence>& evidence, size_t foundBy) {
    FindingClaim claim;
    // Owned beats Named beats Weak; the enumeration runs from the strongest.
    for (const Confidence level : {Confidence::Owned, Confidence::Named}) {
        for (size_t i = 0; i < evidence.size(); ++i)
            if (evidence[i].Level == level) claim.Programs.push_back(i);
        if (!claim.Programs.empty()) {
            claim.Level = level;
            return claim;
        }
    }
    claim.Programs.push_back(foundBy);
    return claim;
}

bool ClaimSettled(const FindingClaim& claim, const std::vector<bool>& done) {
    for (size_t program : claim.Programs)
        if (program >= done.size() || !done[program]) return false;
    return true;
}

}  // namespace quelmar
