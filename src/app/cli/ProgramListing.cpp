// Portable: no Windows headers; built natively for tests and fuzzing.
#include "app/cli/ProgramListing.h"

#include <algorithm>
#include <tuple>

#include "base/AsciiText.h"
#include "base/JsonWriter.h"

namespace quelmar {

// Names are compared without ASCII case, so "acme" and "Acme" tie and the source decides, then the
// subkey, both compared byte by byte. Entries equal in all three keep the order they came in.
void SortForListing(std::vector<ListedProgram>& programs) {
    std::stable_sort(programs.begin(), programs.end(), [](const ListedProgram& a, const ListedProgram& b) {
        const int byName = AsciiCompareText(a.Name, b.Name);
        if (byName != 0) return byName < 0;
        return std::tie(a.Source, a.SubKey) < std::tie(b.Source, b.SubKey);
    });
}

// Writes a bare object, so the caller must have the writer at a place where a value may stand: an
// array element or just after a key. InstallDateShown is left out; scripts get the stored date.
void WriteProgramJson(JsonWriter& json, const ListedProgram& p) {
    json.BeginObject();
    json.Key("name").String(p.Name);
    json.Key("publisher").StringOrNull(p.Publisher);
    json.Key("version").StringOrNull(p.Version);
    json.Key("installDate").StringOrNull(p.InstallDate);
    json.Key("source").String(p.Source);
    json.Key("subkey").String(p.SubKey);
    json.Key("uninstallCommand").StringOrNull(p.UninstallCommand);
    json.Key("correctlyInstalled").Bool(p.CorrectlyInstalled);
    json.Key("installer").String(p.Installer);
    json.EndObject();
}

std::string ProgramsJson(const std::vector<ListedProgram>& programs) {
    JsonWriter json;
    // The array is opened before the loop, so an empty list still gives a document with an empty
    // "programs" array.
    json.BeginObject().Key("programs").BeginArray();
    for (const ListedProgram& p : programs) WriteProgramJson(json, p);
    json.EndArray().EndObject();
    return json.Text();
}

std::string ProgramsText(const std::vector<ListedProgram>& programs) {
    const auto shown = [](const std::optional<std::string>& v) { return v ? *v : std::string("N/A"); };
    std::string text;
    for (const ListedProgram& p : programs) {
        // The text is empty only before the first block, which puts a blank line between blocks
        // and none at either end.
        if (!text.empty()) text += "\n";
        text += p.Name + "\n";
        text += "  Publisher:           " + shown(p.Publisher) + "\n";
        text += "  Version:             " + shown(p.Version) + "\n";
        // The readable date wins, the stored one stands in for it, and "N/A" appears when both are
        // absent.
        text += "  Install date:        " + shown(p.InstallDateShown ? p.InstallDateShown : p.InstallDate) + "\n";
        text += "  Source:              " + p.Source + "\n";
        text += "  Subkey:              " + p.SubKey + "\n";
        text += "  Uninstall command:   " + shown(p.UninstallCommand) + "\n";
        text += "  Correctly installed: " + std::string(p.CorrectlyInstalled ? "yes" : "no") + "\n";
        text += "  Installer:           " + p.Installer + "\n";
    }
    return text;
}

}  // namespace quelmar
