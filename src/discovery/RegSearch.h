// RegSearch.h — RegSearch walks a registry tree below one predefined root and offers every key
// name and value name to a match predicate, reporting each accepted name. It is made for long
// runs on a worker thread: it reports progress for every key it opens, keeps 64-bit counters, and
// can be stopped from another thread through a hidden window of the thread that created it.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win/MessageWindow.h"

namespace quelmar {

constexpr UINT WM_REGSEARCH_STOP = 1435;

enum SearchKind : unsigned { skKeyNames = 1, skValueNames = 2 };
using TSearchKinds = unsigned;   // a set of SearchKind bits

// Kind passed to OnFound: the key's own name (value name empty) or one of its value names.
enum FoundKind : int { fkKeyName = 0, fkValueName = 1 };

using TRegFoundEvent = std::function<void(HKEY root, const std::string& keyPath, const std::string& valueName, int kind)>;
using TRegProgressEvent = std::function<void(const std::string& keyPath, uint64_t keysSearched, uint64_t valueNamesSearched)>;
// A name the search does not follow or offer: `name` holds a NUL character (or, for a key, lies
// deeper than the registry nests keys). `kind` as for OnFound; keyPath is the key that lists it.
using TRegRefusedEvent = std::function<void(HKEY root, const std::string& keyPath, const std::string& name, int kind)>;
using TRegMatchPredicate = std::function<bool(const std::string& searchText, const std::string& name, int kind)>;

class RegSearch {
public:
    // Creates the hidden window on the calling thread; that thread must go on processing window
    // messages while a search that may be stopped runs elsewhere.
    RegSearch();
    ~RegSearch();
    RegSearch(const RegSearch&) = delete;
    RegSearch& operator=(const RegSearch&) = delete;

    HKEY RootKey = HKEY_CURRENT_USER;
    std::string StartKey;           // empty: the root itself
    std::string SearchText;         // handed to the predicate with every name
    TSearchKinds SearchKinds = skKeyNames;
    bool Recursive = true;
    TRegFoundEvent OnFound;
    TRegProgressEvent OnProgress;
    TRegRefusedEvent OnRefused;

    std::atomic<bool> Stopped{false};
    std::atomic<uint64_t> KeysSearched{0};
    std::atomic<uint64_t> ValueNamesSearched{0};
    std::atomic<uint64_t> NamesRefused{0};   // names passed to OnRefused in the current search

    // One complete search on the calling thread; returns when done or stopped. Starts with zeroed
    // counters and a cleared Stopped. Key paths in the events are below the root, joined by single
    // backslashes (the root itself has the empty path). For each key the order is: progress, its
    // own name, its value names (the default value as an empty name), then its subkeys, depth
    // first. Keys that cannot be opened are passed over with their subtrees, uncounted. A name with
    // a NUL character is never offered or followed but reported through OnRefused (as the registry
    // reads it up to the NUL, it would name the key itself or its default value); keys deeper than
    // kMaxRegKeyDepth are refused alike. Errors of the handlers or the predicate pass out of Search.
    void Search(const TRegMatchPredicate& accepts);

    // Sends WM_REGSEARCH_STOP to the hidden window and returns once it has been handled there.
    void Stop();

    HWND Window() const { return stopWindow_.Handle(); }

private:
    void Visit(HKEY parent, const std::string& subKey, const std::string& keyPath, int depth,
               const TRegMatchPredicate& accepts);
    void Refuse(const std::string& keyPath, const std::string& name, int kind);

    MessageWindow stopWindow_;
};

}  // namespace quelmar
