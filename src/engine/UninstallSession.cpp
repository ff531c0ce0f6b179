#include "engine/UninstallSession.h"

#include "discovery/ScanDLLsThread.h"
#include "discovery/ScanFilesThread.h"
#include "discovery/ScanRegistryThread.h"
#include "engine/RemnantRemoval.h"
#include "win/WorkerThread.h"

namespace quelmar {

UninstallSession::UninstallSession(UninstallView& view) : view_(view) {}

UninstallSession::Running::Running(UninstallSession& session) : session_(session) {
    session_.Busy = true;
    session_.CancelRequested = false;
    session_.view_.SetNavigationEnabled(false);
}

UninstallSession::Running::~Running() {
    session_.Busy = false;
    session_.view_.SetNavigationEnabled(true);
}

void UninstallSession::RequestCancel() {
    CancelRequested = true;
    view_.ShowStatus("Please wait, stopping scan...");
}

void UninstallSession::ShowFileScanStatus() { view_.ShowDetail(FileScanStatus); }
void UninstallSession::ShowRegistryScanStatus() { view_.ShowDetail(RegistryScanStatus); }

ScanContext UninstallSession::Context(std::string& status, void (UninstallSession::*show)()) {
    return ScanContext{CancelRequested, view_.ChosenMode() == UninstallMode::Complete, status,
                       [this, show] { (this->*show)(); }, Places};
}

std::shared_ptr<const ProtectedPlaces> UninstallSession::PlacesOrCurrent() const {
    return Places ? Places : std::make_shared<const ProtectedPlaces>(ProtectedPlaces::Current());
}

void UninstallSession::MakeRestorePoint(const std::string& label) {
    view_.ShowStatus("Creating System Restore checkpoint...");
    TSystemRestoreThread worker(label, RestorePointRequest);
    worker.Start();
    WaitForWorker(worker);
    view_.ShowStatus("Currently scanning:");
}

void UninstallSession::ScanFilesAndRegistry() {
    FoundFiles.Clear();
    FoundFolders.Clear();
    FoundShortcuts.Clear();
    FoundRegKeys.Clear();
    FoundRegValues.Clear();
    // Both are made here, on the main thread: the registry scan's stop window belongs to the
    // thread that makes it, and this one serves it while it waits.
    TScanFilesThread files(SearchRoots, SearchTerms, FoundFiles, FoundFolders, FoundShortcuts,
                           Context(FileScanStatus, &UninstallSession::ShowFileScanStatus));
    files.WalkStandardFolders = WalkStandardFolders;
    TScanRegistryThread registry(SearchTerms, FoundRegKeys, FoundRegValues,
                                 Context(RegistryScanStatus, &UninstallSession::ShowRegistryScanStatus));
    files.Start();
    registry.Start();
    WaitForWorker(registry);
    WaitForWorker(files);
}

void UninstallSession::AnalyseLibraries() {
    LibraryFindings.Clear();
    {
        TScanDLLsThread libraries(FoundFiles, LibraryFindings,
                                  Context(FileScanStatus, &UninstallSession::ShowFileScanStatus));
        libraries.Start();
        WaitForWorker(libraries);
    }
    for (const std::string& library : LibraryFindings) FoundFiles.Add(library);
}

void UninstallSession::BackUpFindings(const BackupStore& store, const std::string& name, double time) {
    TBackupThread backup(store, name, FoundFiles, FoundFolders, FoundShortcuts, FoundRegKeys, FoundRegValues, time);
    backup.Start();
    WaitForWorker(backup);
    Backup = backup.Result();
}

RemovalProgress UninstallSession::Progress() {
    return RemovalProgress{[this](const std::string& text) { view_.ShowStatus(text); },
                           [this](const std::string& text) { view_.ShowDetail(text); }};
}

void UninstallSession::TerminateRelatedProcesses() {
    quelmar::TerminateRelatedProcesses(Backup, *PlacesOrCurrent(), Progress());
}

void UninstallSession::RemoveRemnants() { quelmar::RemoveRemnants(Backup, *PlacesOrCurrent(), Progress()); }

}  // namespace quelmar
