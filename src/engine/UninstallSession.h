// UninstallSession.h — one uninstall, apart from any window: the search terms and roots, the
// findings lists that travel between the workers, the flags they read, the status lines they
// publish, and the steps of the sequence. Each step runs on the main thread, starts its worker
// (the two scans together), waits for it with WaitForWorker and leaves its results in the lists;
// what it shows and asks goes to the view. The lists keep their contents until the next step that
// fills them.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "backup/BackupStore.h"
#include "backup/BackupThread.h"
#include "base/StringList.h"
#include "discovery/LibraryUsers.h"
#include "discovery/RegFinding.h"
#include "discovery/ScanContext.h"
#include "engine/FindingJudge.h"
#include "engine/UninstallView.h"
#include "system/ProtectedPlaces.h"
#include "system/SysRestoreThread.h"

namespace quelmar {

struct RemovalProgress;

// The phases of an uninstall, in their order.
enum class UninstallPhase {
    RestorePoint, Scans, Libraries, Review, Backup, RegistryBackup, Uninstaller, Termination, Removal, Finished
};

// What the user reads when a phase stops on an error: "It stopped while <this>: <reason>".
const char* PhaseActivity(UninstallPhase phase);

class UninstallSession {
public:
    explicit UninstallSession(UninstallView& view);
    UninstallSession(const UninstallSession&) = delete;
    UninstallSession& operator=(const UninstallSession&) = delete;

    UninstallView& View() const { return view_; }

    // --- What the steps read and fill. Sorted, letter case ignored, repeats dropped, except
    // WalkResults, which keeps a walk's order. Paths are full paths. ---
    StringList SearchTerms = StringList::SortedUnique();
    StringList SearchRoots = StringList::SortedUnique();
    StringList FoundFiles = StringList::SortedUnique();
    StringList FoundFolders = StringList::SortedUnique();
    StringList FoundShortcuts = StringList::SortedUnique();
    StringList LibraryFindings = StringList::SortedUnique();
    // Libraries the executables load that stay, and why: the system, SharedDLLs or another
    // listed program still loads them.
    std::vector<KeptLibrary> KeptLibraries;
    RegFindingList FoundRegKeys;
    RegFindingList FoundRegValues;
    StringList WalkResults;
    // What the last backup holds. Only this is ever terminated or removed.
    BackupResult Backup;
    // The places no step may find, end or remove: the system's, this program's own and, once an
    // uninstall has gathered them, the other listed programs'. Unset: the system's, looked up
    // when a step needs them.
    std::shared_ptr<const ProtectedPlaces> Places;

    // What the findings are judged by (the program's names, its own folder, its entry); inactive:
    // every finding is taken as found.
    FindingJudge Judge;

    // The folder uninstall: no executable of the system's maker was found in the folder.
    bool NoLegitimateAppFound = false;

    // The view's choices, copied when the uninstall begins: no step reads the view's settings
    // afterwards, so a setting changed (or a window closed) meanwhile changes nothing under way.
    UninstallOptions Options;
    // What the last uninstall did, item by item (also written into its backup).
    UninstallReport Report;
    // A bulk uninstall's reports, one per program in their order; empty after a single uninstall.
    std::vector<UninstallReport> Reports;
    // Put before the removal's status lines: in a bulk uninstall, which program they are about
    // ("Program 2 of 5: Acme Notes — ").
    std::string StatusPrefix;

    // True while an uninstall runs: the Uninstall-key monitor then leaves the program list alone.
    std::atomic<bool> Busy{false};
    // Set by Cancel; read by the scans, the library analysis and the sequence.
    std::atomic<bool> CancelRequested{false};
    // Written by the file scan and the library analysis, and by the registry scan, on their
    // threads; shown as the detail line by a synchronous call into the main thread.
    std::string FileScanStatus;
    std::string RegistryScanStatus;

    // --- Settings for tests and benchmarks ---
    // The file scan walks the standard folders (or the system drive) after the search roots.
    bool WalkStandardFolders = true;
    // How the restore point is requested; empty: from System Restore.
    SystemRestoreThread::Request RestorePointRequest;
    // Called on the main thread as each phase of the uninstall sequence begins (timings, a
    // Cancel pressed at a chosen moment, a step made to fail).
    std::function<void(UninstallPhase)> OnPhase;

    // While an uninstall runs: Busy set, CancelRequested cleared, Options read from the view and
    // the navigation off, until the object ends, however the sequence ends (an error included).
    class Running {
    public:
        Running(UninstallSession& session, UninstallOptions options);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        UninstallSession& session_;
    };
    [[nodiscard]] Running Begin(UninstallOptions options) { return Running(*this, std::move(options)); }
    [[nodiscard]] Running Begin() { return Running(*this, view_.Options()); }

    // Cancel: the flag the workers read, and the status line says so.
    void RequestCancel();

    // --- The steps ---
    // A restore point named after `label` (the program's display name), on its worker. "" when
    // it was made; otherwise why not, which then stays on the status line.
    std::string MakeRestorePoint(const std::string& label);
    // Empties the five found lists and fills them by the file scan of SearchRoots and the
    // registry scan, run together, for SearchTerms.
    void ScanFilesAndRegistry();
    // Empties LibraryFindings, fills it with the libraries that FoundFiles' executables bring in
    // and nothing else needs (the others go to KeptLibraries) and adds them to FoundFiles, so
    // that they are backed up and removed with the program.
    void AnalyseLibraries();
    // Copies every finding into a new backup of `store` listed under `name` at `time` (a day
    // number); Backup then tells what it holds.
    void BackUpFindings(const BackupStore& store, const std::string& name, double time);
    // The whole registry into a ZIP file of `folder`, on its worker; a failure is shown and the
    // uninstall goes on, as the program's own backup already holds everything that will be removed.
    void BackUpRegistry(const std::string& folder);
    // Ends the running instances of the executables that Backup holds, and deletes what it holds,
    // each item reported. Neither touches anything when the backup did not run to its end.
    std::vector<ReportItem> TerminateRelatedProcesses();
    std::vector<ReportItem> RemoveRemnants();

    // Copy a status string into the detail line; run on the main thread.
    void ShowFileScanStatus();
    void ShowRegistryScanStatus();

private:
    // A wait that ended because the application is quitting stops the uninstall as Cancel does.
    void Settle(WaitEnd end);
    ScanContext Context(std::string& status, void (UninstallSession::*show)());
    RemovalProgress Progress();
    std::shared_ptr<const ProtectedPlaces> PlacesOrCurrent() const;

    UninstallView& view_;
};

}  // namespace quelmar
