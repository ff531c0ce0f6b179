// SysRestoreThread.h — the restore point of an uninstall, requested on a worker while the main
// thread keeps the window alive. A failed request shows its warning from this thread, and the
// thread is done only when the user has closed it.
#pragma once
#include <functional>
#include <string>

#include "win/WorkerThread.h"

namespace quelmar {

class SystemRestoreThread final : public WorkerThread {
public:
    // The request made with the description; SetRestorePoint with the system's client unless a
    // caller (a test) gives another. Returns "" when the restore point was made, else why not.
    using Request = std::function<std::string(const std::string& description)>;

    // `label` is the program's display name, or the folder text of a folder uninstall. The owner
    // calls Start() and waits with WaitForWorker.
    explicit SystemRestoreThread(std::string label, Request request = {});
    ~SystemRestoreThread() override;

    const std::string& Label() const { return label_; }
    // Once done: "" when the restore point was made, otherwise why not.
    const std::string& Problem() const { return problem_; }

protected:
    void Execute() override;

private:
    const std::string label_;
    const Request request_;
    std::string problem_;
};

}  // namespace quelmar
