// Portable: no Windows headers; built natively for tests and fuzzing.
#include "app/cli/UninstallReportJson.h"

#include <optional>

#include "base/AsciiText.h"
#include "base/JsonWriter.h"
#include "inventory/InstallerKind.h"

namespace quelmar {

namespace {

// Empty text in the report stands for "not known", and scripts get null for it instead of an empty
// string.
std::optional<std::string> Present(const std::string& value) {
    if (value.empty()) return std::nullopt;
    return value;
}

// The finish page's title as one word.
const char* ResultId(const UninstallReport& report) {
    // The word is derived from the title's exact text, so a title reworded in ReportTitle must be
    // changed here too, or its reports would come out as "nothingRemoved".
    const std::string title = ReportTitle(report);
    if (title == "Uninstall Complete") return "complete";
    if (title == "Uninstall Incomplete") return "incomplete";
    return "nothingRemoved";
}

// "2026-12-15 18:03:11" as ISO 8601 local time, as backups --json writes its dates.
std::optional<std::string> DateIso(const std::string& date) {
    if (date.empty()) return std::nullopt;
    std::string iso = date;
    // Only the first space is replaced, giving "2026-12-15T18:03:11". No zone is added, and text
    // without a space passes unchanged.
    const size_t space = iso.find(' ');
    if (space != std::string::npos) iso[space] = 'T';
    return iso;
}

std::optional<std::string> InstallerId(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // A recognised text becomes the same id the list uses; one that is not recognised is passed on
    // as it stands, so the information is not lost.
    const std::optional<InstallerKind> kind = InstallerKindFromText(text);
    return kind ? std::string(InstallerKindId(*kind)) : text;
}

}  // namespace

// `program` may be null, for a folder's uninstall or a leftover cleanup. The keys are written in a
// fixed order, and absent values are written as null rather than left out, so a script finds the
// same fields in each report, apart from "folder".
std::string UninstallReportJson(const UninstallReport& report, const ListedProgram* program) {
    JsonWriter json;
    json.BeginObject();
    // The key is written first and each branch must supply its value: the list's object, or null
    // followed by the extra "folder" key.
    json.Key("program");
    if (program) WriteProgramJson(json, *program);
    else json.Null().Key("folder").String(report.Program);
    json.Key("result").String(ResultId(report));
    json.Key("date").StringOrNull(DateIso(report.Date));
    json.Key("mode").StringOrNull(Present(AsciiLowerCase(report.Mode)));
    json.Key("installer").StringOrNull(InstallerId(report.Installer));
    json.Key("restorePoint").StringOrNull(Present(report.RestorePoint));

    json.Key("uninstaller").BeginObject();
    json.Key("command").StringOrNull(Present(report.Command));
    // Null means that no exit code was recorded, which keeps it distinct from an exit code of 0.
    json.Key("exitCode");
    if (report.ExitCode) json.Integer(*report.ExitCode);
    else json.Null();
    json.Key("outcome").String(report.UninstallerOutcome);
    // What the user was told when the leftovers were kept.
    json.Key("note").StringOrNull(Present(report.Note));
    json.EndObject();

    json.Key("removedAnyway").Bool(report.RemovedAnyway);
    json.Key("backup").StringOrNull(Present(report.Backup));

    // Taken once, so the six numbers come from a single count of the report.
    const ReportCounts c = report.Counts();
    json.Key("counts").BeginObject();
    json.Key("removed").Integer(c.Removed);
    json.Key("alreadyGone").Integer(c.AlreadyGone);
    json.Key("kept").Integer(c.KeptByUser);
    json.Key("refused").Integer(c.Refused);
    json.Key("notBackedUp").Integer(c.NotBackedUp);
    json.Key("failed").Integer(c.Failed);
    json.EndObject();

    json.Key("items").BeginArray();
    // Items keep the report's order and are all written, whatever their result, so a script can
    // filter on "result" itself.
    for (const ReportItem& item : report.Items) {
        json.BeginObject();
        json.Key("result").String(ItemResultId(item.Result));
        json.Key("kind").String(item.Kind);
        json.Key("item").String(item.Text);
        json.Key("reason").StringOrNull(Present(item.Reason));
        json.Key("evidence").StringOrNull(Present(item.Evidence));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return json.Text();
}

}  // namespace quelmar
