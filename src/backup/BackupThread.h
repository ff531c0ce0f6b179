// BackupThread.h — BackupThread copies everything found for a program into a new backup folder
// of the store and lists the backup in the index, before anything is removed. What it could not
// copy or export is reported, not passed over, so that the removal can leave it alone.
#pragma once
#include <string>
#include <vector>

#include "backup/BackupStore.h"
#include "base/StringList.h"
#include "discovery/RegFinding.h"
#include "win/IniFile.h"
#include "win/WorkerThread.h"

namespace quelmar {

// What a backup holds, once the thread IsDone.
struct BackupResult {
    std::string Folder;      // the backup folder; empty when none could be made
    std::string IndexName;   // the name the index lists it under; empty when it is not listed
    // The findings now safely in the backup (copied, or exported without error). Only these may
    // be removed; the others are still the only copy there is.
    StringList Files = StringList::SortedUnique();
    StringList Shortcuts = StringList::SortedUnique();
    StringList Folders = StringList::SortedUnique();
    RegFindingList RegKeys;
    RegFindingList RegValues;
    // Findings that no longer existed when the backup ran: there is nothing to keep, and nothing
    // left to remove.
    std::vector<std::string> Missing;
    // One line for each thing that exists but could not be kept: "<path or finding>: <the
    // system's reason>".
    std::vector<std::string> Failures;
    bool Finished = false;   // the run reached its end (an unexpected error stops it early)

    // Everything that was given is in the backup.
    bool Complete() const { return Finished && Failures.empty(); }
};

class BackupThread final : public WorkerThread {
public:
    // The lists are only read and must not change while the thread runs; `time` is the backup's
    // time as a day number (CurrentDateTime). The owner calls Start() and waits with
    // WaitForWorker before it reads Result().
    BackupThread(BackupStore store, std::string name, const StringList& files, const StringList& folders,
                  const StringList& shortcuts, const RegFindingList& regKeys, const RegFindingList& regValues,
                  double time);
    ~BackupThread() override;

    const BackupResult& Result() const { return result_; }

protected:
    void Execute() override;

private:
    // Gives the path the next running number and lists it with that number; returns the path of
    // its copy, or "" (and a failure) when the list cannot be written.
    std::string ListForCopy(IniFile& list, const char* section, const std::string& path, int& number);
    void BackUpFiles(const StringList& paths, StringList& held, int& number);
    void BackUpFolders(StringList& held, int& number);
    void BackUpRegistry(const RegFindingList& findings, RegFindingList& held, int& number);
    void Fail(const std::string& what, DWORD code);
    // A failure, unless the path is gone (then it is Missing); true for a failure.
    bool FailOrMissing(const std::string& path, DWORD code);

    BackupStore store_;
    std::string name_;
    const StringList& files_;
    const StringList& folders_;
    const StringList& shortcuts_;
    const RegFindingList& regKeys_;
    const RegFindingList& regValues_;
    double time_;
    BackupResult result_;
};

}  // namespace quelmar
