#include "discovery/ScanRegistryThread.h"

#include "discovery/LeftoverMatch.h"
#include "system/ProtectedPlaces.h"
#include "win/MainThreadCall.h"

namespace quelmar {

ScanRegistryThread::ScanRegistryThread(const StringList& terms, RegFindingList& keys, RegFindingList& values,
                                         ScanContext context)
    : terms_(terms), keys_(keys), values_(values), context_(std::move(context)) {}

// The searcher and the context must outlive a terminated scan that is still unwinding.
ScanRegistryThread::~ScanRegistryThread() { WaitForExecute(); }

void ScanRegistryThread::Execute() {
    Done = false;
    try {
        protected_ = context_.PlacesOrCurrent();
        matchTerms_ = PrepareMatchTerms(terms_, protected_->FolderPaths());
        if (context_.Fast) {
            ScanRegistryRoot(HKEY_CURRENT_USER, "Software");
            ScanRegistryRoot(HKEY_LOCAL_MACHINE, "Software");
        } else {
            for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_USERS})
                ScanRegistryRoot(root, std::string());
        }
    } catch (...) {
        // An error ends the whole scan; the findings so far stay, and the owner sees Done.
    }
}

void ScanRegistryThread::ScanRegistryRoot(HKEY root, const std::string& startKey) {
    searcher_.StartKey = startKey;
    searcher_.SearchKinds = skKeyNames | skValueNames;
    searcher_.Recursive = true;
    searcher_.RootKey = root;
    searcher_.OnProgress = [this](const std::string& keyPath, uint64_t, uint64_t) { ProgressCheck(keyPath); };
    searcher_.OnFound = [this](HKEY r, const std::string& keyPath, const std::string& valueName, int kind) {
        FindingCheck(r, keyPath, valueName, kind);
    };
    // Every name is offered; the matching is the finding check's.
    searcher_.Search([](const std::string&, const std::string&, int) { return true; });
}

void ScanRegistryThread::ProgressCheck(const std::string& keyPath) {
    ++KeysVisited;
    if (++keyCounter_ >= 500) {
        keyCounter_ = 0;
        context_.Status = "Registry: " + keyPath;
        if (context_.ShowStatus) RunOnMainThread(context_.ShowStatus);
    }
    if (Terminated() || context_.CancelRequested) searcher_.Stop();
}

void ScanRegistryThread::FindingCheck(HKEY root, const std::string& keyPath, const std::string& valueName, int kind) {
    // Every key is offered once by its own name before its values, so the key test runs there only.
    if (kind == fkKeyName) {
        if (RegKeyMatches(matchTerms_, keyPath) && !protected_->ProtectsKey(root, keyPath)) keys_.AddKey(root, keyPath);
    } else if (RegValueMatches(matchTerms_, valueName) && !protected_->ProtectsValue(root, keyPath, valueName)) {
        values_.AddValue(root, keyPath, valueName);
    }
}

}  // namespace quelmar
