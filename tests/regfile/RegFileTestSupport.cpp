/*
 * Puts registry values and files in a known state for tests and reads them back raw, so a test can
 * compare bytes. The setters create the key, then write the value, and report failures through
 * gtest assertions, which leave only the helper and not the calling test. The snapshot walks a key
 * depth first into one map shared by the whole recursion.
 */
#include "RegFileTestSupport.h"

#include <gtest/gtest.h>

#include "win/Handle.h"
#include "win/RegKey.h"

namespace quelmar::test {

std::string ReadFileBytes(const std::string& path) {
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    // A file that cannot be opened gives this marker, while an empty one gives an empty string.
    if (!file) return "<missing>";
    std::string bytes;
    char buf[65536];
    DWORD read = 0;
    while (ReadFile(file.Get(), buf, sizeof buf, &read, nullptr) && read) bytes.append(buf, read);
    return bytes;
}

void SetWide(HKEY root, const std::string& keyPath, const std::wstring& name, DWORD type, const void* data,
             size_t size) {
    RegKey key;
    ASSERT_EQ(key.Create(root, keyPath), ERROR_SUCCESS) << keyPath;
    ASSERT_EQ(RegSetValueExW(key.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), DWORD(size)),
              ERROR_SUCCESS);
}

void SetWideText(HKEY root, const std::string& keyPath, const std::wstring& name, DWORD type,
                 const std::wstring& textWithNuls) {
    // The size is in bytes and no terminator is added: L"a\0" held as two characters is stored as
    // 4 bytes.
    SetWide(root, keyPath, name, type, textWithNuls.data(), textWithNuls.size() * sizeof(wchar_t));
}

void SetBytes(HKEY root, const std::string& keyPath, const std::string& name, DWORD type,
              const std::string& bytes) {
    RegKey key;
    ASSERT_EQ(key.Create(root, keyPath), ERROR_SUCCESS) << keyPath;
    ASSERT_EQ(key.WriteRaw(name, type, bytes.data(), DWORD(bytes.size())), ERROR_SUCCESS);
}

namespace {

void SnapshotKey(HKEY key, const std::wstring& path, TreeSnapshot& out) {
    auto& values = out[path];
    std::vector<wchar_t> name(32768);
    // Data above 65536 bytes makes the enumeration return an error, which fails the assertion
    // below.
    std::vector<BYTE> data(1 << 16);
    for (DWORD i = 0;; ++i) {
        // Reset every round, because the call overwrites both sizes with the lengths it returned.
        DWORD nameLength = DWORD(name.size()), size = DWORD(data.size()), type = 0;
        const LONG rc = RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &size);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        values[std::wstring(name.data(), nameLength)] = {type, std::string(reinterpret_cast<char*>(data.data()), size)};
    }
    std::vector<std::wstring> subKeys;
    for (DWORD i = 0;; ++i) {
        DWORD length = DWORD(name.size());
        if (RegEnumKeyExW(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subKeys.emplace_back(name.data(), length);
    }
    for (const std::wstring& sub : subKeys) {
        HKEY child = nullptr;
        ASSERT_EQ(RegOpenKeyExW(key, sub.c_str(), 0, KEY_READ, &child), ERROR_SUCCESS);
        // Paths are relative to the start: "" leads to "A", then "A\B".
        SnapshotKey(child, path.empty() ? sub : path + L"\\" + sub, out);
        RegCloseKey(child);
    }
}

}  // namespace

TreeSnapshot SnapshotTree(HKEY root, const std::string& keyPath) {
    TreeSnapshot out;
    RegKey key;
    // A key that cannot be opened gives an empty map; an existing empty key gives one entry, "".
    if (key.Open(root, keyPath, KEY_READ) == ERROR_SUCCESS) SnapshotKey(key.Get(), L"", out);
    return out;
}

int RunAndWait(const std::string& commandLine) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = commandLine;
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    UniqueHandle process(pi.hProcess), thread(pi.hThread);
    // After 60 seconds the process is killed and counts as -1.
    if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 1);
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    return int(code);
}

}  // namespace quelmar::test
