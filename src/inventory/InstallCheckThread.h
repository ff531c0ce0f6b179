// InstallCheckThread.h — the install checks of a list build, on a thread of their own. The
// checks probe the disk and the PATH folders, the reading of the entries asks the registry: fed
// row by row while the entries are read, the checks run alongside the reads instead of after
// them, and the rows can be shown before the checks end.
#pragma once
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "win/WorkerThread.h"

namespace quelmar {

class InstallCheckThread final : public WorkerThread {
public:
    // `notifyWindow` (optional) is posted `notifyMessage` with `notifyTag` as wParam once every
    // check has run: a window learns so without waiting.
    explicit InstallCheckThread(HWND notifyWindow = nullptr, UINT notifyMessage = 0, WPARAM notifyTag = 0);
    ~InstallCheckThread() override;

    // The uninstall command (UninstallString as read) of row `row`; rows without the value are
    // not added (such an entry is correctly installed).
    void Add(int row, std::string command);
    // No more rows follow; the thread ends after the last check.
    void Close();
    // After Done: the rows whose command names no existing file, in the order they were added.
    std::vector<int> BrokenRows() const;

private:
    void Execute() override;

    HWND notifyWindow_;
    UINT notifyMessage_;
    WPARAM notifyTag_;
    mutable std::mutex mutex_;
    std::condition_variable more_;
    std::vector<std::pair<int, std::string>> queue_;
    bool closed_ = false;
    std::vector<int> broken_;
};

}  // namespace quelmar
