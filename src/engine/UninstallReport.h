// UninstallReport.h — what an uninstall did, item by item: what was removed, what the user kept,
// what a safety rule refused, what failed and why, what was already gone. The finish page shows
// it, the console prints it, and it is kept with the backup as "uninstall-log.txt".
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quelmar {

inline constexpr const char* kUninstallLogFileName = "uninstall-log.txt";

enum class ItemResult {
    Removed,       // deleted (a process: ended)
    KeptByUser,    // unchecked on the review
    NotBackedUp,   // could not be backed up, so it stays
    Refused,       // a safety rule kept it (Reason names the rule)
    Failed,        // the system refused (Reason is its error text)
    AlreadyGone,   // not there any more when its turn came (its uninstaller removed it)
};

struct ReportItem {
    ItemResult Result = ItemResult::Removed;
    std::string Kind;       // "File", "Folder", "Shortcut", "Registry key", "Registry value", "Process"
    std::string Text;       // the path, the key or value, the process
    std::string Reason;     // why it was refused or failed; "" otherwise
    std::string Evidence;   // what it was found by; "" when nothing names it
};

struct ReportCounts {
    int Removed = 0, KeptByUser = 0, NotBackedUp = 0, Refused = 0, Failed = 0, AlreadyGone = 0;
};

struct UninstallReport {
    std::string Program;          // the display name, or the folder of a folder uninstall
    std::string Date;             // "2026-12-15 18:03:11"
    std::string Mode;             // "Complete", "Thorough" or "Standard"
    std::string Installer;        // InstallerKindText
    std::string RestorePoint;     // "made", "skipped", or why not
    std::string Command;          // the uninstaller's command line as run; "" when none ran
    std::optional<uint32_t> ExitCode;
    // "completed", "declined", "unclear", "cancelled", "launched", "missing", "not run"
    std::string UninstallerOutcome;
    // What the user was told when the leftovers were kept ("\"X\" did not finish uninstalling
    // (exit code 1). Nothing was removed."); "" otherwise.
    std::string Note;
    bool RemovedAnyway = false;   // the user chose to remove the leftovers after the uninstaller did not complete
    std::string Backup;           // the name the backup is listed under; "" when none was kept
    std::vector<ReportItem> Items;

    ReportCounts Counts() const;
    // Something failed or could not be backed up.
    bool AnyProblem() const;
};

// "removed", "kept", "not backed up", "refused", "failed", "already gone"; "ended" for a process
// that was removed.
std::string ItemResultText(const ReportItem& item);
// The same as one word for scripts: "removed", "kept", "notBackedUp", "refused", "failed", "alreadyGone".
const char* ItemResultId(ItemResult result);

// The finish page's title: "Uninstall Complete" when nothing failed and something was done
// (the uninstaller completed, or something was removed); "Uninstall Incomplete" when something
// failed or could not be backed up; "Uninstaller Started" when the Standard mode only started it;
// "Nothing Was Removed" otherwise.
std::string ReportTitle(const UninstallReport& report);
// One line of counts: "12 removed, 3 already gone, 1 kept by you, 1 failed".
std::string CountsText(const ReportCounts& counts);
// One line per item: the result, the kind, the item, then the reason or the evidence.
std::string ReportItemLine(const ReportItem& item);
// The whole log as it is written: a header (program, date, mode, installer, restore point, the
// uninstaller's command, exit code and outcome, the counts), a blank line, then the items.
std::string ReportLogText(const UninstallReport& report);

}  // namespace quelmar
