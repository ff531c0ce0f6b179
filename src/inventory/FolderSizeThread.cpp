#include "inventory/FolderSizeThread.h"

#include <utility>

#include "win/WideText.h"

namespace quelmar {

namespace {

uint64_t MeasureWide(const std::wstring& folder, const std::atomic<bool>& stop) {
    uint64_t total = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        if (stop) break;
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        // What a link holds lies elsewhere and is counted there, if anywhere.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) total += MeasureWide(folder + L"\\" + name, stop);
        else total += (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return total;
}

// Whether an install folder is worth measuring: an existing folder at least two levels below a
// drive's root, as "C:\Program Files\Maker"; a drive or a top folder that an installer wrote by
// mistake would count the whole disk.
bool IsMeasurableInstallFolder(const std::string& folder) {
    // "C:\A\B": a drive, then at least two names.
    if (folder.size() < 3 || folder[1] != ':' || (folder[2] != '\\' && folder[2] != '/')) return false;
    int names = 0;
    bool inName = false;
    for (size_t i = 3; i < folder.size(); ++i) {
        const bool separator = folder[i] == '\\' || folder[i] == '/';
        if (!separator && !inName) ++names;
        inName = !separator;
    }
    if (names < 2) return false;
    // A folder, and not a link to one: what a link holds is counted where it lies.
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

uint64_t MeasureFolder(const std::string& folder, const std::atomic<bool>& stop) {
    std::wstring wide = ToWide(folder);
    while (!wide.empty() && (wide.back() == L'\\' || wide.back() == L'/')) wide.pop_back();
    return wide.empty() ? 0 : MeasureWide(wide, stop);
}

FolderSizeThread::FolderSizeThread(HWND window, UINT message, std::vector<FolderToMeasure> folders)
    : window_(window), message_(message), folders_(std::move(folders)) {}

FolderSizeThread::~FolderSizeThread() {
    stop_ = true;
    WaitForExecute();
}

std::vector<MeasuredFolder> FolderSizeThread::TakeResults() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(results_, {});
}

void FolderSizeThread::Execute() {
    // Sizes are a nicety: the list, the window and an uninstall go first, on the processor and
    // on the disk.
    SetThreadPriority(GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN);
    for (const FolderToMeasure& folder : folders_) {
        if (stop_ || Terminated()) return;
        if (!IsMeasurableInstallFolder(folder.Folder)) continue;
        const uint64_t bytes = MeasureFolder(folder.Folder, stop_);
        if (stop_ || Terminated()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            results_.push_back({folder.Row, bytes});
        }
        PostMessageA(window_, message_, 0, 0);
    }
}

}  // namespace quelmar
