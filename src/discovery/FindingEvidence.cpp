// Portable: no Windows headers; built natively for tests and fuzzing.
#include "discovery/FindingEvidence.h"

#include <iterator>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "inventory/InstallerKind.h"

namespace quelmar {

const GenericWord kGenericWords[] = {
    {"Internet", "Windows' own browser and its settings are named so"},
    {"Explorer", "the Windows shell and its browser"},
    {"Player", "media players of every maker, Windows' own among them"},
    {"Media", "Windows' media components"},
    {"Notes", "note-taking programs of many makers"},
    {"Update", "every maker's updater"},
    {"Updater", "every maker's updater"},
    {"Agent", "background helpers of many makers"},
    {"Service", "services of every maker"},
    {"Tools", "tool folders of many makers"},
    {"Tool", "tool folders of many makers"},
    {"Mail", "mail programs of many makers, Windows' own among them"},
    {"Help", "help files of every program"},
    {"Setup", "every installer"},
    {"Installer", "every installer, and Windows Installer"},
    {"Launcher", "launchers of many makers"},
    {"Client", "clients of many makers"},
    {"Helper", "background helpers of many makers"},
    {"Runtime", "shared runtimes of many makers"},
    {"Common", "components that programs share"},
    {"Shared", "components that programs share"},
    {"Data", "every program's data"},
    {"Cache", "every program's caches"},
    {"Logs", "every program's logs"},
    {"Config", "every program's settings"},
    {"Settings", "every program's settings"},
    {"Plugins", "every program's plug-ins"},
    {"Drivers", "the system's device drivers"},
    {"Backup", "backup programs and every program's backups"},
    {"Sync", "synchronisation programs of many makers"},
    {"Viewer", "viewers of many makers"},
    {"Editor", "editors of many makers"},
    {"Studio", "development tools of many makers"},
    {"Manager", "managers of many makers"},
    {"Center", "control centres of many makers"},
    {"Browser", "browsers of every maker"},
    {"Photos", "Windows' own photo program"},
    {"Music", "the user's music and Windows' own player"},
    {"Games", "the user's games and their saves"},
    {"Office", "office suites of several makers"},
    {"Security", "the system's own security settings"},
    {"Network", "the system's own network settings"},
    {"System", "the system itself"},
    {"Desktop", "the user's desktop"},
    {"Documents", "the user's own files"},
};
const size_t kGenericWordCount = std::size(kGenericWords);

namespace {

constexpr const char* kLegalForms[] = {"Inc", "Inc.", "Incorporated", "LLC", "L.L.C.", "Ltd", "Ltd.", "Limited",
                                       "GmbH", "AG", "Corp", "Corp.", "Corporation", "Co", "Co.", "S.A.",
                                       "SA", "S.A.S.", "B.V.", "BV", "Pty", "Pty.", "Oy", "AB", "KG", "PLC", "s.r.o."};

bool IsSeparator(char c) { return c == ' ' || c == '-' || c == '_' || c == ',' || c == '.' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The words of a name: runs of characters between separators.
std::vector<std::string_view> Words(std::string_view name) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < name.size()) {
        while (at < name.size() && IsSeparator(name[at])) ++at;
        const size_t start = at;
        while (at < name.size() && !IsSeparator(name[at])) ++at;
        if (at > start) words.push_back(name.substr(start, at - start));
    }
    return words;
}

bool IsGenericWord(std::string_view word) {
    for (size_t i = 0; i < kGenericWordCount; ++i)
        if (AsciiSameText(word, kGenericWords[i].Word)) return true;
    return false;
}

// "2", "2.1.3", "v2", "v2.1", "10.0.19045".
bool IsVersionWord(std::string_view word) {
    if (word.empty()) return false;
    if (word[0] == 'v' || word[0] == 'V') word.remove_prefix(1);
    if (word.empty() || !IsDigit(word[0])) return false;
    for (const char c : word)
        if (!IsDigit(c) && c != '.') return false;
    return true;
}

// "(x64)", "(64-bit)", "[x86]", "(32 bit)", "(ARM64)".
bool IsBitnessMark(std::string_view part) {
    if (part.size() < 3) return false;
    const char open = part.front(), close = part.back();
    if (!((open == '(' && close == ')') || (open == '[' && close == ']'))) return false;
    const std::string inner = AsciiLowerCase(Trim(part.substr(1, part.size() - 2)));
    for (const char* mark : {"x64", "x86", "64-bit", "32-bit", "64 bit", "32 bit", "amd64", "arm64", "win64", "win32"})
        if (inner == mark) return true;
    return false;
}

std::string LastComponent(std::string_view path) { return ExtractFileName(ExcludeTrailingBackslash(path)); }

std::string ParentOf(std::string_view path) { return ExcludeTrailingBackslash(ExtractFilePath(ExcludeTrailingBackslash(path))); }

void AddOnce(std::vector<std::string>& list, std::string value) {
    value = Trim(value);
    if (value.empty() || SameAsAny(value, list)) return;
    list.push_back(std::move(value));
}

Evidence Weak(std::string_view term) {
    if (term.empty()) return {Confidence::Weak, "not named like the program"};
    return {Confidence::Weak, "name contains '" + std::string(term) + "'"};
}

}  // namespace

bool SameAsAny(std::string_view name, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (!n.empty() && AsciiSameText(name, n)) return true;
    return false;
}

bool IsDataPlace(std::string_view folder, const std::vector<std::string>& dataPlaces) {
    const std::string f = ExcludeTrailingBackslash(folder);
    for (const std::string& place : dataPlaces)
        if (AsciiSameText(f, ExcludeTrailingBackslash(place))) return true;
    return false;
}

const char* ConfidenceText(Confidence level) {
    switch (level) {
        case Confidence::Owned: return "certain";
        case Confidence::Named: return "strong";
        case Confidence::Weak: break;
    }
    return "weak";
}

bool IsGenericName(std::string_view name) {
    const std::vector<std::string_view> words = Words(Trim(name));
    if (words.empty()) return true;
    for (const std::string_view word : words)
        if (!IsGenericWord(word) && !IsVersionWord(word)) return false;
    return true;
}

std::string NameWithoutVersion(std::string_view displayName) {
    std::string name = Trim(displayName);
    for (bool changed = true; changed;) {
        changed = false;
        // A trailing bracketed mark.
        if (!name.empty() && (name.back() == ')' || name.back() == ']')) {
            const size_t open = name.find_last_of(name.back() == ')' ? '(' : '[');
            if (open != std::string::npos && open > 0 && IsBitnessMark(std::string_view(name).substr(open))) {
                name = TrimRight(std::string_view(name).substr(0, open));
                changed = true;
                continue;
            }
        }
        // A trailing version word, and "version" before it.
        const size_t space = name.find_last_of(' ');
        if (space == std::string::npos) break;
        if (IsVersionWord(std::string_view(name).substr(space + 1))) {
            name = TrimRight(std::string_view(name).substr(0, space));
            while (!name.empty() && (name.back() == '-' || name.back() == ',')) name = TrimRight(name.substr(0, name.size() - 1));
            const size_t before = name.find_last_of(' ');
            if (before != std::string::npos && AsciiSameText(std::string_view(name).substr(before + 1), "version"))
                name = TrimRight(std::string_view(name).substr(0, before));
            changed = true;
        }
    }
    return name.empty() ? Trim(displayName) : name;
}

std::string MakerWithoutLegalForm(std::string_view publisher) {
    std::string maker = Trim(publisher);
    for (bool changed = true; changed;) {
        changed = false;
        const size_t space = maker.find_last_of(" ,");
        if (space == std::string::npos) break;
        const std::string_view last = std::string_view(maker).substr(space + 1);
        for (const char* form : kLegalForms) {
            if (!AsciiSameText(last, form)) continue;
            maker = TrimRight(std::string_view(maker).substr(0, space));
            while (!maker.empty() && maker.back() == ',') maker = TrimRight(maker.substr(0, maker.size() - 1));
            changed = true;
            break;
        }
    }
    return maker;
}

ProgramNames NamesOfProgram(std::string_view displayName, std::string_view publisher, std::string_view installFolder,
                            const std::vector<std::string>& dataPlaces) {
    ProgramNames names;
    AddOnce(names.Names, std::string(displayName));
    AddOnce(names.Names, NameWithoutVersion(displayName));
    const std::string folder = ExcludeTrailingBackslash(Trim(installFolder));
    if (!folder.empty()) {
        // A generic folder name ("Notes") still names the program, but only under its maker's folder.
        const std::string own = LastComponent(folder);
        if (own.find(':') == std::string::npos) AddOnce(names.Names, own);
    }
    if (!IsBlank(publisher)) {
        AddOnce(names.Makers, std::string(publisher));
        AddOnce(names.Makers, MakerWithoutLegalForm(publisher));
    }
    if (!folder.empty()) {
        const std::string parent = ParentOf(folder);
        const std::string parentName = LastComponent(parent);
        if (!parent.empty() && !IsDataPlace(parent, dataPlaces) && IsDataPlace(ParentOf(parent), dataPlaces) &&
            !IsGenericName(parentName))
            AddOnce(names.Makers, parentName);
    }
    return names;
}

bool PathIsInside(std::string_view path, std::string_view folder) {
    const std::string p = ExcludeTrailingBackslash(path), f = ExcludeTrailingBackslash(folder);
    if (f.empty() || p.size() < f.size() || !AsciiStartsWithText(p, f)) return false;
    return p.size() == f.size() || p[f.size()] == '\\';
}

Evidence PathEvidence(std::string_view path, std::string_view term, const ProgramNames& names,
                      std::string_view ownedFolder, const std::vector<std::string>& dataPlaces) {
    if (!Trim(ownedFolder).empty() && PathIsInside(path, ownedFolder))
        return {Confidence::Owned, "inside its install folder"};
    const std::string name = LastComponent(path);
    const std::string parent = ParentOf(path);
    if (SameAsAny(name, names.Names)) {
        const bool generic = IsGenericName(name);
        if (!generic && IsDataPlace(parent, dataPlaces)) return {Confidence::Named, "named like the program"};
        if (SameAsAny(LastComponent(parent), names.Makers) && IsDataPlace(ParentOf(parent), dataPlaces))
            return {Confidence::Named, "named like the program under its maker's folder"};
    }
    return Weak(term);
}

Evidence KeyEvidence(std::string_view keyPath, std::string_view term, const ProgramNames& names) {
    const std::string path = CleanKeyPath(keyPath);
    const std::string name = LastComponent(path);
    std::string parent = ParentOf(path);
    if (SameAsAny(name, names.Names)) {
        const auto isSoftware = [](std::string_view key) {
            return AsciiSameText(key, "Software") || AsciiSameText(key, "Software\\Wow6432Node");
        };
        if (!IsGenericName(name) && isSoftware(parent)) return {Confidence::Named, "named like the program"};
        if (SameAsAny(LastComponent(parent), names.Makers) && isSoftware(ParentOf(parent)))
            return {Confidence::Named, "named like the program under its maker's key"};
    }
    return Weak(term);
}

Evidence ShortcutEvidence(std::string_view target, std::string_view term, std::string_view ownedFolder) {
    if (!Trim(ownedFolder).empty() && !Trim(target).empty() && PathIsInside(Trim(target), ownedFolder))
        return {Confidence::Owned, "leads to " + ExtractFileName(Trim(target)) + " in its install folder"};
    if (Trim(target).empty()) return {Confidence::Weak, "its target is unknown; name contains '" + std::string(term) + "'"};
    return {Confidence::Weak, "leads outside its install folder"};
}

Evidence ValueEvidence(std::string_view valueName, std::string_view data, std::string_view term,
                       std::string_view ownedFolder) {
    if (!Trim(ownedFolder).empty()) {
        // Paths as value names: "C:\Program Files\Acmecme.exe" (MUICache adds ".FriendlyAppName").
        const std::string name = Trim(valueName);
        if (name.size() > 2 && name[1] == ':' && PathIsInside(name.substr(0, name.find(".FriendlyAppName")), ownedFolder))
            return {Confidence::Owned, "names a file in its install folder"};
        const std::string named = CommandProgram(data);
        if (named.size() > 2 && named[1] == ':' && PathIsInside(named, ownedFolder))
            return {Confidence::Owned, "runs or names " + ExtractFileName(ExcludeTrailingBackslash(named)) +
                                           " in its install folder"};
    }
    return Weak(term);
}

}  // namespace quelmar
