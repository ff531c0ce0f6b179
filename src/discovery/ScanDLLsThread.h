// ScanDLLsThread.h — the shared-library analysis of an uninstall: follows the imports of the
// found executables to the libraries they load, located the way a command search locates a
// file (the name as it stands, then each PATH folder), and collects those that are not the
// operating system's own, following each collected library's imports in turn.
#pragma once
#include <string>

#include "base/StringList.h"
#include "discovery/ScanContext.h"
#include "win/WorkerThread.h"

namespace quelmar {

class TScanDLLsThread final : public TWorkerThread {
public:
    // `files` (FoundFiles) is only read, and must not change while the thread runs; `libraries`
    // (LibraryFindings) is emptied at the start and receives the collected libraries' full paths.
    // The status lines go to the context's Status (FileScanStatus); its Fast mode is not used.
    // The owner calls Start() and waits with WaitForWorker before it reads `libraries`.
    TScanDLLsThread(const StringList& files, StringList& libraries, ScanContext context);
    ~TScanDLLsThread() override;

    // Analyses one executable image and, depth first, every library it brings in (public for the
    // tests; Execute runs it for each found file).
    void AnalyzeExecutable(const std::string& path);

protected:
    void Execute() override;

private:
    bool Cancelled() const { return context_.CancelRequested || Terminated(); }
    void ShowStatus(const std::string& text);
    // Whether the module name occurs anywhere in the collected paths, ASCII letters folded.
    bool AlreadyCollected(const std::string& module) const;

    const StringList& files_;
    StringList& libraries_;
    ScanContext context_;
};

}  // namespace quelmar
