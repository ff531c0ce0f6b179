// Discovery benchmark: the thorough file scan of a large tree against a bare FindFirstFile walk of
// the same tree (with and without the attribute call per entry that the walker makes) and Wine's
// cmd /c dir /s /b; then keys per second of a thorough registry scan of the four roots.
//   bench_discovery.exe [tree]       (bench/discovery.sh makes the tree, C:\quelmar-bench, and runs this)
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/StringList.h"
#include "discovery/RegFinding.h"
#include "discovery/ScanFilesThread.h"
#include "discovery/ScanRegistryThread.h"
#include "win/MainThreadCall.h"
#include "win/WorkerThread.h"

using namespace quelmar;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

struct BareCount {
    long files = 0;
    long folders = 0;
};

void BareWalk(const std::string& folder, bool askAttributes, BareCount& count) {
    const std::string prefix = folder + "\\";
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((prefix + "*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string path = prefix + fd.cFileName;
        const DWORD a = askAttributes ? GetFileAttributesA(path.c_str()) : fd.dwFileAttributes;
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
            if (strcmp(fd.cFileName, ".") == 0 || strcmp(fd.cFileName, "..") == 0) continue;
            ++count.folders;
            BareWalk(path, askAttributes, count);
        } else {
            ++count.files;
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

double TimeBareWalk(const std::string& tree, bool askAttributes, BareCount& count) {
    count = {};
    const auto start = Clock::now();
    BareWalk(tree, askAttributes, count);
    return Seconds(start);
}

// Opens every key and lists its values and subkeys, as plainly as the registry allows.
void BareKeyWalk(HKEY parent, const char* sub, long& keys) {
    HKEY k;
    if (RegOpenKeyExA(parent, sub, 0, KEY_READ, &k) != ERROR_SUCCESS) return;
    ++keys;
    char buf[1024];
    DWORD len = sizeof buf;
    for (DWORD i = 0; len = sizeof buf, RegEnumValueA(k, i, buf, &len, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS; ++i) {}
    std::vector<std::string> names;
    for (DWORD i = 0; len = sizeof buf, RegEnumKeyExA(k, i, buf, &len, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS; ++i)
        names.emplace_back(buf, len);
    for (const std::string& name : names) BareKeyWalk(k, name.c_str(), keys);
    RegCloseKey(k);
}

// The file scan as the main window runs it: on a worker, with a status line shown on this thread.
double TimeFileScan(const std::string& tree, bool fast, size_t& found, long& shown) {
    StringList roots = StringList::SortedUnique(), terms = StringList::SortedUnique();
    StringList files = StringList::SortedUnique(), folders = StringList::SortedUnique(),
               shortcuts = StringList::SortedUnique();
    roots.Add(tree);
    terms.Add("file042-3");
    terms.Add("sub7");
    std::atomic<bool> cancel{false};
    std::string status, label;
    shown = 0;
    ScanFilesThread scan(roots, terms, files, folders, shortcuts,
                          ScanContext{cancel, fast, status, [&] { label = status; ++shown; }});
    scan.WalkStandardFolders = false;
    const auto start = Clock::now();
    scan.Start();
    WaitForWorker(scan);
    found = files.Count() + folders.Count();
    return Seconds(start);
}

// The thorough registry scan as the main window runs it, with a term that matches nothing.
double TimeRegistryScan(uint64_t& keys) {
    StringList terms = StringList::SortedUnique();
    terms.Add("quelmar-bench-no-such-name");
    RegFindingList found, values;
    std::atomic<bool> cancel{false};
    std::string status, label;
    ScanRegistryThread scan(terms, found, values, ScanContext{cancel, false, status, [&] { label = status; }});
    const auto start = Clock::now();
    scan.Start();
    WaitForWorker(scan);
    keys = scan.KeysVisited;
    return Seconds(start);
}

double TimeDir(const std::string& tree) {
    std::string cmd = "cmd.exe /c dir /s /b \"" + tree + "\" > NUL";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const auto start = Clock::now();
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return Seconds(start);
}

void CompareFileScan(const std::string& tree) {
    // Rounds alternate the contenders so that the load of a shared machine falls on all of them;
    // each figure is the best of its rounds.
    BareCount count;
    TimeBareWalk(tree, true, count);   // warms the caches for every run below
    double bare = 1e9, bareNoAttr = 1e9, scan = 1e9, fastScan = 1e9;
    size_t found = 0, fastFound = 0;
    long shown = 0, fastShown = 0;
    for (int round = 0; round < 3; ++round) {
        bare = std::min(bare, TimeBareWalk(tree, true, count));
        scan = std::min(scan, TimeFileScan(tree, false, found, shown));
        bareNoAttr = std::min(bareNoAttr, TimeBareWalk(tree, false, count));
        fastScan = std::min(fastScan, TimeFileScan(tree, true, fastFound, fastShown));
    }
    const double dir = TimeDir(tree);

    std::printf("tree %s: %ld files, %ld folders; best of 3 rounds\n", tree.c_str(), count.files, count.folders);
    std::printf("  %-48s %8.3f s\n", "file scan (ScanFilesThread, thorough rules)", scan);
    std::printf("  %-48s %8.3f s\n", "file scan (ScanFilesThread, fast rules)", fastScan);
    std::printf("  %-48s %8.3f s\n", "bare FindFirstFile walk, listing bits only", bareNoAttr);
    std::printf("  %-48s %8.3f s\n", "bare FindFirstFile walk + attributes per entry", bare);
    std::printf("  %-48s %8.3f s\n", "cmd /c dir /s /b", dir);
    std::printf("  scan / bare walk (listing bits): thorough %.2fx, fast %.2fx (goal 1.2x); %zu findings, %ld status calls\n",
                scan / bareNoAttr, fastScan / bareNoAttr, found, shown);
}

void CompareRegistryScan() {
    double regTime = 1e9, bareRegTime = 1e9;
    uint64_t regKeys = 0;
    long bareKeys = 0;
    for (int round = 0; round < 2; ++round) {
        regTime = std::min(regTime, TimeRegistryScan(regKeys));
        bareKeys = 0;
        const auto bareStart = Clock::now();
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_USERS}) BareKeyWalk(root, "", bareKeys);
        bareRegTime = std::min(bareRegTime, Seconds(bareStart));
    }
    std::printf("registry, 4 whole roots; best of 2 rounds\n");
    std::printf("  %-48s %8.0f keys/s (%llu keys, %.3f s)\n", "registry scan (ScanRegistryThread, thorough)",
                double(regKeys) / regTime, (unsigned long long)regKeys, regTime);
    std::printf("  %-48s %8.0f keys/s (%ld keys, %.3f s)\n", "bare RegEnumKeyEx/RegEnumValue walk", bareKeys / bareRegTime,
                bareKeys, bareRegTime);
    std::printf("  scan / bare walk: %.2fx (goal 1.2x)\n", regTime / bareRegTime);
}

}  // namespace

int main(int argc, char** argv) {
    InitMainThreadCalls();
    const std::string tree = argc > 1 ? argv[1] : "C:\\quelmar-bench";
    if (GetFileAttributesA(tree.c_str()) != INVALID_FILE_ATTRIBUTES) CompareFileScan(tree);
    else std::printf("no tree at %s; bench/discovery.sh makes it\n", tree.c_str());
    CompareRegistryScan();
    return 0;
}
