// Backup benchmark: the program backup of ten folders of the benchmark tree (10,000 files in 110
// folders) and of 1,000 single files, against the shell's file copy (SHFileOperation) and Wine's
// xcopy of the same folders.
//   bench_backup.exe [tree]       (bench/backup.sh makes the tree, C:\quelmar-bench, and runs this)
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "backup/BackupStore.h"
#include "backup/BackupThread.h"
#include "base/StringList.h"
#include "discovery/RegFinding.h"
#include "system/RunProgram.h"
#include "support/TestSupport.h"
#include "win/WorkerThread.h"

using namespace quelmar;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Only the span from Start to the worker's end is timed; building the store and the thread object
// stays outside it. `failures` is overwritten on each call, not added to.
double TimeBackup(const std::string& work, const StringList& files, const StringList& folders, size_t& failures) {
    const StringList none = StringList::SortedUnique();
    const RegFindingList noKeys;
    BackupStore store(work + "Backups", work + "Quelmar.ini");
    BackupThread backup(store, "Bench", files, folders, none, noKeys, noKeys, CurrentDateTime());
    const auto start = Clock::now();
    backup.Start();
    WaitForWorker(backup);
    const double s = Seconds(start);
    failures = backup.Result().Failures.size();
    return s;
}

double TimeShellCopy(const std::string& work, const std::vector<std::string>& folders) {
    const auto start = Clock::now();
    for (size_t i = 0; i < folders.size(); ++i) {
        std::string from = folders[i] + "\\*.*";
        // SHFileOperation reads pFrom and pTo as lists of names closed by an empty one, so each
        // needs a second null after the one c_str() supplies.
        from.push_back('\0');
        std::string to = work + "shell\\" + std::to_string(i) + "\\";
        to.push_back('\0');
        SHFILEOPSTRUCTA op{};
        op.wFunc = FO_COPY;
        op.pFrom = from.c_str();
        op.pTo = to.c_str();
        // With these flags no prompt, progress window or error box can hold up the run and add
        // waiting time to the figure.
        op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
        SHFileOperationA(&op);
    }
    return Seconds(start);
}

// All the copies are chained with & in a single cmd.exe, so its start-up is counted once and a
// failed xcopy doesn't stop the next one.
double TimeXcopy(const std::string& work, const std::vector<std::string>& folders) {
    // The outer quotes are for cmd /c, which strips the first and last quote of such a line and
    // leaves those around the paths intact.
    std::string cmd = "cmd.exe /c \"";
    for (size_t i = 0; i < folders.size(); ++i) {
        if (i) cmd += " & ";
        cmd += "xcopy \"" + folders[i] + "\" \"" + work + "xcopy\\" + std::to_string(i) + "\" /E /I /H /Y /Q >NUL";
    }
    cmd += "\"";
    // Nothing sets this flag, so the run is never cancelled.
    const std::atomic<bool> cancel{false};
    const auto start = Clock::now();
    return RunHiddenAndWait(cmd, cancel) == 0 ? Seconds(start) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string tree = argc > 1 ? argv[1] : "C:\\quelmar-bench";
    StringList folders = StringList::SortedUnique();
    std::vector<std::string> folderPaths;
    for (int d = 0; d < 10; ++d) {
        char name[16];
        snprintf(name, sizeof name, "\\dir%03d", d);
        folders.Add(tree + name);
        folderPaths.push_back(tree + name);
    }
    StringList files = StringList::SortedUnique();
    // 100 values of f times 10 of s give 1,000 files; f = 42, s = 3 names
    // \dir010\sub3\file042-3-10.txt. The folder run stops at dir009, so the two backups share no
    // source file.
    for (int f = 0; f < 100; ++f)
        for (int s = 0; s < 10; ++s) {
            char name[64];
            snprintf(name, sizeof name, "\\dir010\\sub%d\\file%03d-%d-10.txt", s, f, s);
            files.Add(tree + name);
        }
    const StringList none = StringList::SortedUnique();

    // Callers append names such as "Backups" directly to Path(), which therefore has to end in a
    // backslash.
    const test::TempFolder work("bench-backup");
    size_t failures = 0;
    const double folderBackup = TimeBackup(work.Path(), none, folders, failures);
    std::printf("backup of 10 folders (10,000 files):  %7.2f s  (%zu failures)\n", folderBackup, failures);
    const double fileBackup = TimeBackup(work.Path(), files, none, failures);
    std::printf("backup of 1,000 single files:         %7.2f s  (%zu failures)\n", fileBackup, failures);
    const double shell = TimeShellCopy(work.Path(), folderPaths);
    std::printf("SHFileOperation copy of the folders:  %7.2f s\n", shell);
    const double xcopy = TimeXcopy(work.Path(), folderPaths);
    std::printf("xcopy /E of the folders:              %7.2f s\n", xcopy);
    // A ratio above 1 means the backup was slower than the copy.
    std::printf("backup / shell copy: %.2f   backup / xcopy: %.2f\n", folderBackup / shell, folderBackup / xcopy);
    return 0;
}
