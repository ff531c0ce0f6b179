// ScanFilesThread.h — ScanFilesThread searches the file system for what a program left behind:
// folders whose name holds a search term, files whose name and a term hold one another, and (in
// the fast mode) shortcuts whose target lies in a folder that matches a term. It walks the
// program's own folders first, then the standard folders (fast: Program Files in both views, the
// profile, the system folder, ProgramData and the shortcut folders) or the whole system drive.
#pragma once
#include <memory>
#include <string>

#include "base/StringList.h"
#include "discovery/LeftoverMatch.h"
#include "discovery/RecurseDir.h"
#include "discovery/ScanContext.h"
#include "system/ProtectedPlaces.h"
#include "win/WorkerThread.h"

namespace quelmar {

class ScanFilesThread : public WorkerThread {
public:
    // roots and terms are only read; files, folders and shortcuts only receive full paths and are
    // expected to drop repeats (sorted, duplicates ignored). The caller clears them before Start.
    ScanFilesThread(const StringList& roots, const StringList& terms, StringList& files, StringList& folders,
                     StringList& shortcuts, ScanContext context);
    ~ScanFilesThread() override;

    // Walk the standard folders (or the system drive) after the roots. Benchmarks and tests of the
    // matching rules turn it off to walk their own trees alone. Set before Start.
    bool WalkStandardFolders = true;

    // True while the shortcut pass of the fast mode runs: .lnk files are then judged by target.
    std::atomic<bool> ResolveShortcuts{false};

protected:
    void Execute() override;

private:
    void Scan();
    void ScanRoot(const std::string& path);
    void FolderCheck(const std::string& folder);
    void FileCheck(const std::string& file);
    void ShowStatus(std::string text);

    const StringList& roots_;
    const StringList& terms_;
    StringList& files_;
    StringList& folders_;
    StringList& shortcuts_;
    ScanContext context_;
    std::unique_ptr<RecurseDir> walker_;
    std::shared_ptr<const ProtectedPlaces> protected_;
    MatchTerms matchTerms_;
    int fileCounter_ = 0;
    static constexpr ULONGLONG kStatusIntervalMs = 40;
    bool statusShown_ = false;
    ULONGLONG lastStatusTick_ = 0;
};

}  // namespace quelmar
