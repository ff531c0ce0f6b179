// The whole Complete-mode uninstall of a test program (review off), from the confirmation to the
// Success page, split by phase, next to the bare operations it stands on, measured in the same
// run: a bare walk of the folders the file scan walks, a bare walk of the registry keys the
// registry scan walks, and a bare export of the program's keys. The restore point is not asked
// of System Restore (Wine has none); the program's own uninstaller is timed apart.
//   bench/run.sh uninstall
#include <windows.h>
#include <shlobj.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "backup/RegExport.h"
#include "engine/UninstallSequence.h"
#include "support/RecordingView.h"
#include "support/TestProgram.h"
#include "support/TestSupport.h"
#include "win/ShellFolders.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

using Clock = std::chrono::steady_clock;
// Times bare folder walks, key walks and exports first, then runs one whole uninstall of the same
// test program and compares the two. The bare part has to come first because the uninstall acts on
// those very folders and keys. The session reports each change of phase through OnPhase, and main
// turns the gaps between the reports into time per phase. The sum of the phases without the
// uninstaller is then set against the sum of the bare operations.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Counts the entries below a folder depth first; a folder that can't be listed counts 0. A folder
// holding a.txt and a subfolder with b.txt gives 2 + 1 = 3. One find handle stays open for each
// level of depth.
long BareWalk(const std::string& folder) {
    long items = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do {
        // Following these two entries would walk the same folder, or its parent, over and over.
        if (strcmp(fd.cFileName, ".") == 0 || strcmp(fd.cFileName, "..") == 0) continue;
        ++items;
        // A reparse point is counted but not entered, since a junction can lead back up the tree
        // and make the walk endless.
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            items += BareWalk(folder + "\\" + fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return items;
}

// Counts the key itself plus its descendants: a key with two leaf subkeys gives 3, one that can't
// be opened gives 0.
long BareKeyWalk(HKEY parent, const char* sub) {
    HKEY k;
    if (RegOpenKeyExA(parent, sub, 0, KEY_READ, &k) != ERROR_SUCCESS) return 0;
    long keys = 1;
    char buf[1024];
    DWORD len = sizeof buf;
    // The call overwrites len with the length it found, so the comma expression restores the full
    // buffer size before every call. The names are thrown away; only the cost of reading them
    // matters here.
    for (DWORD i = 0; len = sizeof buf, RegEnumValueA(k, i, buf, &len, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS; ++i) {}
    std::vector<std::string> names;
    // The subkey names are collected before descending, so the enumeration is finished by the time
    // the recursion starts. On success len leaves out the terminator, which fits the
    // pointer-and-length constructor.
    for (DWORD i = 0; len = sizeof buf, RegEnumKeyExA(k, i, buf, &len, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS; ++i)
        names.emplace_back(buf, len);
    for (const std::string& name : names) keys += BareKeyWalk(k, name.c_str());
    RegCloseKey(k);
    return keys;
}

template <typename Work>
double Timed(Work work) {
    const auto start = Clock::now();
    work();
    return Seconds(Clock::now() - start);
}

// The switch has no default, so a compiler that checks enum switches can point out a phase without
// a name.
const char* PhaseName(UninstallPhase p) {
    switch (p) {
        case UninstallPhase::RestorePoint: return "restore point";
        case UninstallPhase::Scans: return "scans";
        case UninstallPhase::Libraries: return "library analysis";
        case UninstallPhase::Review: return "review";
        case UninstallPhase::Backup: return "backup";
        case UninstallPhase::RegistryBackup: return "registry backup";
        case UninstallPhase::Uninstaller: return "uninstaller";
        case UninstallPhase::Termination: return "termination";
        case UninstallPhase::Removal: return "removal";
        case UninstallPhase::Finished: return "finished";
    }
    return "?";
}

}  // namespace

int main() {
    // Declared before the program, so it is destroyed after it and the path of done.txt stays
    // valid for the program's whole life.
    TempFolder temp("bench-uninstall");
    TestProgram program("Qmbench", temp / "done.txt", 0);
    const std::string name = program.Name;

    // ---- The bare operations, on the same folders and keys ----
    std::vector<std::string> folders = {program.Folder, ProgramFilesFolder(), SpecialFolderPath(CSIDL_PROFILE),
                                        SystemFolder()};
    // Some of these normally lie inside others, such as the startup folder in the start menu, so
    // the item count is one of visits, not of distinct files.
    for (int csidl : {CSIDL_STARTUP, CSIDL_DESKTOP, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU, CSIDL_COMMON_STARTUP,
                      CSIDL_COMMON_DESKTOPDIRECTORY})
        folders.push_back(SpecialFolderPath(csidl));
    long items = 0, keys = 0;
    for (const std::string& f : folders) items += BareWalk(f);   // warms the caches for both
    const double walk = Timed([&] {
        // Drops the count of the warming pass; otherwise the total printed would be doubled.
        items = 0;
        for (const std::string& f : folders) items += BareWalk(f);
    });
    const double keyWalk = Timed([&] {
        keys = BareKeyWalk(HKEY_CURRENT_USER, "Software") + BareKeyWalk(HKEY_LOCAL_MACHINE, "Software");
    });
    const double exports = Timed([&] {
        ExportKeyToFile(temp / "1.reg", HKEY_CURRENT_USER, "Software\\" + name, false);
        ExportKeyToFile(temp / "2.reg", HKEY_LOCAL_MACHINE, "Software\\" + name, false);
        ExportKeyToFile(temp / "3.reg", HKEY_LOCAL_MACHINE, program.EntryPath, false);
        ExportValueToFile(temp / "4.reg", HKEY_CURRENT_USER, kRunKey, false, name);
    });
    const double bare = walk + keyWalk + exports;

    // ---- The sequence ----
    RecordingView view;
    view.Answers = {tmAnswerYes};
    UninstallSession session(view);
    // Returns at once without a system call, so the restore point phase adds next to nothing to
    // the total.
    session.RestorePointRequest = [](const std::string&) { return std::string(); };
    std::map<UninstallPhase, double> phases;
    auto last = Clock::now();
    UninstallPhase current = UninstallPhase::RestorePoint;
    bool started = false;
    session.OnPhase = [&](UninstallPhase phase) {
        const auto now = Clock::now();
        // A report closes the phase before it: Scans reported at 1.0 s and Backup at 1.8 s books
        // 0.8 s to Scans. The first report has nothing to close, and += keeps adding if a phase
        // comes up again.
        if (started) phases[current] += Seconds(now - last);
        started = true;
        current = phase;
        last = now;
    };
    const auto start = Clock::now();
    const UninstallOutcome outcome =
        RunUninstall(session, program.Record(), {BackupStore(temp / "Backups", temp / "Quelmar.ini"), temp / "Quelmar.ign"});
    const double total = Seconds(Clock::now() - start);
    // No report follows the last phase, so its time is booked here.
    phases[current] += Seconds(Clock::now() - last);

    std::printf("outcome: %s\n", outcome == UninstallOutcome::Completed ? "completed" : "NOT completed");
    std::printf("bare walk of the scanned folders: %.3f s (%ld items)\n", walk, items);
    std::printf("bare walk of the scanned keys:    %.3f s (%ld keys)\n", keyWalk, keys);
    std::printf("bare export of the program's keys: %.3f s\n", exports);
    std::printf("sum of the bare operations:       %.3f s\n", bare);
    double own = 0;
    for (const auto& [phase, seconds] : phases) {
        std::printf("  phase %-18s %.3f s\n", PhaseName(phase), seconds);
        // With scans 1.2 s, backup 0.3 s and uninstaller 2.0 s, own is 1.5 s; against 1.25 s of
        // bare work the ratio is 1.20.
        if (phase != UninstallPhase::Uninstaller) own += seconds;
    }
    std::printf("sequence, confirmation to Success page: %.3f s; without the program's uninstaller: %.3f s\n", total, own);
    std::printf("ratio to the bare operations: %.2f (goal <= 1.3); goal under 3 s: %s\n", own / bare,
                own < 3.0 ? "met" : "missed");
    // The exit code reflects the outcome alone; a missed time goal is only printed.
    return outcome == UninstallOutcome::Completed ? 0 : 1;
}
