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
#include "system/ProtectedPlaces.h"
#include "engine/RemnantRemoval.h"
#include "win/RegKey.h"

using namespace quelmar;

namespace {

// Times RemoveRemnants against direct system deletion on fixtures that are rebuilt between the two
// passes, since each pass uses up what it deletes. The name helpers turn an index into a path, so
// the Make functions, the finding lists and the plain loops agree on the same items. One
// ProtectedPlaces is looked up beforehand and handed to each removal, which keeps its cost out of
// the per-item figures. Keys and values share a fixture, so both removal passes run before that
// fixture is rebuilt for the two plain passes.
double Now() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

// The process id keeps two runs at the same time off each other's folders and keys.
const std::string kRoot = "C:\\quelmar-tests\\bench-removal-" + std::to_string(GetCurrentProcessId());
const std::string kKey = "Software\\quelmar-bench-removal-" + std::to_string(GetCurrentProcessId());

std::string FileName(int i) { return kRoot + "\\files\\f" + std::to_string(i) + ".dat"; }
std::string FolderName(int i) { return kRoot + "\\d" + std::to_string(i); }
std::string KeyName(int i) { return kKey + "\\k" + std::to_string(i); }
std::string ValueName(int i) { return "v" + std::to_string(i); }

template <typename Work>
double Timed(Work work) {
    const double start = Now();
    work();
    return Now() - start;
}

void MakeFiles(int count) {
    CreateDirectoryA(kRoot.c_str(), nullptr);
    CreateDirectoryA((kRoot + "\\files").c_str(), nullptr);
    for (int i = 0; i < count; ++i) {
        // Share mode 0 means nobody can delete the file while this handle is open, so it must be
        // closed before a removal pass starts.
        HANDLE h = CreateFileA(FileName(i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        WriteFile(h, "data", 4, &n, nullptr);
        CloseHandle(h);
    }
}

// Needs kRoot to exist already: CreateDirectoryA makes no missing parents, and only MakeFiles
// creates that folder.
void MakeFolders(int count) {
    for (int i = 0; i < count; ++i) {
        const std::string folder = FolderName(i);
        CreateDirectoryA(folder.c_str(), nullptr);
        HANDLE h = CreateFileA((folder + "\\x.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(h);
    }
}

// Each numbered key gets a subkey, so removing it takes more than one key deletion. The values lie
// together in a sibling key that the key pass does not list.
void MakeKeys(int count) {
    for (int i = 0; i < count; ++i) {
        RegKey k;
        k.Create(HKEY_CURRENT_USER, KeyName(i) + "\\sub");
    }
    RegKey values;
    values.Create(HKEY_CURRENT_USER, kKey + "\\values");
    for (int i = 0; i < count; ++i) values.WriteString(ValueName(i), "data");
}

void Row(const char* what, int count, double ours, double plain) {
    std::printf("%-8s %6d items  RemoveRemnants %8.3f ms/item   plain call %8.3f ms/item\n", what, count,
                ours * 1000 / count, plain * 1000 / count);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    CreateDirectoryA("C:\\quelmar-tests", nullptr);
    const int lookups = 10;
    // Timed returns seconds: 0.25 s for the 10 lookups prints as 25 ms each.
    std::printf("protected-folder lookup: %.1f ms\n", Timed([] {
                    for (int i = 0; i < lookups; ++i) ProtectedPlaces::Current();
                }) * 1000 / lookups);

    StringList none = StringList::SortedUnique(), files = StringList::SortedUnique(), folders = StringList::SortedUnique();
    RegFindingList keys, values, noFindings;
    for (int i = 0; i < count; ++i) {
        files.Add(FileName(i));
        folders.Add(FolderName(i));
        keys.AddKey(HKEY_CURRENT_USER, KeyName(i));
        values.AddValue(HKEY_CURRENT_USER, kKey + "\\values", ValueName(i));
    }
    const ProtectedPlaces places = ProtectedPlaces::Current();
    // As the backup hands them over: everything saved, the run at its end.
    auto saved = [](const StringList& f, const StringList& d, const RegFindingList& k, const RegFindingList& v) {
        BackupResult r;
        r.Files = f;
        r.Folders = d;
        r.RegKeys = k;
        r.RegValues = v;
        r.Finished = true;
        return r;
    };
    auto remove = [&](const BackupResult& backup) {
        // The BackupResult is complete before the clock starts, so filling its lists is not
        // counted.
        return Timed([&] { RemoveRemnants(backup, places, RemovalProgress{}); });
    };

    MakeFiles(count);
    const double ourFiles = remove(saved(files, none, noFindings, noFindings));
    MakeFiles(count);
    // The plain loop builds each name inside the timed part, so its figure includes that string
    // work.
    Row("files", count, ourFiles, Timed([&] {
            for (int i = 0; i < count; ++i) DeleteFileA(FileName(i).c_str());
        }));

    MakeFolders(count);
    const double ourFolders = remove(saved(none, folders, noFindings, noFindings));
    MakeFolders(count);
    Row("folders", count, ourFolders, Timed([&] {
            for (int i = 0; i < count; ++i) {
                // RemoveDirectoryA takes only an empty folder, so the file goes first. The pair of
                // calls counts as one item.
                DeleteFileA((FolderName(i) + "\\x.dat").c_str());
                RemoveDirectoryA(FolderName(i).c_str());
            }
        }));

    MakeKeys(count);
    const double ourKeys = remove(saved(none, none, keys, noFindings));
    // The values are still there after the key pass, so no rebuild is needed until both passes are
    // done.
    const double ourValues = remove(saved(none, none, noFindings, values));
    MakeKeys(count);
    Row("keys", count, ourKeys, Timed([&] {
            for (int i = 0; i < count; ++i) {
                // RegDeleteKeyA refuses a key that still has subkeys, hence the child before its
                // parent.
                RegDeleteKeyA(HKEY_CURRENT_USER, (KeyName(i) + "\\sub").c_str());
                RegDeleteKeyA(HKEY_CURRENT_USER, KeyName(i).c_str());
            }
        }));
    RegKey v;
    // Opened outside Timed, so the row shows the deletions alone.
    v.Open(HKEY_CURRENT_USER, kKey + "\\values", KEY_ALL_ACCESS);
    Row("values", count, ourValues, Timed([&] {
            for (int i = 0; i < count; ++i) v.DeleteValue(ValueName(i));
        }));
    // A deleted key lingers until its last handle is closed, so this one is released before the
    // tree goes.
    v.Close();

    DeleteTree(HKEY_CURRENT_USER, kKey);
    // Inner folder first: kRoot can be removed only once it is empty.
    RemoveDirectoryA((kRoot + "\\files").c_str());
    RemoveDirectoryA(kRoot.c_str());
    return 0;
}
