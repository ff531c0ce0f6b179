// ZIP benchmark, the Windows file side under Wine: writing the archive of the benchmark's .reg
// files (WriteZipOfFolder), testing it (TestZipFile) and extracting it (ExtractZipToFolder), and
// the whole-registry backup of the prefix (BackupWholeRegistry: the seven root keys exported and
// archived).
// bench/zip.sh makes the files (C:\quelmar-bench-zip\files), prints the native figures next to
// Info-ZIP's zip and unzip, and then runs this.
//   bench_zip.exe [--runs N]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "backup/ZipError.h"
#include "backup/ZipFolder.h"
#include "backup/RegExport.h"
#include "backup/RegistryArchiveName.h"
#include "engine/RegistryBackup.h"
#include "win/RootKeys.h"

using namespace quelmar;
using Clock = std::chrono::steady_clock;

namespace {

const char kWork[] = "C:\\quelmar-bench-zip\\";

double Best(int runs, const std::function<void()>& run) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

unsigned long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return 0;
    return (unsigned long long)a.nFileSizeHigh << 32 | a.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));
    const std::string files = std::string(kWork) + "files";
    const std::string archive = std::string(kWork) + "wine.zip";
    const std::string extracted = std::string(kWork) + "extracted";
    if (GetFileAttributesA(files.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("no benchmark files: bench/zip.sh makes them\n");
        return 0;
    }
    try {
        size_t count = 0;
        const double write = Best(runs, [&] { count = WriteZipOfFolder(archive, files); });
        const double test = Best(runs, [&] { TestZipFile(archive); });
        const double extract = Best(runs, [&] { ExtractZipToFolder(archive, extracted); });
        std::printf("%-34s %14llu bytes, %zu files\n", "archive", FileSize(archive), count);
        std::printf("%-34s %14.2f s\n", "write (WriteZipOfFolder)", write);
        std::printf("%-34s %14.2f s\n", "test (TestZipFile)", test);
        std::printf("%-34s %14.2f s\n", "extract (ExtractZipToFolder)", extract);
        const std::string whole = std::string(kWork) + "whole";
        // The whole backup and its parts on their own (the seven exports, then the archive of their
        // files), in alternating rounds so that the load of a shared machine falls on all alike.
        RegistryBackupResult backup;
        const std::string parts = std::string(kWork) + "parts";
        CreateDirectoryA(parts.c_str(), nullptr);
        std::string perRoot;
        double registry = 1e9, exportAll = 1e9, archiveAll = 1e9;
        for (int round = 0; round < runs; ++round) {
            registry = std::min(registry, Best(1, [&] {
                DeleteFileA(backup.Archive.c_str());
                backup = BackupWholeRegistry(whole);
            }));
            exportAll = std::min(exportAll, Best(1, [&] {
                perRoot.clear();
                for (const RootKeyFile& f : kRootKeyFiles) {
                    const auto start = Clock::now();
                    ExportKeyToFile(parts + "\\" + f.FileName, NameToRootKey(f.RootName), "", true);
                    char text[64];
                    std::snprintf(text, sizeof text, " %s %.2f", f.FileName,
                                  std::chrono::duration<double>(Clock::now() - start).count());
                    perRoot += text;
                }
            }));
            archiveAll = std::min(archiveAll, Best(1, [&] {
                WriteZipOfFolder(parts + "\\parts.zip", parts, [](const std::string& p) {
                    return p.size() > 4 && p.substr(p.size() - 4) == ".reg";
                });
            }));
        }
        std::printf("%-34s %14.2f s, %llu bytes%s\n", "whole registry (BackupWholeRegistry)", registry,
                    FileSize(backup.Archive), backup.Failures.empty() ? "" : ", with failures");
        std::printf("%-34s %14.2f s (last run:%s)\n", "  its export of the seven roots", exportAll, perRoot.c_str());
        std::printf("%-34s %14.2f s\n", "  its archive of their files", archiveAll);
        std::printf("  whole / slowest part: %.2fx (goal 1.2x); whole / sum of parts: %.2fx\n",
                    registry / std::max(exportAll, archiveAll), registry / (exportAll + archiveAll));
    } catch (const RegistryBackupError& e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    } catch (const ZipError& e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
