#include "system/ProcessList.h"

#include <mutex>

#include "base/PathText.h"
#include "system/Privileges.h"
#include "win/WideText.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

constexpr DWORD kProcessReadAccess = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ;
// Far above any real system; only stops a misbehaving service from growing the buffer forever.
constexpr size_t kMaxProcessIds = size_t(1) << 20;
constexpr size_t kMaxModules = size_t(1) << 16;
// Longest path the system handles, in UTF-16 units.
constexpr size_t kMaxPathUnits = 32768;

using EnumProcessesFn = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
using EnumProcessModulesFn = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, DWORD*);
using GetModuleNameFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPWSTR, DWORD);

struct Psapi {
    std::mutex lock;
    HMODULE library = nullptr;
    bool bound = false;
    EnumProcessesFn enumProcesses = nullptr;
    EnumProcessModulesFn enumProcessModules = nullptr;
    GetModuleNameFn getModuleBaseName = nullptr;
    GetModuleNameFn getModuleFileNameEx = nullptr;
} g_psapi;

using CreateSnapshotFn = HANDLE(WINAPI*)(DWORD, DWORD);
using ProcessWalkFn = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32*);
using ModuleWalkFn = BOOL(WINAPI*)(HANDLE, MODULEENTRY32*);

struct ToolHelp {
    CreateSnapshotFn createSnapshot = nullptr;
    ProcessWalkFn processFirst = nullptr;
    ProcessWalkFn processNext = nullptr;
    ModuleWalkFn moduleFirst = nullptr;
    ModuleWalkFn moduleNext = nullptr;
} g_toolHelp;

template <typename Fn>
Fn Bind(HMODULE library, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The text ends at its first zero character.
std::string UpToZero(const char* text, size_t capacity) {
    size_t n = 0;
    while (n < capacity && text[n]) ++n;
    return std::string(text, n);
}

// The full path of one module of a process; "" when it cannot be read. The buffer grows until the
// path fits.
std::string ModuleFileName(HANDLE process, HMODULE module) {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = g_psapi.getModuleFileNameEx(process, module, buf.data(), DWORD(buf.size()));
        if (n == 0) return "";
        // A result that fills the buffer may have been cut.
        if (n < buf.size() - 1 || buf.size() >= kMaxPathUnits) {
            std::wstring_view path(buf.data(), n);
            path = path.substr(0, path.find(L'\0'));   // the text ends at its first zero character
            return FromWide(path);
        }
        buf.assign(buf.size() * 4 > kMaxPathUnits ? kMaxPathUnits : buf.size() * 4, L'\0');
    }
}

void SplitInto(const std::string& fullPath, std::string& fileName, std::string& filePath) {
    fileName = ExtractFileName(fullPath);
    filePath = ExtractFilePath(fullPath);
}

// Restores a privilege's earlier attributes when the scope ends, also by an error.
class PrivilegeRestorer {
public:
    PrivilegeRestorer(const char* name, DWORD previous) : name_(name), previous_(previous) {}
    ~PrivilegeRestorer() { AdjustPrivilegeQuietly(name_, previous_); }
    PrivilegeRestorer(const PrivilegeRestorer&) = delete;
    PrivilegeRestorer& operator=(const PrivilegeRestorer&) = delete;

private:
    const char* name_;
    DWORD previous_;
};

}  // namespace

bool LoadPsapi() {
    std::lock_guard<std::mutex> guard(g_psapi.lock);
    if (g_psapi.library) return g_psapi.bound;
    HMODULE library = LoadLibraryA("PSAPI.dll");
    if (reinterpret_cast<UINT_PTR>(library) < 32) {
        const DWORD err = GetLastError();
        g_psapi.library = nullptr;
        throw QuelmarError("Error Loading PSAPI.DLL, " + SystemErrorText(err));
    }
    g_psapi.library = library;
    g_psapi.enumProcesses = Bind<EnumProcessesFn>(library, "EnumProcesses");
    g_psapi.enumProcessModules = Bind<EnumProcessModulesFn>(library, "EnumProcessModules");
    // The wide names: their lengths are UTF-16 units, which is what the buffers are counted in.
    g_psapi.getModuleBaseName = Bind<GetModuleNameFn>(library, "GetModuleBaseNameW");
    g_psapi.getModuleFileNameEx = Bind<GetModuleNameFn>(library, "GetModuleFileNameExW");
    // A later call answers with the same verdict: an entry point found missing stays missing.
    g_psapi.bound = g_psapi.enumProcesses && g_psapi.enumProcessModules && g_psapi.getModuleBaseName &&
                    g_psapi.getModuleFileNameEx;
    return g_psapi.bound;
}

bool LoadToolHelp() {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (!kernel) return false;
    g_toolHelp.createSnapshot = Bind<CreateSnapshotFn>(kernel, "CreateToolhelp32Snapshot");
    g_toolHelp.processFirst = Bind<ProcessWalkFn>(kernel, "Process32First");
    g_toolHelp.processNext = Bind<ProcessWalkFn>(kernel, "Process32Next");
    g_toolHelp.moduleFirst = Bind<ModuleWalkFn>(kernel, "Module32First");
    g_toolHelp.moduleNext = Bind<ModuleWalkFn>(kernel, "Module32Next");
    return g_toolHelp.createSnapshot && g_toolHelp.processFirst && g_toolHelp.processNext &&
           g_toolHelp.moduleFirst && g_toolHelp.moduleNext;
}

bool ProcessExists(DWORD processId) {
    UniqueHandle h(OpenProcess(kProcessReadAccess, FALSE, processId));
    return bool(h);
}

std::vector<DWORD> EnumerateProcessIds(size_t initialCapacity) {
    std::vector<DWORD> ids;
    if (!LoadPsapi()) return ids;
    size_t capacity = initialCapacity < 1 ? 1 : initialCapacity;
    for (;;) {
        ids.resize(capacity);
        DWORD bytes = 0;
        if (!g_psapi.enumProcesses(ids.data(), DWORD(capacity * sizeof(DWORD)), &bytes)) return {};
        const size_t count = bytes / sizeof(DWORD);
        // A full buffer may have cut the list: the service does not say how much it needs.
        if (count < capacity || capacity >= kMaxProcessIds) {
            ids.resize(count < capacity ? count : capacity);
            return ids;
        }
        capacity = capacity * 2 > kMaxProcessIds ? kMaxProcessIds : capacity * 2;
    }
}

std::vector<HMODULE> EnumerateProcessModules(HANDLE process, size_t initialCapacity) {
    std::vector<HMODULE> modules;
    if (!LoadPsapi()) return modules;
    size_t capacity = initialCapacity < 1 ? 1 : initialCapacity;
    for (int attempt = 0;; ++attempt) {
        modules.resize(capacity);
        DWORD needed = 0;
        if (!g_psapi.enumProcessModules(process, modules.data(), DWORD(capacity * sizeof(HMODULE)), &needed))
            return {};
        const size_t count = needed / sizeof(HMODULE);
        // The process may load more modules between two calls; a few retries settle it.
        if (count <= capacity || capacity >= kMaxModules || attempt >= 4) {
            modules.resize(count < capacity ? count : capacity);
            return modules;
        }
        capacity = count + 16 > kMaxModules ? kMaxModules : count + 16;
    }
}

LoadedModule::LoadedModule(const std::string& fullPath) { SplitInto(fullPath, FileName, FilePath); }

void RunningProcess::Open() {
    handle_.Reset(OpenProcess(kProcessReadAccess, FALSE, ProcessId));
    if (!handle_) throw QuelmarError("Bad Process ID");
}

RunningProcess::RunningProcess(DWORD processId) : ProcessId(processId), source_(ProcessSource::ProcessStatus) {
    Open();
    // The first module of a process is its executable.
    HMODULE first = nullptr;
    DWORD needed = 0;
    if (LoadPsapi() && g_psapi.enumProcessModules(handle_.Get(), &first, sizeof first, &needed) && needed >= sizeof first)
        SplitInto(ModuleFileName(handle_.Get(), first), FileName, FilePath);
    RefreshModules();
}

RunningProcess::RunningProcess(const PROCESSENTRY32& entry) : ProcessId(entry.th32ProcessID), source_(ProcessSource::Snapshot) {
    SplitInto(UpToZero(entry.szExeFile, sizeof entry.szExeFile), FileName, FilePath);
    Open();
    RefreshModules();
}

void RunningProcess::RefreshModules() {
    Modules.clear();
    if (source_ == ProcessSource::ProcessStatus) {
        for (HMODULE module : EnumerateProcessModules(handle_.Get())) {
            const std::string path = ModuleFileName(handle_.Get(), module);
            if (!path.empty()) Modules.emplace_back(path);
        }
        return;
    }
    if (!LoadToolHelp()) return;
    UniqueHandle snapshot(g_toolHelp.createSnapshot(TH32CS_SNAPMODULE, ProcessId));
    if (!snapshot) return;
    MODULEENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = g_toolHelp.moduleFirst(snapshot.Get(), &entry); more;
         more = g_toolHelp.moduleNext(snapshot.Get(), &entry))
        Modules.emplace_back(UpToZero(entry.szExePath, sizeof entry.szExePath));
}

ProcessList::ProcessList(ProcessSource source) : source_(source) { Refresh(); }

RunningProcess* ProcessList::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[size_t(index)].get();
}

void ProcessList::Refresh() {
    items_.clear();
    if (source_ == ProcessSource::ProcessStatus) {
        // Other users' processes open only with the debug privilege; its earlier state comes back
        // afterwards, also when an error ends the listing.
        PrivilegeRestorer restore("SeDebugPrivilege", AdjustPrivilege("SeDebugPrivilege", SE_PRIVILEGE_ENABLED));
        if (!LoadPsapi()) return;
        for (DWORD id : EnumerateProcessIds())
            if (ProcessExists(id)) items_.push_back(std::make_unique<RunningProcess>(id));
        return;
    }
    if (!LoadToolHelp()) return;
    UniqueHandle snapshot(g_toolHelp.createSnapshot(TH32CS_SNAPALL, 0));
    if (!snapshot) return;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = g_toolHelp.processFirst(snapshot.Get(), &entry); more;
         more = g_toolHelp.processNext(snapshot.Get(), &entry))
        items_.push_back(std::make_unique<RunningProcess>(entry));
}

}  // namespace quelmar
