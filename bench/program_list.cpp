// Times the program-list build over 1,000 seeded Uninstall entries spread over the three sources
// (the machine's key in the 64-bit and the 32-bit view, the user's key): half name their
// uninstaller by full path and their icon by a program file of their own (a link to a real program
// with icons), half name the uninstaller by a bare name found only through PATH (the slow case:
// every PATH folder is probed for each word) and have no icon (the fallback is drawn).
// Prints, side by side and from the same run, the bare registry reads of the values the list
// reads (every entry opened, each value asked for by name), the list build (the reads with the
// install checks), and the window's whole rebuild (rows, counters, the icons of the rows on the
// screen). Each figure is the best of several rounds. Run in the sealed test prefix; the entries
// are removed afterwards.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "inventory/InstallCheck.h"
#include "inventory/ProgramEntries.h"
#include "inventory/UninstallKey.h"
#include "win/MainThreadCall.h"
#include "win/MessagePump.h"
#include "win/RegKey.h"
#include "win/WideText.h"

using namespace quelmar;

namespace {

const std::string kRoot = "C:\\quelmar-bench\\programs\\";
constexpr int kEntries = 1000;
constexpr int kRounds = 5;

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
}

// The best of kRounds runs of `work`, in milliseconds.
double BestMs(const std::function<void()>& work) {
    double best = 1e9;
    for (int i = 0; i < kRounds; ++i) {
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        work();
        QueryPerformanceCounter(&b);
        best = std::min(best, Seconds(a, b) * 1000);
    }
    return best;
}

void WriteFile(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
}

std::string EntryPath(int i) { return std::string(kUninstallKey) + "\\QmBench" + std::to_string(i); }
const UninstallSource& SourceOf(int i) { return kUninstallSources[i % 3]; }

// What the list needs of the registry, read the plain way: each source's subkeys enumerated,
// each entry opened and each of its values asked for by name (wide calls, the text converted).
int BareReads() {
    static const wchar_t* const names[] = {L"DisplayName",   L"UninstallString", L"DisplayIcon",
                                           L"InstallDate",   L"Publisher",       L"DisplayVersion",
                                           L"URLInfoAbout",  L"InstallLocation", L"ParentKeyName",
                                           L"SystemComponent"};
    int read = 0;
    std::vector<BYTE> data(4096);
    for (const UninstallSource& source : kUninstallSources) {
        HKEY uninstall = nullptr;
        if (RegOpenKeyExW(source.Root, ToWide(kUninstallKey).c_str(), 0, KEY_READ | source.View, &uninstall)) continue;
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            DWORD length = 256;
            if (RegEnumKeyExW(uninstall, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            HKEY entry = nullptr;
            if (RegOpenKeyExW(uninstall, name, 0, KEY_QUERY_VALUE, &entry)) continue;
            for (const wchar_t* value : names) {
                DWORD type = 0, size = DWORD(data.size());
                if (RegQueryValueExW(entry, value, nullptr, &type, data.data(), &size) == ERROR_SUCCESS &&
                    type == REG_SZ) {
                    FromWide(std::wstring(reinterpret_cast<const wchar_t*>(data.data()), size / 2));
                    ++read;
                }
            }
            RegCloseKey(entry);
        }
        RegCloseKey(uninstall);
    }
    return read;
}

}  // namespace

int main() {
    CoInitialize(nullptr);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    InitMainThreadCalls();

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
        key.Create(SourceOf(i).Root, EntryPath(i), KEY_ALL_ACCESS | SourceOf(i).View);
        key.WriteString("DisplayName", "Bench Program " + n);
        key.WriteString("UninstallString", command);
        if (!icon.empty()) key.WriteString("DisplayIcon", icon);
        key.WriteString("Publisher", "Bench");
        key.WriteString("DisplayVersion", "1." + n);
        key.WriteString("InstallDate", "20260101");
        key.WriteString("InstallLocation", kRoot + "App " + n);
    }
    const std::string path = "C:\\windows\\system32;C:\\windows;C:\\windows\\system32\\wbem;" + kRoot + "path";
    SetEnvironmentVariableA("PATH", path.c_str());

    MainWindow form;
    form.Create("Quelmar.exe");   // its creation runs the first rebuild
    form.Show(SW_SHOWNOACTIVATE);

    // Alternated round by round, so that both see the same state of the machine.
    ProgramEntries entries;
    double bare = 1e9, list = 1e9, window = 1e9, checks = 1e9;
    int valuesRead = 0;
    for (int round = 0; round < kRounds; ++round) {
        bare = std::min(bare, BestMs([&] { valuesRead = BareReads(); }));
        list = std::min(list, BestMs([&] { entries = ReadProgramEntries(); }));
        window = std::min(window, BestMs([&] { form.BuildProgramList(); }));
        // The install folders are measured after each rebuild, in the background; the other
        // figures are taken once that is over, as a user rebuilds the list far less often.
        while (form.MeasuringSizes()) {
            ProcessMessages();
            Sleep(10);
        }
    }
    // The install checks alone, as one thread would run them after the reads.
    checks = BestMs([&] {
        FileProbe probe;
        probe.CacheFolders(PathFolders());
        probe.ListFoldersOnDemand();
        for (const ProgramRow& row : entries.Rows) UninstallCommandNamesFile(row.Record.UninstallString, probe);
    });

    std::printf("entries seeded:                    %d over 3 sources (%d listed, %d broken, %d values read)\n",
                kEntries, int(entries.Rows.size()), entries.BrokenCount(true), valuesRead);
    std::printf("bare registry reads (same values): %7.1f ms\n", bare);
    std::printf("list build (reads + checks):       %7.1f ms   %.2fx the bare reads   goal: at most 1.2x\n", list,
                list / bare);
    std::printf("  install checks alone:            %7.1f ms   (on their own thread during the reads)\n", checks);
    std::printf("window rebuild (rows, counters):   %7.1f ms   %.2fx the bare reads\n", window, window / bare);

    for (int i = 0; i < kEntries; ++i) DeleteTree(SourceOf(i).Root, EntryPath(i), SourceOf(i).View);
    return 0;
}
