#include "system/SysRestoreThread.h"

#include "system/RestorePoint.h"

namespace quelmar {

SystemRestoreThread::SystemRestoreThread(std::string label, Request request)
    : label_(std::move(label)), request_(std::move(request)) {}

// Execute reads the label and the request, so they must outlive it.
SystemRestoreThread::~SystemRestoreThread() { WaitForExecute(); }

void SystemRestoreThread::Execute() {
    Done = false;
    const std::string description = RestorePointDescription(label_);
    problem_ = request_ ? request_(description) : SetRestorePoint(description);
}

}  // namespace quelmar
