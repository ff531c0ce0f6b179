// Times the program-list rebuild over 1,000 seeded Uninstall entries: half name their uninstaller
// by full path and their icon by a program file of their own (a link to a real program with icons),
// half name the uninstaller by a bare name found only through PATH (the slow case: every PATH
// folder is probed for each word) and have no icon (the fallback is drawn). Prints the time of
// reading the entries alone and of the window's whole rebuild (rows, icons, counters). Run in the
// sealed test prefix; the entries are removed afterwards.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <string>

#include "app/MainWindow.h"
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
    for (int i = 0; i < kEntries; ++i) {
        const std::string n = std::to_string(i);
        std::string command, icon;
        if (i % 2 == 0) {
            CreateDirectoryA((kRoot + "App " + n).c_str(), nullptr);
            WriteFile(kRoot + "App " + n + "\\unins000.exe");
            CreateHardLinkA((kRoot + "App " + n + "\\app.exe").c_str(), "C:\\windows\\notepad.exe", nullptr);
            command = "\"" + kRoot + "App " + n + "\\unins000.exe\" /SILENT";
            icon = kRoot + "App " + n + "\\app.exe";
        } else {
            WriteFile(kRoot + "path\\qbtool" + n + ".exe");
            command = "qbtool" + n + " /uninstall /quiet";
        }
        RegKey key;
        key.Create(HKEY_LOCAL_MACHINE, kUninstall + "QmBench" + n);
        key.WriteString("DisplayName", "Bench Program " + n);
        key.WriteString("UninstallString", command);
        if (!icon.empty()) key.WriteString("DisplayIcon", icon);
        key.WriteString("Publisher", "Bench");
        key.WriteString("InstallDate", "20260101");
    }
    const std::string path = "C:\\windows\\system32;C:\\windows;C:\\windows\\system32\\wbem;" + kRoot + "path";
    SetEnvironmentVariableA("PATH", path.c_str());

    LARGE_INTEGER t0, t1, t2, t3;
    QueryPerformanceCounter(&t0);
    const ProgramEntries entries = ReadProgramEntries();
    QueryPerformanceCounter(&t1);
    MainWindow form;
    form.Create("Quelmar.exe");   // its creation runs the first rebuild
    QueryPerformanceCounter(&t2);
    form.BuildProgramList();
    QueryPerformanceCounter(&t3);

    // The registry's share: opening each entry and reading the values the list shows.
    LARGE_INTEGER r0, r1;
    QueryPerformanceCounter(&r0);
    for (const ProgramRow& row : entries.Rows) {
        RegKey k;
        k.Open(HKEY_LOCAL_MACHINE, row.Record.KeyPath, KEY_ALL_ACCESS);
        std::string v;
        for (const char* value : {"DisplayName", "UninstallString", "DisplayIcon", "InstallDate", "Publisher",
                                  "DisplayVersion", "URLInfoAbout", "InstallLocation"})
            k.ReadString(value, v);
    }
    QueryPerformanceCounter(&r1);
    // The install checks' share, with the probe a rebuild uses.
    LARGE_INTEGER k0, k1;
    QueryPerformanceCounter(&k0);
    {
        FileProbe probe;
        probe.CacheFolders(PathFolders());
        probe.ListFoldersOnDemand();
        for (const ProgramRow& row : entries.Rows) UninstallCommandNamesFile(row.Record.UninstallString, probe);
    }
    QueryPerformanceCounter(&k1);
    std::printf("entries seeded:                 %d (%d broken)\n", entries.Total, entries.BrokenCount(true));
    std::printf("reading the entries:            %7.1f ms\n", Seconds(t0, t1) * 1000);
    std::printf("  of which registry reads alone: %6.1f ms\n", Seconds(r0, r1) * 1000);
    std::printf("  of which install checks alone: %6.1f ms\n", Seconds(k0, k1) * 1000);
    std::printf("window creation with rebuild:   %7.1f ms\n", Seconds(t1, t2) * 1000);
    std::printf("BuildProgramList (rows, icons): %7.1f ms   goal: under 300 ms\n", Seconds(t2, t3) * 1000);

    for (int i = 0; i < kEntries; ++i) DeleteTree(HKEY_LOCAL_MACHINE, kUninstall + "QmBench" + std::to_string(i));
    return 0;
}
