/*
 * Runs the uninstall sequences from the command line, for named programs, a folder or the
 * leftovers of programs already gone, and turns their outcome into an exit code. Each command
 * first checks its input, then hands RunOnConsole two callables: one starts the engine's sequence,
 * the other reads the finished session. A second thread sets the session's cancel flag on Ctrl+C
 * and is joined before the results are read. Messages go to standard error, which leaves standard
 * output to the JSON document when --json is given.
 */
#include "app/cli/UninstallCommands.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "app/AppPaths.h"
#include "app/ProductInfo.h"
#include "app/cli/CliCommands.h"
#include "app/cli/ConsoleCancel.h"
#include "app/cli/ConsoleOutput.h"
#include "app/cli/ConsoleUninstallView.h"
#include "app/cli/ListCommand.h"
#include "app/cli/UninstallReportJson.h"
#include "base/AsciiText.h"
#include "discovery/FindingEvidence.h"
#include "engine/RemovalCheck.h"
#include "base/JsonWriter.h"
#include "engine/BulkUninstall.h"
#include "engine/LeftoverCleanup.h"
#include "engine/LeftoverScan.h"
#include "engine/UninstallSequence.h"
#include "inventory/OtherListedPrograms.h"
#include "inventory/ProgramEntries.h"
#include "win/FileAttributes.h"
#include "win/Handle.h"
#include "win/MainThreadCall.h"

namespace quelmar {

namespace {

// Converts the whole message to UTF-8 here, so callers pass program names and paths unconverted.
// Lines written straight to out.Err or out.Out have to convert their own parts.
void Fail(CliOutput& out, const std::string& message) {
    out.Err(std::string(kCliProgramName) + ": " + Utf8FromProgramText(message) + "\n");
}

// Text other than "thorough" and "standard" gives Complete, which is also the default when the
// option is absent.
UninstallMode ModeOption(const ParsedCommand& command) {
    const std::string mode = command.Value("--mode", "complete");
    if (mode == "thorough") return UninstallMode::Thorough;
    if (mode == "standard") return UninstallMode::Standard;
    return UninstallMode::Complete;
}

// Declared ahead of its definition because SingleEnd calls it first.
ExitCode ConsoleExitCode(UninstallOutcome outcome, const UninstallSession& session, const ConsoleUninstallView& view,
                         bool json, CliOutput& out);

// Runs `run` with the console as the view and Ctrl+C as Cancel; `end` turns how it ended into the
// exit code and, with --json, prints the report.
template <class Run, class End>
ExitCode RunOnConsole(const ParsedCommand& command, CliOutput& out, Run run, End end) {
    // `run` gets the session and the setup and may return any default-constructible type: an
    // UninstallOutcome for one program, a BulkUninstallResult for several. `end` gets that value
    // with the session, view and options once the watcher thread has stopped.
    InitMainThreadCalls();
    ConsoleUninstallOptions options;
    options.Mode = ModeOption(command);
    options.AssumeYes = command.Has("--yes");
    options.DryRun = command.Has("--dry-run");
    options.RestorePoint = !command.Has("--no-restore-point");
    options.RemoveLeftoversAnyway = command.Has("--remove-leftovers-anyway");
    options.Json = command.Has("--json");
    options.QuietUninstall = command.Has("--quiet");
    // Left unset without the option, so that "not asked for" stays distinct from a folder given.
    if (command.Has("--registry-backup")) options.RegistryBackupFolder = command.Value("--registry-backup");
    ConsoleUninstallView view(out, options, ReadStandardInputLine);
    UninstallSession session(view);

    ConsoleCancel cancel;
    UninstallSetup setup{ProgramBackupStore(), IgnoreFilePath()};
    // The dry run has to reach both sides: the view's options above and the engine's setup here.
    setup.DryRun = options.DryRun;
    // Ctrl+C signals the console's event; a watcher passes it on to the flag the steps read.
    const UniqueHandle finished(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The thread uses `cancel`, `finished` and `session` by reference, so it must be joined before
    // they go out of scope. It waits for either event and then ends.
    std::thread watcher([&] {
        const HANDLE events[] = {cancel.Event(), finished.Get()};
        // When both events are set, the wait reports the lower index, so a Ctrl+C that arrives
        // just as the run finishes still sets the flag.
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) session.CancelRequested = true;
    });
    // decltype does not evaluate its operand, so the sequence is not started here. The variable is
    // declared outside the try block because `end` needs it afterwards.
    auto outcome = decltype(run(session, setup)){};
    try {
        outcome = run(session, setup);
    } catch (...) {
        // Destroying a thread that was not joined ends the process, so the failing path also wakes
        // and joins the watcher before the exception goes on.
        SetEvent(finished.Get());
        watcher.join();
        throw;
    }
    // Joined before `end` reads the session, so that the flag is no longer written from another
    // thread by then.
    SetEvent(finished.Get());
    watcher.join();
    return end(outcome, session, view, options);
}

// One program's uninstall: the exit code, and with --json its report as one document (its lines
// went to standard error).
template <class ReportJson>
auto SingleEnd(CliOutput& out, ReportJson reportJson) {
    // `reportJson` is copied into the returned callable, which outlives this call; `out` is held
    // by reference and must last until the sequence has ended.
    return [&out, reportJson](UninstallOutcome outcome, const UninstallSession& session,
                              const ConsoleUninstallView& view, const ConsoleUninstallOptions& options) {
        const ExitCode code = ConsoleExitCode(outcome, session, view, options.Json, out);
        // The document is printed after the messages and whatever the exit code is, so a failed
        // uninstall is reported too. A report without a date, or a dry run, gives no document.
        if (options.Json && !session.Report.Date.empty() && !options.DryRun) out.Out(reportJson(session.Report));
        return code;
    };
}

// How the sequence ended, as the exit code and a line on standard error.
ExitCode ConsoleExitCode(UninstallOutcome outcome, const UninstallSession& session, const ConsoleUninstallView& view,
                         bool json, CliOutput& out) {
    // The outcomes that return inside the switch are settled by themselves. Completed goes on to
    // the checks below, since a sequence that ran to its end may still have left things behind.
    switch (outcome) {
        case UninstallOutcome::Previewed:
        case UninstallOutcome::Launched:
            return ExitCode::Done;
        case UninstallOutcome::Declined:
            Fail(out, "declined; nothing was changed");
            return ExitCode::Cancelled;
        case UninstallOutcome::Cancelled:
            // The same outcome covers a No at the review and a Ctrl+C; the view's flag tells them
            // apart for the message, while the exit code is the same.
            Fail(out, view.Declined() ? "declined at the review; nothing was removed" : "cancelled");
            return ExitCode::Cancelled;
        case UninstallOutcome::NotUninstalled:
            // A note in the report replaces the general sentence, as it holds the more exact
            // reason.
            Fail(out, session.Report.Note.empty() ? "the program's uninstaller did not complete; nothing was removed"
                                                  : session.Report.Note);
            return ExitCode::Failed;
        case UninstallOutcome::Refused:
        case UninstallOutcome::Failed:
            Fail(out, "the uninstall did not complete");
            return ExitCode::Failed;
        case UninstallOutcome::Completed:
            break;
    }
    // What the report says failed, and anything the backup holds that is still there after all.
    std::vector<std::string> problems;
    // Failed and NotBackedUp are the two results that count as problems here; items the user kept
    // or that were refused do not change the exit code. An item without a reason is described by
    // its result instead.
    for (const ReportItem& item : session.Report.Items)
        if (item.Result == ItemResult::Failed || item.Result == ItemResult::NotBackedUp)
            problems.push_back(item.Text + ": " + (item.Reason.empty() ? ItemResultText(item) : item.Reason));
    for (const std::string& left : RemnantsStillPresent(session.Backup)) {
        bool reported = false;
        // The ": " after the path keeps a longer path from counting as a match: "C:\Acme\a.dll: in
        // use" does not report "C:\Acme", while "c:\acme: in use" does, since ASCII case is
        // ignored. Without this check an item that failed would be printed twice.
        for (const std::string& problem : problems) reported = reported || AsciiStartsWithText(problem, left + ": ");
        if (!reported) problems.push_back(left + ": still present");
    }
    for (const std::string& problem : problems) Fail(out, problem);
    // One problem is enough to turn a completed sequence into PartlyDone, and the closing line
    // that speaks of success is then not printed.
    if (!problems.empty()) return ExitCode::PartlyDone;
    // The closing line is for people: with --json standard output holds the document alone.
    const std::string closing = session.Backup.IndexName.empty()
                                    ? std::string("Uninstalled; nothing needed a backup.\n")
                                    : "Uninstalled; the backup is listed as \"" +
                                          Utf8FromProgramText(session.Backup.IndexName) + "\".\n";
    if (json) out.Err(closing);
    else out.Out(closing);
    return ExitCode::Done;
}

// Several programs: one line per program on standard error, and with --json one document with
// each program's report. Done only when every program was uninstalled without a problem.
ExitCode BulkUninstallCommand(const ParsedCommand& command, CliOutput& out, const std::vector<ProgramRecord>& programs) {
    // Filled before the sequence starts, because a completed uninstall takes the entry away.
    // Without --json the places stay empty, which spares reading the whole list once per program.
    std::vector<std::optional<ListedProgram>> entries;
    for (const ProgramRecord& p : programs)
        entries.push_back(command.Has("--json") ? ListedProgramOf(p) : std::nullopt);
    return RunOnConsole(
        command, out,
        [&](UninstallSession& session, const UninstallSetup& setup) { return RunBulkUninstall(session, programs, setup); },
        [&](const BulkUninstallResult& result, const UninstallSession& session, const ConsoleUninstallView& view,
            const ConsoleUninstallOptions& options) {
            // The outcomes that end the command here print no document. Those not named fall to
            // the default and give Failed, so a new outcome would not pass for success.
            switch (result.Outcome) {
                case UninstallOutcome::Previewed: return ExitCode::Done;
                case UninstallOutcome::Declined: Fail(out, "declined; nothing was changed"); return ExitCode::Cancelled;
                case UninstallOutcome::Cancelled:
                    Fail(out, view.Declined() ? "declined at the review; nothing was removed" : "cancelled");
                    return ExitCode::Cancelled;
                case UninstallOutcome::Completed: break;
                default: Fail(out, "the uninstall did not complete"); return ExitCode::Failed;
            }
            bool allDone = true;
            // The array is put together by hand, as each report already arrives as finished JSON
            // text. With no reports it closes as "[]".
            std::string json = "[";
            for (size_t i = 0; i < session.Reports.size(); ++i) {
                const UninstallReport& report = session.Reports[i];
                // Both halves are needed: a program can be Completed and still have items that
                // failed. The report and the result at the same index must belong to the same
                // program.
                const bool done = result.Programs[i].Outcome == UninstallOutcome::Completed && !report.AnyProblem();
                allDone = allDone && done;
                std::string line = Utf8FromProgramText(report.Program) + ": ";
                // A program that did not complete shows its note; counts of removed items are
                // given for the completed ones.
                if (result.Programs[i].Outcome != UninstallOutcome::Completed) line += Utf8FromProgramText(report.Note);
                else line += ReportTitle(report) + " (" + CountsText(report.Counts()) + ")";
                if (!report.Backup.empty()) line += "; backup \"" + Utf8FromProgramText(report.Backup) + "\"";
                out.Err(line + "\n");
                if (i > 0) json += ",";
                // A null entry makes the report write null for the program and give its name under
                // "folder".
                json += UninstallReportJson(report, i < entries.size() && entries[i] ? &*entries[i] : nullptr);
            }
            // The programs left out before the question: their uninstaller is missing and removing
            // their leftovers was not agreed to.
            for (size_t i = session.Reports.size(); i < result.Programs.size(); ++i) {
                // A program left out keeps the exit code from being Done, even when those that ran
                // had no problem. With two reports and three results, this loop handles index 2
                // alone.
                allDone = false;
                out.Err(Utf8FromProgramText(result.Programs[i].Name) +
                        ": not uninstalled: its uninstaller is missing; nothing of it was changed\n");
            }
            if (options.Json) out.Out(json + "]\n");
            // Checked after the lines and the document are out, so the programs that did finish
            // are still reported. It takes precedence over PartlyDone.
            if (result.CancelledPart) {
                Fail(out, "cancelled; the programs after the one that was running were not uninstalled");
                return ExitCode::Cancelled;
            }
            return allDone ? ExitCode::Done : ExitCode::PartlyDone;
        });
}

}  // namespace

// Each pass goes through the whole list before a looser one is tried. With "Acme Tool" and "Acme
// Tool 2.1" both listed, the name "Acme Tool" picks the first alone; if just the second is listed,
// the last pass finds it. A subkey name returns at its first match, which is what lets a user
// settle an ambiguous display name.
std::vector<ProgramRecord> ProgramsNamed(const std::string& name, const std::vector<ProgramRecord>& listed) {
    for (const ProgramRecord& p : listed)
        if (AsciiSameText(p.SubKeyName, name)) return {p};
    std::vector<ProgramRecord> named;
    for (const ProgramRecord& p : listed)
        if (AsciiSameText(p.DisplayName, name)) named.push_back(p);
    if (!named.empty()) return named;
    // Installers add the version to the name ("Acme Tool version 2.1", "Acme Tool 2.1 (x64)"):
    // the name without it picks the program too.
    for (const ProgramRecord& p : listed)
        if (AsciiSameText(NameWithoutVersion(p.DisplayName), name)) named.push_back(p);
    return named;
}

// The one listed program `name` picks; nothing, with the reason on standard error, when it picks
// none or several.
std::optional<ProgramRecord> OneProgramNamed(const std::string& name, const std::vector<ProgramRecord>& listed,
                                             CliOutput& out, ExitCode& code) {
    // `code` is written only when nothing is returned, so the caller must not read it after a
    // success.
    const std::vector<ProgramRecord> named = ProgramsNamed(name, listed);
    if (named.empty()) {
        Fail(out, "no listed program is named \"" + name + "\" (see \"" + kCliProgramName + " list\")");
        code = ExitCode::NotFound;
        return std::nullopt;
    }
    if (named.size() > 1) {
        Fail(out, "\"" + name + "\" names " + std::to_string(named.size()) + " programs; give the subkey name of one:");
        // The subkey names are listed because any one of them, given as the name, is matched
        // before display names are looked at.
        for (const ProgramRecord& p : named) out.Err("  " + Utf8FromProgramText(p.SubKeyName) + "\n");
        code = ExitCode::Failed;
        return std::nullopt;
    }
    return named.front();
}

// Every name is resolved against one reading of the list before anything is uninstalled, so a
// mistyped third name stops the command with the first two programs untouched. At least one
// operand is required, since the first program is used without a check.
ExitCode UninstallCommand(const ParsedCommand& command, CliOutput& out) {
    const std::vector<ProgramRecord> listed = ReadProgramRecords();
    std::vector<ProgramRecord> programs;
    for (const std::string& name : command.Operands) {
        ExitCode code = ExitCode::Failed;
        const std::optional<ProgramRecord> program = OneProgramNamed(name, listed, out, code);
        if (!program) return code;
        // Two names may pick the same entry, such as its display name and its subkey. Counted
        // once, it takes the single-program path and is not uninstalled twice.
        const bool repeated = std::any_of(programs.begin(), programs.end(),
                                          [&](const ProgramRecord& p) { return SameEntry(p, *program); });
        if (!repeated) programs.push_back(*program);
    }
    if (programs.size() > 1) return BulkUninstallCommand(command, out, programs);
    const ProgramRecord& program = programs.front();
    // Read while the entry is there: a completed uninstall takes it away.
    const std::optional<ListedProgram> entry = command.Has("--json") ? ListedProgramOf(program) : std::nullopt;
    return RunOnConsole(
        command, out,
        [&](UninstallSession& session, const UninstallSetup& setup) { return RunUninstall(session, program, setup); },
        SingleEnd(out, [&](const UninstallReport& report) { return UninstallReportJson(report, entry ? &*entry : nullptr); }));
}

// The folder is checked before the console view and the watcher thread are set up. Its report has
// no list entry behind it, so the JSON gets null for the program and the path under "folder".
ExitCode FolderUninstallCommand(const ParsedCommand& command, CliOutput& out) {
    const std::string& folder = command.Operands[0];
    if (!IsExistingFolder(folder)) {
        Fail(out, folder + ": no such folder");
        return ExitCode::NotFound;
    }
    return RunOnConsole(
        command, out,
        [&](UninstallSession& session, const UninstallSetup& setup) { return RunFolderUninstall(session, folder, setup); },
        SingleEnd(out, [](const UninstallReport& report) { return UninstallReportJson(report, nullptr); }));
}

}  // namespace quelmar

namespace quelmar {

namespace {

// These words are part of the JSON that scripts read, kept apart from the text shown to people,
// which comes from KindText.
const char* KindId(FindingKind kind) {
    switch (kind) {
        case FindingKind::File: return "file";
        case FindingKind::Folder: return "folder";
        case FindingKind::Shortcut: return "shortcut";
        case FindingKind::RegistryKey: return "registryKey";
        case FindingKind::RegistryValue: return "registryValue";
    }
    return "";
}

std::string LeftoversJson(const ReviewList& list) {
    JsonWriter json;
    json.BeginObject().Key("leftovers").BeginArray();
    for (const ReviewItem& row : list.Items) {
        json.BeginObject();
        json.Key("program").String(Utf8FromProgramText(row.Program));
        json.Key("kind").String(KindId(row.Kind));
        json.Key("item").String(Utf8FromProgramText(row.Text));
        // The row's tick in the review list becomes "certain" here, and the text form uses the
        // same flag to choose between "certain" and "likely".
        json.Key("certain").Bool(row.Checked);
        json.Key("evidence").String(Utf8FromProgramText(row.Why));
        json.EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}

std::string LeftoversText(const ReviewList& list) {
    if (list.Items.empty()) return "No leftovers of programs already gone were found.\n";
    std::string text, group;
    for (const ReviewItem& row : list.Items) {
        // A heading is written when the program differs from the row before, so rows of one
        // program have to stand next to each other to share one. The empty text marks the first
        // group, which gets no blank line above it.
        if (row.Program != group) {
            group = row.Program;
            text += (text.empty() ? "" : "\n") + Utf8FromProgramText(group) + ":\n";
        }
        std::string kind = KindText(row);
        // Pads short kinds to 15 characters so the items line up: one of 6 gets 9 spaces. The size
        // test is needed because resize would cut a longer kind.
        if (kind.size() < 15) kind.resize(15, ' ');
        // Both labels are 11 characters wide, spaces included, which keeps the next column in
        // place.
        text += std::string(row.Checked ? "  certain  " : "  likely   ") + kind + " " + Utf8FromProgramText(row.Text) +
                "   (" + Utf8FromProgramText(row.Why) + ")\n";
    }
    return text;
}

}  // namespace

// Without --remove this is a plain search and print, with no session, questions or watcher thread.
// With it the same age limit goes to the cleanup sequence, run like an uninstall.
ExitCode LeftoversCommand(const ParsedCommand& command, CliOutput& out) {
    int minimumAge = kDefaultOrphanAgeDays;
    if (command.Has("--min-age")) {
        const std::string value = command.Value("--min-age");
        // At most five digits are taken, so the largest value is 99999 and stoi can neither
        // overflow nor meet text it cannot read. "-5", "3d" and an empty value are refused;
        // "00030" is read as 30.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 5) {
            Fail(out, "--min-age takes a number of days");
            return ExitCode::BadUsage;
        }
        minimumAge = std::stoi(value);
    }
    if (!command.Has("--remove")) {
        // The search takes a cancel flag to watch; this one stays false, so the listing runs to
        // its end.
        const std::atomic<bool> never{false};
        const ReviewList list =
            LeftoverReviewList(SearchForLeftovers(ProgramBackupStore().Root(), minimumAge, never).Findings);
        out.Out(command.Has("--json") ? LeftoversJson(list) : LeftoversText(list));
        return ExitCode::Done;
    }
    return RunOnConsole(
        command, out,
        [&](UninstallSession& session, const UninstallSetup& setup) { return RunLeftoverCleanup(session, setup, minimumAge); },
        [&](UninstallOutcome outcome, const UninstallSession& session, const ConsoleUninstallView& view,
            const ConsoleUninstallOptions& options) {
            // Completed is handled here because its closing words differ from an uninstall's; the
            // other outcomes share the common messages and codes.
            if (outcome != UninstallOutcome::Completed) return ConsoleExitCode(outcome, session, view, options.Json, out);
            const UninstallReport& report = session.Report;
            // Printed before the problems are looked at, so a partly done cleanup also gives its
            // document.
            if (options.Json) out.Out(UninstallReportJson(report, nullptr));
            if (report.AnyProblem()) {
                for (const ReportItem& item : report.Items)
                    if (item.Result == ItemResult::Failed || item.Result == ItemResult::NotBackedUp)
                        Fail(out, item.Text + ": " + (item.Reason.empty() ? ItemResultText(item) : item.Reason));
                return ExitCode::PartlyDone;
            }
            // An empty backup name is taken to mean that nothing was removed, and that still
            // counts as Done.
            const std::string closing = report.Backup.empty()
                                            ? std::string("Nothing was removed.\n")
                                            : "Removed; the backup is listed as \"" + Utf8FromProgramText(report.Backup) + "\".\n";
            if (options.Json) out.Err(closing);
            else out.Out(closing);
            return ExitCode::Done;
        });
}

}  // namespace quelmar
