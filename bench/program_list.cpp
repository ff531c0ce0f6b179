// Times the program-list rebuild over 1,000 seeded Uninstall entries: half name their uninstaller
// by full path, half by a bare name found only through PATH (the slow case: every PATH folder is
// probed for each word). Prints the time of reading the entries alone and of the window's whole
// rebuild (rows, icons, counters). Run in the sealed test prefix; the entries are removed after.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <string>

#include "app/MainWindow.h"
#include "inventory/EnvironmentText.h"
#include "inventory/InstallCheck.h"
#include "inventory/ProgramEntries.h"
#include "win/MainThreadCall.h"
#include "win/RegKey.h"

using namespace quelmar;

namespace {

const std::string kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kRoot = "C:\\quelmar-bench\\programs\\";

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
}

void WriteFile(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
}

}  // namespace

int main() {
    CoInitialize(nullptr);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    InitMainThreadCalls();
    constexpr int kEntries = 1000;

    CreateDirectoryA("C:\\quelmar-bench", nullptr);
    CreateDirectoryA(kRoot.c_str(), nullptr);
    CreateDirectoryA((kRoot + "path").c_str(), nullptr);
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    for (int i = 0; i < kEntries; ++i) {
        const std::string n = std::to_string(i);
        std::string command;
        if (i % 2 == 0) {
            CreateDirectoryA((kRoot + "App " + n).c_str(), nullptr);
            WriteFile(kRoot + "App " + n + "\\unins000.exe");
            command = "\"" + kRoot + "App " + n + "\\unins000.exe\" /SILENT";
        } else {
            WriteFile(kRoot + "path\\qbtool" + n + ".exe");
            command = "qbtool" + n + " /uninstall /quiet";
        }
        RegKey key;
        key.Create(HKEY_LOCAL_MACHINE, kUninstall + "QmBench" + n);
        key.WriteString("DisplayName", "Bench Program " + n);
        key.WriteString("UninstallString", command);
        key.WriteString("DisplayIcon", self);
        key.WriteString("Publisher", "Bench");
        key.WriteString("InstallDate", "20260101");
    }
    const std::string path = "C:\\windows\\system32;C:\\windows;C:\\windows\\system32\\wbem;" + kRoot + "path";
    SetEnvironmentVariableA("PATH", path.c_str());

    LARGE_INTEGER t0, t1, t2, t3;
    QueryPerformanceCounter(&t0);
    const ProgramEntries entries = ReadProgramEntries();
    QueryPerformanceCounter(&t1);
    TQuelmarMainForm form;
    form.Create("Quelmar.exe");   // its creation runs the first rebuild
    QueryPerformanceCounter(&t2);
    form.BuildProgramList();
    QueryPerformanceCounter(&t3);

    LARGE_INTEGER c0, c1, c2, c3;
    QueryPerformanceCounter(&c0);
    for (const ProgramRow& row : entries.Rows) IsCorrectlyInstalled(row.Record);
    QueryPerformanceCounter(&c1);
    int existing = 0;
    for (const ProgramRow& row : entries.Rows) existing += GetFileAttributesA(row.Record.UninstallString.c_str()) != INVALID_FILE_ATTRIBUTES;
    QueryPerformanceCounter(&c2);
    for (const ProgramRow& row : entries.Rows) { RegKey k; k.Open(HKEY_LOCAL_MACHINE, row.Record.KeyPath, KEY_ALL_ACCESS); std::string v; k.ReadString("DisplayName", v); }
    QueryPerformanceCounter(&c3);
    LARGE_INTEGER d0, d1, d2, d3, d4;
    QueryPerformanceCounter(&d0);
    for (int i = 0; i < 200; ++i) NormaliseUninstallCommand(entries.Rows[i].Record.UninstallString);
    QueryPerformanceCounter(&d1);
    for (int i = 0; i < 200; ++i) GetEnvironmentText("PATH");
    QueryPerformanceCounter(&d2);
    for (int i = 0; i < 200; ++i) GetFileAttributesA("qbtool5");
    QueryPerformanceCounter(&d3);
    for (int i = 0; i < 200; ++i) GetFileAttributesA("\"C:\\quelmar-bench\\programs\\App 0\\unins000.exe\" /SILENT");
    QueryPerformanceCounter(&d4);
    std::printf("200 normalise %.1f ms, 200 PATH %.1f ms, 200 relative %.1f ms, 200 quoted %.1f ms\n", Seconds(d0,d1)*1000, Seconds(d1,d2)*1000, Seconds(d2,d3)*1000, Seconds(d3,d4)*1000);
    {
        FileProbe probe;
        probe.CacheFolders(PathFolders());
        for (int k = 0; k < 2; ++k) {
            const std::string c = NormaliseUninstallCommand(entries.Rows[k].Record.UninstallString);
            LARGE_INTEGER e0, e1, e2, e3;
            QueryPerformanceCounter(&e0);
            for (int i = 0; i < 50; ++i) FirstWordIsFile(c, probe);
            QueryPerformanceCounter(&e1);
            for (int i = 0; i < 50; ++i) CommandNamesFile(c, probe);
            QueryPerformanceCounter(&e2);
            for (int i = 0; i < 50; ++i) FileExistsUnquoted(c, probe);
            QueryPerformanceCounter(&e3);
            std::printf("[%s] first word %.2f ms, command %.2f ms, unquoted %.2f ms each\n", c.c_str(), Seconds(e0, e1) * 20,
                        Seconds(e1, e2) * 20, Seconds(e2, e3) * 20);
        }
    }
    {
        LARGE_INTEGER r0, r1, r2;
        QueryPerformanceCounter(&r0);
        RegKey root;
        root.Open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", KEY_READ);
        const auto names = root.SubKeyNames();
        QueryPerformanceCounter(&r1);
        for (const auto& n : names) {
            RegKey k;
            k.Open(HKEY_LOCAL_MACHINE, kUninstall + n, KEY_ALL_ACCESS);
            std::string v;
            for (const char* value : {"DisplayName", "UninstallString", "DisplayIcon", "InstallDate", "Publisher",
                                      "DisplayVersion", "URLInfoAbout", "InstallLocation", "UninstallString"})
                k.ReadString(value, v);
        }
        QueryPerformanceCounter(&r2);
        std::printf("enumerate %zu names %.1f ms, open and read 9 values each %.1f ms\n", names.size(),
                    Seconds(r0, r1) * 1000, Seconds(r1, r2) * 1000);
    }
    std::printf("IsCorrectlyInstalled alone:     %7.1f ms\n", Seconds(c0, c1) * 1000);
    std::printf("one GetFileAttributes per row:  %7.1f ms (%d)\n", Seconds(c1, c2) * 1000, existing);
    std::printf("one key open + read per row:    %7.1f ms\n", Seconds(c2, c3) * 1000);
    std::printf("entries seeded:                 %d (%d broken)\n", entries.Total, entries.Broken);
    std::printf("reading the entries:            %7.1f ms\n", Seconds(t0, t1) * 1000);
    std::printf("window creation with rebuild:   %7.1f ms\n", Seconds(t1, t2) * 1000);
    std::printf("BuildProgramList (rows, icons): %7.1f ms   goal: under 300 ms\n", Seconds(t2, t3) * 1000);

    for (int i = 0; i < kEntries; ++i) DeleteKeyTree(HKEY_LOCAL_MACHINE, kUninstall + "QmBench" + std::to_string(i));
    return 0;
}
