/*
 * Reads a program's registry entry, and when needed its uninstaller's file, to tell which
 * installer made it and whether the entry remains. InstallerOf gathers clues and leaves the
 * decision to ClassifyInstaller. Nothing is cached, so each call reflects the system at that
 * moment.
 */
#include "inventory/EntryInstaller.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "win/EnvironmentText.h"
#include "win/Handle.h"
#include "win/RegKey.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

// An NSIS uninstaller is its small stub followed by the data; the header's signature lies within
// the first few hundred kilobytes, after the stub.
constexpr DWORD kNsisSearchBytes = 1u << 20;

// Sharing read, write and delete lets the file be opened while others use it. Any failure gives
// "", which the caller treats as having no signature.
std::string FileStart(const std::string& path, DWORD limit) {
    UniqueHandle file(CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return "";
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) return "";
    std::string bytes(size_t(size.QuadPart < limit ? size.QuadPart : limit), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file.Get(), bytes.data(), DWORD(bytes.size()), &read, nullptr)) return "";
    // ReadFile may deliver fewer bytes than asked for, so the unread zero padding is cut off.
    bytes.resize(read);
    return bytes;
}

}  // namespace

InstallerKind InstallerOf(const ProgramRecord& program) {
    InstallerClues clues;
    clues.SubKeyName = program.SubKeyName;
    clues.UninstallString = program.UninstallString;
    RegKey key;
    // When the key does not open, the clues from the record alone still go to the classifier.
    if (key.Open(program.KeyRoot, CleanKeyPath(program.KeyPath), KEY_READ | program.KeyView) == ERROR_SUCCESS) {
        DWORD flag = 0;
        clues.WindowsInstallerValue = key.ReadDword("WindowsInstaller", flag) && flag == 1;
        std::vector<std::string> names;
        key.ValueNames(names);
        for (const std::string& name : names) clues.InnoSetupValues = clues.InnoSetupValues || AsciiStartsWithText(name, "Inno Setup:");
    }
    // Classified first without the file, so up to 1 MiB is read only when the entry leaves the
    // kind open.
    const InstallerKind byEntry = ClassifyInstaller(clues);
    if (byEntry != InstallerKind::Other) return byEntry;
    const std::string uninstaller = CommandProgram(ExpandEnvironmentText(program.UninstallString));
    clues.NsisUninstaller = !uninstaller.empty() && HasNsisSignature(FileStart(uninstaller, kNsisSearchBytes));
    return ClassifyInstaller(clues);
}

bool EntryExists(const ProgramRecord& program) {
    RegKey key;
    // Only "not found" counts as gone: JudgeUninstaller takes a missing entry as a completed
    // uninstall, so an access error must not look like one.
    return key.Open(program.KeyRoot, CleanKeyPath(program.KeyPath), KEY_QUERY_VALUE | program.KeyView) !=
           ERROR_FILE_NOT_FOUND;
}

}  // namespace quelmar
