// ScanDLLsThread.h — the shared-library analysis of an uninstall: follows the imports of the
// found executables to the libraries they load, located as the loader locates them (the
// importer's folder, the system folders, then PATH), and collects those that are not the
// operating system's own, following each collected library's imports in turn.
#pragma once
#include <string>
#include <unordered_set>

#include "base/StringList.h"
#include "discovery/LibraryUsers.h"
#include "discovery/ScanContext.h"
#include "win/WorkerThread.h"

namespace quelmar {

class ScanDLLsThread final : public WorkerThread {
public:
    // `files` (FoundFiles) is only read, and must not change while the thread runs; `libraries`
    // (LibraryFindings) is emptied at the start and receives the collected libraries' full paths.
    // The status lines go to the context's Status (FileScanStatus); its Fast mode is not used.
    // The owner calls Start() and waits with WaitForWorker before it reads `libraries`.
    ScanDLLsThread(const StringList& files, StringList& libraries, ScanContext context);
    ~ScanDLLsThread() override;

    // Analyses one executable image and, depth first, every library it brings in (public for the
    // tests; Execute runs it for each found file).
    void AnalyzeExecutable(const std::string& path);

protected:
    void Execute() override;

private:
    bool Cancelled() const { return context_.CancelRequested || Terminated(); }
    void ShowStatus(const std::string& text);

    const StringList& files_;
    StringList& libraries_;
    ScanContext context_;
    std::unordered_set<std::string> seen_;          // every library located so far, ASCII letters lowered
    std::unordered_set<std::string> loadedNames_;   // module names the current executable loads
    LoaderSearch loader_;                           // read when the thread is made
};

}  // namespace quelmar
