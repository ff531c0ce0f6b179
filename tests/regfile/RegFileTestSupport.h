// Helpers of the .reg file tests: whole files, values set and read as stored (UTF-16 for text),
// and a snapshot of a key tree to compare before and after a round trip.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace quelmar::test {

std::string ReadFileBytes(const std::string& path);

// Sets a value through the wide interface, so text is stored exactly as given.
void SetWide(HKEY root, const std::string& keyPath, const std::wstring& name, DWORD type, const void* data,
             size_t size);
void SetWideText(HKEY root, const std::string& keyPath, const std::wstring& name, DWORD type,
                 const std::wstring& textWithNuls);
void SetBytes(HKEY root, const std::string& keyPath, const std::string& name, DWORD type,
              const std::string& bytes);

struct StoredValue {
    DWORD Type = 0;
    std::string Data;  // the stored bytes (UTF-16 for text types)
    bool operator==(const StoredValue& o) const { return Type == o.Type && Data == o.Data; }
};
// Key path below the snapshot's start ("" for the start itself) -> value name -> value.
using TreeSnapshot = std::map<std::wstring, std::map<std::wstring, StoredValue>>;
TreeSnapshot SnapshotTree(HKEY root, const std::string& keyPath);

// Runs a command line in the prefix and waits for it; returns its exit code (or -1).
int RunAndWait(const std::string& commandLine);

}  // namespace quelmar::test
