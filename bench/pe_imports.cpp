// Reads the imports of every .dll and .exe of the system folder (or of the folders given) and
// prints the time taken and, with "--list", each file's module list (one line per file: path, a
// tab, the names separated by commas, a tab, "ms" or "other" by IsMicrosoftFile) for comparison
// with objdump (bench/pe_imports.sh).
//   bench_pe_imports.exe [--list] [folder\ ...]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "discovery/PEFile.h"
#include "system/VersionInfo.h"

using namespace quelmar;

namespace {

void AddImages(const std::string& folder, std::vector<std::string>& files) {
    for (const char* pattern : {"*.dll", "*.exe"}) {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((folder + pattern).c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) continue;
        do
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + fd.cFileName);
        while (FindNextFileA(h, &fd));
        FindClose(h);
    }
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
    const bool list = argc > arg && std::string(argv[arg]) == "--list";
    if (list) ++arg;
    std::vector<std::string> files;
    if (arg == argc) AddImages("C:\\windows\\system32\\", files);
    for (; arg < argc; ++arg) AddImages(argv[arg], files);

    double best = 1e9, first = 0;
    size_t executables = 0, modules = 0;
    for (int round = 0; round < 5; ++round) {
        executables = modules = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& f : files) {
            const PEInfo info = ReadPEInfo(f);
            executables += info.IsExecutable;
            modules += info.ImportModules.Count();
        }
        const double s = Seconds(std::chrono::steady_clock::now() - start);
        if (round == 0) first = s;
        if (s < best) best = s;
    }

    size_t microsoft = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& f : files) microsoft += IsMicrosoftFile(f);
    const double versionSeconds = Seconds(std::chrono::steady_clock::now() - start);

    std::fprintf(stderr, "files %zu, executable images %zu, modules listed %zu\n", files.size(), executables, modules);
    std::fprintf(stderr, "import reading: first round %.3f s, best of 5 %.3f s (%.1f us per file)\n", first, best,
                 best * 1e6 / double(files.size() ? files.size() : 1));
    std::fprintf(stderr, "IsMicrosoftFile: %zu of %zu files, %.3f s (%.1f us per file)\n", microsoft, files.size(),
                 versionSeconds, versionSeconds * 1e6 / double(files.size() ? files.size() : 1));
    if (list) {
        for (const std::string& f : files) {
            const PEInfo info = ReadPEInfo(f);
            std::string line = f + "\t";
            for (size_t i = 0; i < info.ImportModules.Count(); ++i) line += (i ? "," : "") + info.ImportModules[i];
            std::printf("%s\t%s\n", line.c_str(), IsMicrosoftFile(f) ? "ms" : "other");
        }
    }
    return 0;
}
