// ProgramListing.h — the installed programs as the console's list command prints them: a block of
// lines per program for people, or one JSON document for scripts. The JSON field names are
// documented in the README and are kept stable; new fields may be added, none renamed.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace quelmar {

class JsonWriter;

struct ListedProgram {
    std::string Name;                              // DisplayName
    std::optional<std::string> Publisher;          // absent when the entry has none
    std::optional<std::string> Version;            // DisplayVersion
    std::optional<std::string> InstallDate;        // InstallDate as stored (normally yyyymmdd)
    std::optional<std::string> InstallDateShown;   // as the user reads dates; the text shows it
    std::string Source;                            // which Uninstall key: "machine"
    std::string SubKey;                            // the entry's key name
    std::optional<std::string> UninstallCommand;   // UninstallString as stored
    bool CorrectlyInstalled = true;                // the uninstaller the entry names exists
    std::string Installer = "other";               // InstallerKindId: "msi", "inno", "nsis", "other"
};

// Sorted by name (ASCII letters folded), then by source and subkey, so the output is the same
// from run to run whatever order the registry lists the keys in.
void SortForListing(std::vector<ListedProgram>& programs);

// One program as a JSON object, the same fields wherever a program is written (the list, an
// uninstall's report).
void WriteProgramJson(JsonWriter& json, const ListedProgram& program);

std::string ProgramsJson(const std::vector<ListedProgram>& programs);
std::string ProgramsText(const std::vector<ListedProgram>& programs);

}  // namespace quelmar
