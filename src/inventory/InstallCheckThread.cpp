#include "inventory/InstallCheckThread.h"

#include "inventory/FileProbe.h"
#include "inventory/InstallCheck.h"

namespace quelmar {

InstallCheckThread::InstallCheckThread(HWND notifyWindow, UINT notifyMessage, WPARAM notifyTag)
    : notifyWindow_(notifyWindow), notifyMessage_(notifyMessage), notifyTag_(notifyTag) {
    Start();
}

InstallCheckThread::~InstallCheckThread() {
    {
        // Under the lock, so that the thread cannot miss the request between its test and its wait.
        const std::lock_guard<std::mutex> lock(mutex_);
        Terminate();
    }
    more_.notify_all();
    WaitForExecute();
}

void InstallCheckThread::Add(int row, std::string command) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_.emplace_back(row, std::move(command));
    }
    more_.notify_one();
}

void InstallCheckThread::Close() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    more_.notify_one();
}

std::vector<int> InstallCheckThread::BrokenRows() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return broken_;
}

void InstallCheckThread::Execute() {
    // One probe for the whole build: the PATH folders are read once, and every other folder a
    // command names is read the first time it is asked about.
    FileProbe probe;
    probe.CacheFolders(PathFolders());
    probe.ListFoldersOnDemand();
    std::vector<std::pair<int, std::string>> batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            more_.wait(lock, [this] { return !queue_.empty() || closed_ || Terminated(); });
            if (Terminated()) return;
            if (queue_.empty() && closed_) break;
            batch.swap(queue_);
        }
        for (const auto& [row, command] : batch) {
            if (Terminated()) return;
            if (!UninstallCommandNamesFile(command, probe)) {
                const std::lock_guard<std::mutex> lock(mutex_);
                broken_.push_back(row);
            }
        }
        batch.clear();
    }
    if (notifyWindow_) PostMessageA(notifyWindow_, notifyMessage_, notifyTag_, 0);
}

}  // namespace quelmar
