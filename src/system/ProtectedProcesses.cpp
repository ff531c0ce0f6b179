/*
 * Decides whether a process must be left running, from its id, its executable's path and the
 * protected places the caller has looked up. The tests run in turn and the first match settles it:
 * the id, a missing path, the file name, the folder, and last a question to the system about the
 * live process. Only a process that passes them all may be ended.
 */
#include "system/ProtectedProcesses.h"

#include <iterator>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "system/ProtectedPlaces.h"
#include "win/Handle.h"

namespace quelmar {

// Entries are bare file names, since they are compared with the last part of the path:
// "D:\Tools\svchost.exe" yields "svchost.exe" and matches, whatever its folder.
const CriticalProcessName kCriticalProcessNames[] = {
    {"System", "the kernel's own process"},
    {"Registry", "the kernel's registry process"},
    {"smss.exe", "starts every session; ending it stops the system"},
    {"csrss.exe", "the client/server runtime; ending it stops the system"},
    {"wininit.exe", "starts the system's services; ending it stops the system"},
    {"winlogon.exe", "the logon; ending it ends the session"},
    {"LogonUI.exe", "the logon screen"},
    {"services.exe", "the service control manager; ending it stops the system"},
    {"lsass.exe", "the security authority; ending it stops the system"},
    {"lsm.exe", "the session manager"},
    {"svchost.exe", "hosts the system's services"},
    {"dwm.exe", "draws every window"},
    {"explorer.exe", "the user's shell"},
    {"userinit.exe", "starts the user's shell"},
    {"fontdrvhost.exe", "draws the system's fonts"},
    {"spoolsv.exe", "the print spooler"},
    {"taskhost.exe", "hosts the system's tasks"},
    {"taskhostw.exe", "hosts the system's tasks"},
    {"sihost.exe", "the shell's infrastructure host"},
    {"ctfmon.exe", "the input methods"},
    {"conhost.exe", "draws every console window"},
    {"audiodg.exe", "the sound engine"},
    {"MsMpEng.exe", "the system's virus scanner"},
    {"rpcss.exe", "the remote procedure call service"},
    {"plugplay.exe", "the device manager"},
    {"winedevice.exe", "the platform's driver host under Wine"},
};
// Counted here because the header declares the array without a size, so std::size cannot work
// elsewhere.
const size_t kCriticalProcessNameCount = std::size(kCriticalProcessNames);

namespace {

// The system's own mark (Windows 8.1 and later); false where the system has no such call.
bool IsMarkedCritical(DWORD processId) {
    using IsProcessCriticalFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    // Looked up by name at run time, once, so the program still loads where kernel32 lacks this
    // export.
    static const auto isCritical = reinterpret_cast<IsProcessCriticalFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsProcessCritical")));
    if (!isCritical) return false;
    // This limited right suffices for the query and is granted for more processes than full query
    // access.
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    BOOL critical = FALSE;
    // A process that cannot be asked is taken as critical: nothing is lost by leaving it running.
    if (!process || !isCritical(process.Get(), &critical)) return true;
    return critical != FALSE;
}

}  // namespace

bool IsProtectedProcess(DWORD processId, const std::string& executablePath, const ProtectedPlaces& places) {
    if (processId == GetCurrentProcessId() || processId == 0 || processId == 4) return true;
    if (IsBlank(executablePath)) return true;
    const std::string name = ExtractFileName(executablePath);
    for (const CriticalProcessName& critical : kCriticalProcessNames)
        if (AsciiSameText(name, critical.Name)) return true;
    // IsSameOrInside compares text, so both sides need the normal form: "C:\Windows\Temp\..\a.exe"
    // becomes "C:\Windows\a.exe".
    const std::string normal = NormalFolderPath(executablePath);
    // Wider than Protects, which under the Windows folder covers the system maker's own files;
    // here another maker's program is refused too.
    if (IsSameOrInside(normal, places.WindowsFolder())) return true;
    if (places.Protects(normal)) return true;
    return IsMarkedCritical(processId);
}

}  // namespace quelmar
