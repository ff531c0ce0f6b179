/*
 * Carries out the steps of an uninstall on the main thread, with the long work done by worker
 * objects that fill the session's lists. The scans fill the found lists, the library analysis
 * reads the found files and adds to them, and the backup copies the result into Backup, the sole
 * source for termination and removal. So the steps depend on being called in that order.
 * Cancelling raises a shared flag and throws nothing: a step still returns normally, and its
 * caller has to look at CancelRequested before going on.
 */
#include "engine/UninstallSession.h"

#include "discovery/ScanDLLsThread.h"
#include "discovery/ScanFilesThread.h"
#include "discovery/ScanRegistryThread.h"
#include "engine/RegistryBackup.h"
#include "engine/RemnantRemoval.h"
#include "engine/UserMessages.h"
#include "win/FunctionThread.h"
#include "win/WorkerThread.h"

namespace quelmar {

const char* PhaseActivity(UninstallPhase phase) {
    switch (phase) {
        case UninstallPhase::RestorePoint: return "creating the restore point";
        case UninstallPhase::Scans: return "searching for the program's leftovers";
        case UninstallPhase::Libraries: return "looking for the libraries only the program uses";
        case UninstallPhase::Review: return "showing the leftovers for review";
        case UninstallPhase::Backup: return "backing up the leftovers";
        case UninstallPhase::RegistryBackup: return "backing up the registry";
        case UninstallPhase::Uninstaller: return "running the program's uninstaller";
        case UninstallPhase::Termination: return "ending the program's processes";
        case UninstallPhase::Removal: return "removing the leftovers";
        case UninstallPhase::Finished: return "finishing";
    }
    // Reached only by a value outside the enumeration; with no default case, a compiler can warn
    // when a new phase has no text.
    return "uninstalling";
}

UninstallSession::UninstallSession(UninstallView& view) : view_(view) {}

UninstallSession::Running::Running(UninstallSession& session, UninstallOptions options) : session_(session) {
    session_.Busy = true;
    // A Cancel left over from the previous uninstall would otherwise stop this one's scans at
    // once.
    session_.CancelRequested = false;
    session_.Options = std::move(options);
    session_.view_.SetNavigationEnabled(false);
}

// CancelRequested and Options keep their values, so they can still be read after the run has
// ended.
UninstallSession::Running::~Running() {
    session_.Busy = false;
    session_.view_.SetNavigationEnabled(true);
}

void UninstallSession::RequestCancel() {
    CancelRequested = true;
    view_.ShowStatus("Please wait, stopping scan...");
}

void UninstallSession::Settle(WaitEnd end) {
    // Other endings leave the flag alone, so a Cancel pressed during the wait is not lost.
    if (end == WaitEnd::Quitting) CancelRequested = true;
}

void UninstallSession::ShowFileScanStatus() { view_.ShowDetail(FileScanStatus); }
void UninstallSession::ShowRegistryScanStatus() { view_.ShowDetail(RegistryScanStatus); }

ScanContext UninstallSession::Context(std::string& status, void (UninstallSession::*show)()) {
    // The status string and the method that shows it must belong together, as the worker writes
    // the one and calls the other. The callback holds this session's address, so the session must
    // outlive the worker.
    return ScanContext{CancelRequested, Options.Mode == UninstallMode::Complete, status,
                       [this, show] { (this->*show)(); }, Places};
}

std::shared_ptr<const ProtectedPlaces> UninstallSession::PlacesOrCurrent() const {
    // A looked-up set is not stored in Places, so each call without one looks the system's places
    // up afresh.
    return Places ? Places : std::make_shared<const ProtectedPlaces>(ProtectedPlaces::Current());
}

std::string UninstallSession::MakeRestorePoint(const std::string& label) {
    view_.ShowStatus("Creating System Restore checkpoint...");
    SystemRestoreThread worker(label, RestorePointRequest);
    worker.Start();
    Settle(WaitForWorker(worker));
    // A machine without System Restore is common: the uninstall goes on, and the line says so.
    view_.ShowStatus(worker.Problem().empty() ? "Currently scanning:" : worker.Problem());
    return worker.Problem();
}

void UninstallSession::ScanFilesAndRegistry() {
    // This also drops the libraries an earlier analysis added to FoundFiles.
    FoundFiles.Clear();
    FoundFolders.Clear();
    FoundShortcuts.Clear();
    FoundRegKeys.Clear();
    FoundRegValues.Clear();
    // Both are made here, on the main thread: the registry scan's stop window belongs to the
    // thread that makes it, and this one serves it while it waits.
    ScanFilesThread files(SearchRoots, SearchTerms, FoundFiles, FoundFolders, FoundShortcuts,
                           Context(FileScanStatus, &UninstallSession::ShowFileScanStatus));
    files.WalkStandardFolders = WalkStandardFolders;
    ScanRegistryThread registry(SearchTerms, FoundRegKeys, FoundRegValues,
                                 Context(RegistryScanStatus, &UninstallSession::ShowRegistryScanStatus));
    files.Start();
    registry.Start();
    // Both scans read the same flag, so a quit noticed in this wait also tells the file scan to
    // stop.
    Settle(WaitForWorker(registry));
    Settle(WaitForWorker(files));
}

void UninstallSession::AnalyseLibraries() {
    LibraryFindings.Clear();
    KeptLibraries.clear();
    {
        // The inner block destroys the worker before the list it fills is filtered below.
        ScanDLLsThread libraries(FoundFiles, LibraryFindings,
                                  Context(FileScanStatus, &UninstallSession::ShowFileScanStatus));
        libraries.Start();
        Settle(WaitForWorker(libraries));
    }
    // What the system, a SharedDLLs registration or another listed program still loads stays.
    KeptLibraries = DropLibrariesOthersNeed(LibraryFindings, PlacesOrCurrent()->Others().Folders());
    // If the executables load a.dll and b.dll and another listed program needs b.dll, only a.dll
    // is added here and b.dll goes to KeptLibraries. A library the file scan already found is not
    // listed twice.
    for (const std::string& library : LibraryFindings) FoundFiles.Add(library);
}

void UninstallSession::BackUpFindings(const BackupStore& store, const std::string& name, double time) {
    BackupThread backup(store, name, FoundFiles, FoundFolders, FoundShortcuts, FoundRegKeys, FoundRegValues, time);
    backup.Start();
    Settle(WaitForWorker(backup));
    // Replaced only after the wait, so until then Backup still describes the previous one.
    Backup = backup.Result();
}

void UninstallSession::BackUpRegistry(const std::string& folder) {
    view_.ShowDetail("Creating registry backup...");
    RegistryBackupResult result;
    try {
        // The worker writes into a local variable, which is read only once the call has returned.
        // Errors of other types than the one caught here pass on to the caller.
        RunOnWorker([&] { result = BackupWholeRegistry(folder); });
    } catch (const RegistryBackupError& e) {
        view_.Ask(RegistryBackupFailedMessage(e));
        return;
    }
    if (!result.Failures.empty()) view_.Ask(RegistryBackupIncompleteMessage(result));
}

RemovalProgress UninstallSession::Progress() {
    // The prefix is read each time a line is shown, so a later change to it takes effect at once.
    return RemovalProgress{[this](const std::string& text) { view_.ShowStatus(StatusPrefix + text); },
                           [this](const std::string& text) { view_.ShowDetail(text); }};
}

std::vector<ReportItem> UninstallSession::TerminateRelatedProcesses() {
    // The qualifier is needed because the member of the same name hides the free function. The
    // temporary pointer keeps the places alive until the call returns.
    return quelmar::TerminateRelatedProcesses(Backup, *PlacesOrCurrent(), Progress());
}

std::vector<ReportItem> UninstallSession::RemoveRemnants() {
    // Comes after termination, since Windows does not normally delete the file of a running
    // executable.
    return quelmar::RemoveRemnants(Backup, *PlacesOrCurrent(), Progress());
}

}  // namespace quelmar
