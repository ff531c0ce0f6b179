// Whole-root .reg exports of HKEY_CLASSES_ROOT and HKEY_LOCAL_MACHINE, by the program's own choice of
// threads and by the single-threaded writer (and with --import, the import of the HKEY_LOCAL_MACHINE
// export) side by side with Wine's regedit. Both sides run as their own processes, so start-up is
// in both figures, and each tool runs its rounds in a block: a process of the other code page
// rewrites a few font values at start, and the registry save that follows would land in whichever
// run comes next. Each figure is the best of the rounds, since the machine is shared.
//   bench_regfile.exe [--import] [--runs N]
// The import writes every exported value back: bench/regfile.sh runs it in a throw-away prefix.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backup/RegExport.h"
#include "backup/RegImport.h"
#include "win/RootKeys.h"

namespace {

const char kFolder[] = "C:\\quelmar\\bench-regfile\\";

std::string OwnPath() {
    char buf[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    return std::string(buf, n);
}

// Wall seconds of one program run to its end, or -1 when it failed.
double TimedRun(const std::string& commandLine) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = commandLine;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    QueryPerformanceCounter(&end);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (code != 0) return -1;
    return double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

double Best(const std::string& commandLine, int runs) {
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        const double t = TimedRun(commandLine);
        if (t >= 0 && (best < 0 || t < best)) best = t;
    }
    return best;
}

unsigned long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return 0;
    return (unsigned long long)a.nFileSizeHigh << 32 | a.nFileSizeLow;
}

bool SameBytes(const std::string& a, const std::string& b) {
    auto read = [](const std::string& path) {
        std::string text;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buf[1 << 16];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
            std::fclose(f);
        }
        return text;
    };
    const std::string x = read(a);
    return !x.empty() && x == read(b);
}

// Best wall seconds of the export of `root` on 0, 1, 2 and 3 workers, alternating round by round.
void WorkerRounds(const std::string& file, HKEY root, int runs) {
    const unsigned counts[] = {0, 1, 2, 3};
    double best[4] = {1e9, 1e9, 1e9, 1e9};
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    for (int round = 0; round < runs; ++round)
        for (int i = 0; i < 4; ++i) {
            QueryPerformanceCounter(&start);
            quelmar::ExportKeyToFileOnThreads(file, root, "", true, counts[i]);
            QueryPerformanceCounter(&end);
            best[i] = std::min(best[i], double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
        }
    std::printf("  in one process, alternating: one thread %.2f s; 1 worker %.2f s (%.2fx), 2 workers %.2f s (%.2fx), "
                "3 workers %.2f s (%.2fx)\n", best[0], best[1], best[0] / best[1], best[2], best[0] / best[2], best[3],
                best[0] / best[3]);
    std::fflush(stdout);
}

void PrintRow(const char* what, double regedit, double ours) {
    if (regedit < 0 || ours < 0) {
        std::printf("%-30s %12s %12s   (a run failed)\n", what, regedit < 0 ? "failed" : "", ours < 0 ? "failed" : "");
        return;
    }
    std::printf("%-30s %12.2f %12.2f %7.2fx\n", what, regedit, ours, regedit / ours);
}

}  // namespace

int main(int argc, char** argv) {
    // The child side: one operation, its result code as the exit code. WORKERS: "auto" for the
    // program's own choice, 0 for the single-threaded writer.
    if (argc == 5 && std::strcmp(argv[1], "--export-once") == 0) {
        const HKEY root = quelmar::NameToRootKey(argv[3]);
        if (std::strcmp(argv[4], "auto") == 0) return int(quelmar::ExportKeyToFile(argv[2], root, "", true));
        return int(quelmar::ExportKeyToFileOnThreads(argv[2], root, "", true, unsigned(std::atoi(argv[4]))));
    }
    if (argc == 3 && std::strcmp(argv[1], "--import-once") == 0) return int(quelmar::ImportRegFile(argv[2]));
    if (argc == 5 && std::strcmp(argv[1], "--worker-rounds") == 0) {
        WorkerRounds(argv[2], quelmar::NameToRootKey(argv[3]), std::max(1, std::atoi(argv[4])));
        return 0;
    }

    bool import = false;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--import") == 0) import = true;
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    }
    CreateDirectoryA("C:\\quelmar", nullptr);
    CreateDirectoryA(kFolder, nullptr);
    const std::string self = "\"" + OwnPath() + "\"";
    const std::string regeditFile = std::string(kFolder) + "regedit.reg";
    const std::string ourFile = std::string(kFolder) + "quelmar.reg";
    const std::string singleFile = std::string(kFolder) + "quelmar-single.reg";
    std::printf("%-30s %12s %12s %8s\n", "whole root", "regedit (s)", "Quelmar (s)", "ratio");
    for (const char* root : {"HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE"}) {
        const double regeditExport = Best("regedit.exe /E \"" + regeditFile + "\" " + root, runs);
        const double ourExport = Best(self + " --export-once \"" + ourFile + "\" " + root + " auto", runs);
        const double singleExport = Best(self + " --export-once \"" + singleFile + "\" " + root + " 0", runs);
        std::printf("%s (goal: export 2x)\n", root);
        PrintRow("  export", regeditExport, ourExport);
        PrintRow("  export, one thread", regeditExport, singleExport);
        // In one process, with rounds alternating, so that the load of a shared machine falls on
        // every thread count alike.
        TimedRun(self + " --worker-rounds \"" + singleFile + "\" " + root + " " + std::to_string(runs));
        std::printf("  the two exports are %s; files: regedit %llu bytes (UTF-16LE), Quelmar %llu bytes\n",
                    SameBytes(ourFile, singleFile) ? "byte-identical" : "DIFFERENT", FileSize(regeditFile),
                    FileSize(ourFile));
    }
    if (import) {
        // The last file written is HKEY_LOCAL_MACHINE's.
        const double regeditImport = Best("regedit.exe /S \"" + ourFile + "\"", runs);
        const double ourImport = Best(self + " --import-once \"" + ourFile + "\"", runs);
        std::printf("HKEY_LOCAL_MACHINE (goal: import 1.5x)\n");
        PrintRow("  import of Quelmar's export", regeditImport, ourImport);
    }
    std::printf("best of %d runs each\n", runs);
    return 0;
}
