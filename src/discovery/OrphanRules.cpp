// Portable: no Windows headers; built natively for tests and fuzzing.
#include "discovery/OrphanRules.h"

#include "discovery/FindingEvidence.h"

namespace quelmar {

namespace {

// Letters folded, digits kept, everything else dropped: "Acme-Notes 2" -> "acmenotes2".
std::string Folded(std::string_view name) {
    std::string folded;
    for (const char c : name) {
        // Bytes from 0x80 up are kept unfolded; otherwise a name written wholly in non-ASCII
        // letters would fold to nothing. The cast is needed because char may be signed.
        if (c >= 'A' && c <= 'Z') folded += char(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80) folded += c;
    }
    return folded;
}

// Either name may contain the other: "acme" and "acmenotes2" are related. Names under 3 characters
// relate to nothing, since they occur in too many others, and an empty one would be found in every
// name.
bool Related(const std::string& a, const std::string& b) {
    if (a.size() < 3 || b.size() < 3) return false;
    return a.find(b) != std::string::npos || b.find(a) != std::string::npos;
}

OrphanVerdict Kept(std::string why) { return {false, false, std::move(why)}; }

}  // namespace

// The legal form has to go before folding: "Acme, Inc." would become "acmeinc", which is not in
// "acmenotes", while "acme" is.
bool NamedForLivingMaker(std::string_view name, const LivingPrograms& living) {
    const std::string folded = Folded(name);
    for (const std::string& maker : living.Makers)
        if (Related(folded, Folded(MakerWithoutLegalForm(maker)))) return true;
    return false;
}

// Without its version "Acme Notes 2.1" folds to "acmenotes" and is found in "acmenotesdata";
// "acmenotes21" would not be. The makers are tried when no program name fits.
bool NamedForLiving(std::string_view name, const LivingPrograms& living) {
    const std::string folded = Folded(name);
    for (const std::string& program : living.Names)
        if (Related(folded, Folded(NameWithoutVersion(program)))) return true;
    return NamedForLivingMaker(name, living);
}

bool UsedByLiving(std::string_view path, const LivingPrograms& living) {
    // Tested both ways: a used file inside the candidate keeps it, and so does a candidate lying
    // inside a used folder.
    for (const std::string& used : living.Paths)
        if (!used.empty() && (PathIsInside(used, path) || PathIsInside(path, used))) return true;
    return false;
}

// Each test can only keep the place, and the first that applies supplies the reason shown; a place
// is an orphan only after passing them all.
OrphanVerdict JudgeDataPlace(const DataPlaceCandidate& c, const LivingPrograms& living, int minimumAgeDays) {
    if (c.SystemPlace) return Kept("a place of Windows");
    if (c.UserData) return Kept("your own documents or saved games");
    if (NamedForLiving(c.Name, living)) return Kept("named like an installed program or its maker");
    if (UsedByLiving(c.Path, living)) return Kept("an installed program, a process, a service, a task or a shortcut uses it");
    if (c.HoldsLivingExecutable) return Kept("holds a program that is installed");
    // The limit itself passes: with a minimum of 30 days, 29 keeps the place and 30 does not.
    if (c.DaysSinceTouched < minimumAgeDays)
        return Kept("changed " + std::to_string(c.DaysSinceTouched) + " days ago");
    return {true, false,
            "no installed program, process, service, task or shortcut uses it; unchanged for " +
                std::to_string(c.DaysSinceTouched) + " days"};
}

OrphanVerdict JudgeReference(const std::vector<NamedTarget>& targets, const LivingPrograms& living) {
    // An empty list would pass the loop untested and leave targets.front() below without an
    // element.
    if (targets.empty()) return Kept("names no file");
    for (const NamedTarget& t : targets) {
        // One target that fails any of these tests keeps the whole reference. This test comes
        // first because a file on an absent drive may look missing without being gone.
        if (!t.FullLocalPath) return Kept("names " + t.Path + ", which is not a full path on a present local drive");
        if (t.Exists) return Kept("names " + t.Path + ", which exists");
        if (UsedByLiving(t.Path, living)) return Kept("names " + t.Path + ", in the folder of an installed program");
    }
    std::string why = "names " + targets.front().Path;
    // Three targets read "names X and 2 more, which no longer exist", X being the first path.
    if (targets.size() > 1) why += " and " + std::to_string(targets.size() - 1) + " more";
    return {true, true, why + (targets.size() > 1 ? ", which no longer exist" : ", which no longer exists")};
}

std::string SuggestedProgramName(std::string_view path, const std::vector<std::string>& dataPlaces) {
    // The first place that contains the path decides, so the order of `dataPlaces` matters when
    // one lies inside another. For C:\ProgramData\Acme\Notes and the place C:\ProgramData (14
    // characters), the rest starts at 15 and its first part, "Acme", is returned. A path that is
    // the place itself is passed over.
    for (const std::string& place : dataPlaces) {
        if (place.empty() || !PathIsInside(path, place) || path.size() <= place.size() + 1) continue;
        const std::string_view rest = path.substr(place.size() + 1);
        return std::string(rest.substr(0, rest.find('\\')));
    }
    // Outside every data place the last part of the path is used without its extension:
    // "setup.old.exe" gives "setup.old", and ".config" stays whole because its only dot is at 0.
    std::string_view name = path.substr(path.find_last_of('\\') == std::string_view::npos ? 0 : path.find_last_of('\\') + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace quelmar
