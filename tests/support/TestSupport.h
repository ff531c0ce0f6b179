// Helpers shared by the tests that run under Wine: unique names for fixtures, fixture folders and
// registry keys that remove themselves, and the folder of the running test program.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar::test {

// A name no other test run uses: prefix + process id + counter + tick count.
std::string UniqueName(const std::string& prefix);

// The folder of the running program, with a trailing backslash (C:\quelmar\bin\).
std::string ProgramFolder();

// Writes a file (creating its folders); returns false on failure.
bool WriteFileText(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

// A folder under C:\quelmar-tests made for one test and deleted with its contents afterwards.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "t");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }   // with a trailing backslash
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Whether a key (opened for reading) or a value exists now.
bool KeyExists(HKEY root, const std::string& keyPath);
bool ValueExists(HKEY root, const std::string& keyPath, const std::string& name);

// A registry key made for one test and deleted with its subkeys afterwards.
class TempRegKey {
public:
    TempRegKey(HKEY root, const std::string& path);
    ~TempRegKey();
    TempRegKey(const TempRegKey&) = delete;
    TempRegKey& operator=(const TempRegKey&) = delete;
    HKEY Root() const { return root_; }
    const std::string& Path() const { return path_; }

private:
    HKEY root_;
    std::string path_;
};

// Deletes a folder tree below C:\quelmar-tests (refuses any other place). Links are not followed.
void DeleteTestFolder(const std::string& path);

// The folder of the links tests/link-fixture.sh makes for a group (C:\quelmar-links\<group>\,
// whose Holder\QmxLink leads to Outside), or "" when they were not made (the test is then run
// outside CTest and skips what needs them).
std::string LinkFixture(const std::string& group);

}  // namespace quelmar::test

#include <utility>
#include <vector>

namespace quelmar::test {

// An entry under an Uninstall key, with text values, removed afterwards: the machine's in the
// 64-bit view unless a root and view (KEY_WOW64_32KEY, KEY_WOW64_64KEY) are given.
class SeededUninstallEntry {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;
    SeededUninstallEntry(const std::string& subKey, const Values& values);
    SeededUninstallEntry(HKEY root, REGSAM view, const std::string& subKey, const Values& values);
    ~SeededUninstallEntry();
    SeededUninstallEntry(const SeededUninstallEntry&) = delete;
    SeededUninstallEntry& operator=(const SeededUninstallEntry&) = delete;
    const std::string& SubKey() const { return subKey_; }
    std::string KeyPath() const;   // below Root(), in View()
    HKEY Root() const { return root_; }
    REGSAM View() const { return view_; }
    bool Exists() const;

private:
    HKEY root_ = HKEY_LOCAL_MACHINE;
    REGSAM view_ = KEY_WOW64_64KEY;
    std::string subKey_;
};

// The running processes of the system's own: those run from the Windows folder.
std::vector<DWORD> SystemProcessIds();

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const std::string& name, const std::string& value);
    ~ScopedEnvironment();

private:
    std::string name_;
    std::string old_;
    bool had_;
};

// Makes a folder the current folder for one scope and puts the old one back.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::string& folder);
    ~ScopedCurrentFolder();
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::string old_;
};

}  // namespace quelmar::test
