// Times ExportKeyToFile of the whole HKEY_LOCAL_MACHINE, or ImportRegFile of a file, and prints
// the result code, the time and the file size. bench/regfile.sh runs it next to Wine's regedit.
//   bench_regfile.exe export|import <file>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "backup/RegUtils.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "export") != 0 && std::strcmp(argv[1], "import") != 0)) {
        std::fprintf(stderr, "usage: bench_regfile export|import <file>\n");
        return 2;
    }
    const bool exporting = std::strcmp(argv[1], "export") == 0;
    const std::string file = argv[2];
    quelmar::StartRegUtils();  // privileges and tables, as at program start

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const DWORD rc = exporting ? quelmar::ExportKeyToFile(file, HKEY_LOCAL_MACHINE, "", true)
                               : quelmar::ImportRegFile(file);
    QueryPerformanceCounter(&end);

    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &attributes);
    const unsigned long long size =
        (unsigned long long)attributes.nFileSizeHigh << 32 | attributes.nFileSizeLow;
    std::printf("%s: result %lu, %.0f ms in process, %llu bytes\n", exporting ? "ExportKeyToFile" : "ImportRegFile",
                rc, double(end.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart), size);
    return rc == 0 ? 0 : 1;
}
