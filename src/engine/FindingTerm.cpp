// Portable: no Windows headers; built natively for tests and fuzzing.
#include "engine/FindingTerm.h"

namespace quelmar {

namespace {

bool Matches(const MatchTerms& one, FindingKind kind, std::string_view what) {
    switch (kind) {
        case FindingKind::File: return FileMatches(one, what);
        case FindingKind::Folder: return FolderMatches(one, what);
        case FindingKind::Shortcut: return ShortcutTargetMatches(one, what);
        case FindingKind::RegistryKey: return RegKeyMatches(one, what);
        case FindingKind::RegistryValue: return RegValueMatches(one, what);
    }
    return false;
}

}  // namespace

std::string FindingTerm(const MatchTerms& terms, FindingKind kind, std::string_view what) {
    // Each term alone through the scans' own rule, so the answer is the rule's and never a
    // second reading of it.
    for (const MatchTerm& term : terms)
        if (Matches(MatchTerms{term}, kind, what)) return term.Text;
    return {};
}

}  // namespace quelmar
