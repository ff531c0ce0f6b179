// The removal phase on fixtures under C:\quelmar-tests and a key under a unique name: time per
// deleted file, folder, key and value, next to the plain system calls on the same number of items
// (DeleteFileA, RegDeleteKeyA, RegDeleteValueA), and what one lookup of the protected folders
// costs (the phase makes it once; each single ShellDeleteFile/ShellDeleteFolder call makes it).
//   tools/wine-run.sh build/win/bin/bench_removal.exe [items]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/StringList.h"
#include "discovery/RegFinding.h"
#include "engine/ProtectedPlaces.h"
#include "engine/RemnantRemoval.h"
#include "win/RegKey.h"

using namespace quelmar;

namespace {

double Now() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

const std::string kRoot = "C:\\quelmar-tests\\bench-removal-" + std::to_string(GetCurrentProcessId());
const std::string kKey = "Software\\quelmar-bench-removal-" + std::to_string(GetCurrentProcessId());

std::string FileName(int i) { return kRoot + "\\files\\f" + std::to_string(i) + ".dat"; }

void MakeFiles(int count) {
    CreateDirectoryA(kRoot.c_str(), nullptr);
    CreateDirectoryA((kRoot + "\\files").c_str(), nullptr);
    for (int i = 0; i < count; ++i) {
        HANDLE h = CreateFileA(FileName(i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        WriteFile(h, "data", 4, &n, nullptr);
        CloseHandle(h);
    }
}

void MakeFolders(int count) {
    for (int i = 0; i < count; ++i) {
        const std::string folder = kRoot + "\\d" + std::to_string(i);
        CreateDirectoryA(folder.c_str(), nullptr);
        HANDLE h = CreateFileA((folder + "\\x.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(h);
    }
}

void MakeKeys(int count) {
    for (int i = 0; i < count; ++i) {
        RegKey k;
        k.Create(HKEY_CURRENT_USER, kKey + "\\k" + std::to_string(i) + "\\sub");
    }
    RegKey values;
    values.Create(HKEY_CURRENT_USER, kKey + "\\values");
    for (int i = 0; i < count; ++i) values.WriteString("v" + std::to_string(i), "data");
}

void Row(const char* what, int count, double ours, double plain) {
    std::printf("%-8s %6d items  RemoveRemnants %8.3f ms/item   plain call %8.3f ms/item\n", what, count,
                ours * 1000 / count, plain * 1000 / count);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    CreateDirectoryA("C:\\quelmar-tests", nullptr);
    const RemovalProgress quiet;

    double start = Now();
    const int lookups = 10;
    for (int i = 0; i < lookups; ++i) ProtectedFolders::Current();
    std::printf("protected-folder lookup: %.1f ms\n", (Now() - start) * 1000 / lookups);

    StringList none = StringList::SortedUnique(), files = StringList::SortedUnique(), folders = StringList::SortedUnique();
    RegFindingList keys, values, noFindings;

    MakeFiles(count);
    for (int i = 0; i < count; ++i) files.Add(FileName(i));
    start = Now();
    RemoveRemnants({files, none, none, noFindings, noFindings}, quiet);
    const double ourFiles = Now() - start;
    MakeFiles(count);
    start = Now();
    for (int i = 0; i < count; ++i) DeleteFileA(FileName(i).c_str());
    Row("files", count, ourFiles, Now() - start);

    MakeFolders(count);
    for (int i = 0; i < count; ++i) folders.Add(kRoot + "\\d" + std::to_string(i));
    start = Now();
    RemoveRemnants({none, folders, none, noFindings, noFindings}, quiet);
    const double ourFolders = Now() - start;
    MakeFolders(count);
    start = Now();
    for (int i = 0; i < count; ++i) {
        const std::string folder = kRoot + "\\d" + std::to_string(i);
        DeleteFileA((folder + "\\x.dat").c_str());
        RemoveDirectoryA(folder.c_str());
    }
    Row("folders", count, ourFolders, Now() - start);

    MakeKeys(count);
    for (int i = 0; i < count; ++i) {
        keys.AddKey(HKEY_CURRENT_USER, kKey + "\\k" + std::to_string(i));
        values.AddValue(HKEY_CURRENT_USER, kKey + "\\values", "v" + std::to_string(i));
    }
    start = Now();
    RemoveRemnants({none, none, none, keys, noFindings}, quiet);
    const double ourKeys = Now() - start;
    start = Now();
    RemoveRemnants({none, none, none, noFindings, values}, quiet);
    const double ourValues = Now() - start;
    MakeKeys(count);
    start = Now();
    for (int i = 0; i < count; ++i) {
        const std::string key = kKey + "\\k" + std::to_string(i);
        RegDeleteKeyA(HKEY_CURRENT_USER, (key + "\\sub").c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    }
    const double plainKeys = Now() - start;
    RegKey v;
    v.Open(HKEY_CURRENT_USER, kKey + "\\values", KEY_ALL_ACCESS);
    start = Now();
    for (int i = 0; i < count; ++i) v.DeleteValue("v" + std::to_string(i));
    const double plainValues = Now() - start;
    v.Close();
    Row("keys", count, ourKeys, plainKeys);
    Row("values", count, ourValues, plainValues);

    DeleteKeyTree(HKEY_CURRENT_USER, kKey);
    RemoveDirectoryA((kRoot + "\\files").c_str());
    RemoveDirectoryA(kRoot.c_str());
    return 0;
}
