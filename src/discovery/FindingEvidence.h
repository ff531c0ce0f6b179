// FindingEvidence.h — why a candidate found by a search term belongs to the program being
// uninstalled, and how sure that is. A name that merely contains a term proves nothing: "Internet"
// occurs in the names of Windows' own folders and keys. A finding is the program's because it lies
// in the program's own folder, or because its whole name is the program's name where programs keep
// their data; anything else is for the user to judge and is never removed unattended.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

enum class Confidence {
    Owned,   // certain: inside the program's own install folder, or its own Uninstall entry
    Named,   // strong: its whole name is the program's, where programs keep their data
    Weak,    // only a term occurs in its name: shown unchecked, never removed unattended
};

struct Evidence {
    Confidence Level = Confidence::Weak;
    std::string Why;   // a few words for the Review page and the log
};

// "certain", "strong", "weak".
const char* ConfidenceText(Confidence level);

// Words that name a kind of program rather than one program. A name equal to one of them (or made
// only of them) counts only under its maker's folder or key.
struct GenericWord {
    const char* Word;
    const char* Why;
};
extern const GenericWord kGenericWords[];
extern const size_t kGenericWordCount;

// True for a name made only of generic words, digits and separators ("Internet", "Media Player",
// "Update 2"). ASCII letters compare folded.
bool IsGenericName(std::string_view name);

// "Acme Tool 2.1.3 (x64)" -> "Acme Tool": a trailing version, "version x.y", "v2", a bitness or
// architecture mark in parentheses or brackets, and the separators before them are dropped.
std::string NameWithoutVersion(std::string_view displayName);

// "Acme Software, Inc." -> "Acme Software": a trailing legal form and the separators before it.
std::string MakerWithoutLegalForm(std::string_view publisher);

// The names a program is known by where it keeps its data, and the names of its maker.
struct ProgramNames {
    std::vector<std::string> Names;    // the display name, without its version, the install folder's name
    std::vector<std::string> Makers;   // the publisher, without its legal form, the install folder's parent
};

// `installFolder` is the program's own folder, "" when it has none or shares it with other programs
// (a maker's folder given as InstallLocation is not its own): its name is one of the program's
// (a generic one counting only under the maker), and its parent's name is a maker's name when the
// parent lies directly in a data place.
ProgramNames NamesOfProgram(std::string_view displayName, std::string_view publisher, std::string_view installFolder,
                            const std::vector<std::string>& dataPlaces);

// `name` is one of `names` (ASCII letters folded; blank names never match).
bool SameAsAny(std::string_view name, const std::vector<std::string>& names);
// `folder` is one of `dataPlaces` (a final backslash ignored).
bool IsDataPlace(std::string_view folder, const std::vector<std::string>& dataPlaces);

// `path` is or lies inside `folder` (full paths; ASCII letters folded, a final backslash ignored).
bool PathIsInside(std::string_view path, std::string_view folder);

// A folder or file found by `term`. `ownedFolder` is the program's install folder when it is its
// own ("" otherwise); `dataPlaces` are the folders where programs keep their data (Program Files in
// both views, ProgramData, AppData Roaming, Local and LocalLow, the Start-menu program folders).
Evidence PathEvidence(std::string_view path, std::string_view term, const ProgramNames& names,
                      std::string_view ownedFolder, const std::vector<std::string>& dataPlaces);

// A registry key found by `term`, its path below the root ("Software\Acme\Notes"). Named when its
// whole last name is the program's directly under Software (or Software\Wow6432Node) or under its
// maker's key there; a generic name only under its maker's key.
Evidence KeyEvidence(std::string_view keyPath, std::string_view term, const ProgramNames& names);

// A shortcut, by where it leads: into the program's own folder, or not (a shortcut is never the
// program's by its name: "Sync Agent.lnk" may lead into another program's folder).
Evidence ShortcutEvidence(std::string_view target, std::string_view term, std::string_view ownedFolder);

// A registry value, by what it names: its data (a path or a command line) or its name (SharedDLLs
// and MUICache values are named by paths) naming a file or folder of the program's own folder.
Evidence ValueEvidence(std::string_view valueName, std::string_view data, std::string_view term,
                       std::string_view ownedFolder);

}  // namespace quelmar
