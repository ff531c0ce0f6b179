/*
 * Gives tests files, folders, registry keys and process settings that are put back when an object
 * goes out of scope. Constructors create or change something and destructors undo it, so objects
 * that depend on each other must be declared in order, the one relied on first. UniqueName keeps
 * fixtures apart, and folder deletion works only below one fixed root. Failures while setting up
 * are not reported by the constructors, so a test sees them through checks such as FileExists,
 * KeyExists or Exists.
 */
#include "support/TestSupport.h"

#include <atomic>
#include <fstream>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "system/ProcessList.h"
#include "system/ProtectedPlaces.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"

namespace quelmar::test {

namespace {
const char kTestRoot[] = "C:\\quelmar-tests\\";

void CreateFolders(const std::string& folder) {
    std::string path;
    for (size_t i = 0; i < folder.size(); ++i) {
        path += folder[i];
        // Creates each parent as its backslash is reached; the size test skips the drive root. For
        // "C:\a\b" this makes "C:\a\", and the call after the loop makes "C:\a\b". Folders that
        // exist already just make the call fail, which is ignored.
        if (folder[i] == '\\' && path.size() > 3) CreateDirectoryA(path.c_str(), nullptr);
    }
    CreateDirectoryA(folder.c_str(), nullptr);
}
}  // namespace

std::string UniqueName(const std::string& prefix) {
    // The counter separates names within one process, the process id those of processes running
    // together, and the tick count those of a later run that gets the same id.
    static std::atomic<int> counter{0};
    return prefix + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter) + "_" +
           std::to_string(GetTickCount64() % 100000);
}

std::string ProgramFolder() {
    char buf[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    return ExtractFilePath(std::string(buf, n));
}

bool WriteFileText(const std::string& path, const std::string& text) {
    CreateFolders(ExtractFilePath(path));
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(h);
    // A short write counts as a failure too.
    return ok && written == text.size();
}

bool FileExists(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void DeleteTestFolder(const std::string& path) {
    // The root has 17 characters and sizeof counts the closing null as well, so a path needs at
    // least 19 to pass. The root itself is thereby refused, with or without its backslash. The
    // recursion comes through this test again with longer paths, which pass.
    if (!AsciiStartsWithText(path, kTestRoot) || path.size() <= sizeof kTestRoot) return;
    const std::string folder = ExcludeTrailingBackslash(path);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            const std::string full = folder + "\\" + name;
            // A skipped link stays, and so do the folders above it, since RemoveDirectoryA needs
            // them empty.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;   // what it leads to is not the test's
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) DeleteTestFolder(full);
            else DeleteFileA(full.c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
}

std::string LinkFixture(const std::string& group) {
    const std::string folder = "C:\\quelmar-links\\" + group + "\\";
    const DWORD a = GetFileAttributesA((folder + "Holder\\QmxLink").c_str());
    // The attributes are those of the link itself, so an ordinary folder of that name does not
    // count as the fixture.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) ? folder : std::string();
}

TempFolder::TempFolder(const std::string& prefix) : path_(kTestRoot + UniqueName(prefix) + "\\") {
    CreateFolders(path_);
}

TempFolder::~TempFolder() { DeleteTestFolder(path_); }

bool KeyExists(HKEY root, const std::string& keyPath) {
    RegKey key;
    return key.Open(root, keyPath, KEY_READ) == ERROR_SUCCESS;
}

bool ValueExists(HKEY root, const std::string& keyPath, const std::string& name) {
    RegKey key;
    return key.Open(root, keyPath, KEY_READ) == ERROR_SUCCESS && key.HasValue(name);
}

TempRegKey::TempRegKey(HKEY root, const std::string& path) : root_(root), path_(path) {
    RegKey k;
    k.Create(root, path);
}

// Deletes the whole key, including anything that was there before the constructor ran, so the path
// should be one of the test's own.
TempRegKey::~TempRegKey() { DeleteTree(root_, path_); }

}  // namespace quelmar::test

#include <vector>

namespace quelmar::test {

namespace {
const char kUninstall[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
}

SeededUninstallEntry::SeededUninstallEntry(const std::string& subKey, const Values& values)
    : SeededUninstallEntry(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, subKey, values) {}

SeededUninstallEntry::SeededUninstallEntry(HKEY root, REGSAM view, const std::string& subKey, const Values& values)
    : root_(root), view_(view), subKey_(subKey) {
    RegKey key;
    // The view must be the same here, in Exists and in the destructor; otherwise they would look
    // at the other registry view's key.
    key.Create(root_, KeyPath(), KEY_ALL_ACCESS | view_);
    for (const auto& [name, value] : values) key.WriteString(name, value);
}

SeededUninstallEntry::~SeededUninstallEntry() { DeleteTree(root_, KeyPath(), view_); }

bool SeededUninstallEntry::Exists() const {
    RegKey key;
    return key.Open(root_, KeyPath(), KEY_READ | view_) == ERROR_SUCCESS;
}

std::string SeededUninstallEntry::KeyPath() const { return kUninstall + subKey_; }

std::vector<DWORD> SystemProcessIds() {
    std::vector<DWORD> ids;
    const ProcessList list;
    const std::string windows = NormalFolderPath(WindowsFolder());
    for (int i = 0; i < list.Count(); ++i) {
        const RunningProcess* p = list.Items(i);
        // Both sides go through NormalFolderPath so that they are compared in the same form.
        if (IsSameOrInside(NormalFolderPath(p->FilePath + p->FileName), windows)) ids.push_back(p->ProcessId);
    }
    return ids;
}

ScopedEnvironment::ScopedEnvironment(const std::string& name, const std::string& value) : name_(name) {
    // With no buffer the call returns the size needed, including the closing null: 4 for "abc",
    // and 0 when the variable is not set. That tells an unset variable from an empty one, which
    // gives 1.
    const DWORD n = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
    had_ = n > 0;
    if (had_) {
        std::vector<char> buf(n);
        GetEnvironmentVariableA(name.c_str(), buf.data(), n);
        old_ = buf.data();
    }
    SetEnvironmentVariableA(name.c_str(), value.c_str());
}

// A null value deletes the variable, so one that was unset before becomes unset again.
ScopedEnvironment::~ScopedEnvironment() { SetEnvironmentVariableA(name_.c_str(), had_ ? old_.c_str() : nullptr); }

ScopedCurrentFolder::ScopedCurrentFolder(const std::string& folder) {
    char old[MAX_PATH * 4];
    old_.assign(old, GetCurrentDirectoryA(sizeof old, old));
    SetCurrentDirectoryA(folder.c_str());
}

// Windows does not remove a process's current folder, so when the folder is a TempFolder, declare
// this object after it; it then ends first and frees the folder for deletion.
ScopedCurrentFolder::~ScopedCurrentFolder() { SetCurrentDirectoryA(old_.c_str()); }

}  // namespace quelmar::test
