// ScanRegistryThread.h — ScanRegistryThread searches the registry for keys whose own name holds a
// search term and values whose name holds one: the Software keys of the current user and the
// machine in the fast mode, the whole roots HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
// HKEY_CLASSES_ROOT and HKEY_USERS otherwise. Registry roots, hive-level keys, shared containers,
// the system's subtrees and other programs' entries never become findings (ProtectedPlaces.h);
// names with a NUL character are not followed.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "base/StringList.h"
#include "discovery/LeftoverMatch.h"
#include "discovery/RegFinding.h"
#include "discovery/RegSearch.h"
#include "discovery/ScanContext.h"
#include "win/WorkerThread.h"

namespace quelmar {

class ScanRegistryThread : public WorkerThread {
public:
    // Construct on the main thread: the searcher's stop window belongs to the constructing
    // thread, which must process messages while the scan runs. terms is only read; keys and values
    // only receive findings. The caller clears them before Start.
    ScanRegistryThread(const StringList& terms, RegFindingList& keys, RegFindingList& values, ScanContext context);
    ~ScanRegistryThread() override;

    // Keys opened over the whole run (all roots), for progress figures.
    std::atomic<uint64_t> KeysVisited{0};

protected:
    void Execute() override;

private:
    void ScanRegistryRoot(HKEY root, const std::string& startKey);
    void ProgressCheck(const std::string& keyPath);
    void FindingCheck(HKEY root, const std::string& keyPath, const std::string& valueName, int kind);

    const StringList& terms_;
    RegFindingList& keys_;
    RegFindingList& values_;
    ScanContext context_;
    RegSearch searcher_;
    int keyCounter_ = 0;
    std::shared_ptr<const ProtectedPlaces> protected_;
    MatchTerms matchTerms_;
};

}  // namespace quelmar
