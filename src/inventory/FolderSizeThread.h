// FolderSizeThread.h — the sizes of install folders, measured on a worker once the program list is
// on the screen: most entries state their size (EstimatedSize), the others only where they lie, and
// walking a folder tree can take seconds. The window is told by a posted message each time a
// folder is measured and takes the results from here.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "win/WorkerThread.h"

namespace quelmar {

struct FolderToMeasure {
    int Row = 0;             // the caller's number for it, handed back with the size
    std::string Folder;
};

struct MeasuredFolder {
    int Row = 0;
    uint64_t Bytes = 0;
};

// The bytes of every file under `folder`, links not followed; stops early (with what was counted)
// when `stop` becomes true.
uint64_t MeasureFolder(const std::string& folder, const std::atomic<bool>& stop);

class FolderSizeThread final : public WorkerThread {
public:
    // Posts `message` to `window` after each folder measured; folders not worth measuring
    // (a drive or a top folder an installer wrote by mistake) are passed over. Start() begins.
    FolderSizeThread(HWND window, UINT message, std::vector<FolderToMeasure> folders);
    ~FolderSizeThread() override;

    // The folders measured since the last call.
    std::vector<MeasuredFolder> TakeResults();

protected:
    void Execute() override;

private:
    HWND window_;
    UINT message_;
    std::vector<FolderToMeasure> folders_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<MeasuredFolder> results_;
};

}  // namespace quelmar
