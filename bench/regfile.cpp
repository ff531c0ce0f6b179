// Whole-HKEY_LOCAL_MACHINE .reg export (and with --import, the import of that export) side by side
// with Wine's regedit. Both sides run as their own processes, so start-up is in both figures, and
// each tool runs its rounds in a block: a process of the other code page rewrites a few font values
// at start, and the registry save that follows would land in whichever run comes next. Each figure
// is the best of the rounds, since the machine is shared.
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

void PrintRow(const char* what, double regedit, double ours) {
    if (regedit < 0 || ours < 0) {
        std::printf("%-30s %12s %12s   (a run failed)\n", what, regedit < 0 ? "failed" : "", ours < 0 ? "failed" : "");
        return;
    }
    std::printf("%-30s %12.2f %12.2f %7.2fx\n", what, regedit, ours, regedit / ours);
}

}  // namespace

int main(int argc, char** argv) {
    // The child side: one operation, its result code as the exit code.
    if (argc == 3 && std::strcmp(argv[1], "--export-once") == 0)
        return int(quelmar::ExportKeyToFile(argv[2], HKEY_LOCAL_MACHINE, "", true));
    if (argc == 3 && std::strcmp(argv[1], "--export-once-single") == 0)
        return int(quelmar::ExportKeyToFileOnThreads(argv[2], HKEY_LOCAL_MACHINE, "", true, 0));
    if (argc == 4 && std::strcmp(argv[1], "--threads-compare") == 0) {
        // In one process, rounds alternating: the export on the calling thread and on N workers.
        const unsigned n = unsigned(std::atoi(argv[3]));
        double best0 = 1e9, bestN = 1e9;
        for (int round = 0; round < 4; ++round) {
            for (unsigned w : {0u, n}) {
                LARGE_INTEGER f, a, b;
                QueryPerformanceFrequency(&f);
                QueryPerformanceCounter(&a);
                quelmar::ExportKeyToFileOnThreads(argv[2], HKEY_LOCAL_MACHINE, "", true, w);
                QueryPerformanceCounter(&b);
                const double t = double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
                (w ? bestN : best0) = std::min(w ? bestN : best0, t);
            }
        }
        std::printf("one thread %.3f s, %u workers %.3f s\n", best0, n, bestN);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--import-once") == 0) return int(quelmar::ImportRegFile(argv[2]));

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

    const double regeditExport = Best("regedit.exe /E \"" + regeditFile + "\" HKEY_LOCAL_MACHINE", runs);
    const double ourExport = Best(self + " --export-once \"" + ourFile + "\"", runs);
    const double singleExport = Best(self + " --export-once-single \"" + singleFile + "\"", runs);
    std::printf("%-30s %12s %12s %8s\n", "whole HKEY_LOCAL_MACHINE", "regedit (s)", "Quelmar (s)", "ratio");
    PrintRow("export", regeditExport, ourExport);
    PrintRow("export, one thread", regeditExport, singleExport);
    std::printf("the two exports are %s\n", SameBytes(ourFile, singleFile) ? "byte-identical" : "DIFFERENT");
    if (import) {
        const double regeditImport = Best("regedit.exe /S \"" + ourFile + "\"", runs);
        const double ourImport = Best(self + " --import-once \"" + ourFile + "\"", runs);
        PrintRow("import of Quelmar's export", regeditImport, ourImport);
    }
    std::printf("best of %d runs each; files: regedit %llu bytes (UTF-16LE), Quelmar %llu bytes\n", runs,
                FileSize(regeditFile), FileSize(ourFile));
    return 0;
}
