#include "discovery/RegSearch.h"

#include "win/MessagePump.h"
#include "win/RegKey.h"

namespace quelmar {

RegSearch::RegSearch()
    : stopWindow_(WM_REGSEARCH_STOP, [this](WPARAM, LPARAM) {
          Stopped = true;
          return LRESULT(0);
      }) {}

RegSearch::~RegSearch() = default;

void RegSearch::Stop() {
    if (HWND window = stopWindow_.Handle()) SendMessageA(window, WM_REGSEARCH_STOP, 0, 0);
    else Stopped = true;   // no window could be made: stop directly rather than never
}

void RegSearch::Search(const TRegMatchPredicate& accepts) {
    KeysSearched = 0;
    ValueNamesSearched = 0;
    Stopped = false;
    NamesRefused = 0;
    Visit(RootKey, StartKey, StartKey, 0, accepts);
}

void RegSearch::Visit(HKEY parent, const std::string& subKey, const std::string& keyPath, int depth,
                       const TRegMatchPredicate& accepts) {
    if (KeysSearched % 50 == 0) ProcessMessages();
    if (Stopped) return;
    // Opened below its parent's open handle: the same key as the full path below the root, and
    // one handle per level of the path.
    RegKey key;
    if (key.Open(parent, subKey, KEY_READ) != ERROR_SUCCESS) return;
    ++KeysSearched;
    if (OnProgress) OnProgress(keyPath, KeysSearched, ValueNamesSearched);
    // The counts spare each listing its final failing call: under Wine every call is a trip to
    // the server, and most keys have no values or no subkeys.
    RegKeyInfo info{MAXDWORD, MAXDWORD};
    key.QueryInfo(info);

    if (SearchKinds & skKeyNames) {
        std::string_view own = keyPath;
        if (!own.empty() && own.back() == '\\') own.remove_suffix(1);
        const size_t slash = own.rfind('\\');
        const std::string name(slash == std::string_view::npos ? own : own.substr(slash + 1));
        if (accepts(SearchText, name, fkKeyName) && OnFound) OnFound(RootKey, keyPath, std::string(), fkKeyName);
    }

    // A listing cut short by an error is searched as far as it came.
    std::vector<std::string> names;
    if (SearchKinds & skValueNames) {
        key.ValueNames(names, info.Values);
        ValueNamesSearched += names.size();
        for (const std::string& name : names) {
            if (HasNulCharacter(name)) Refuse(keyPath, name, fkValueName);
            else if (accepts(SearchText, name, fkValueName) && OnFound) OnFound(RootKey, keyPath, name, fkValueName);
        }
    }

    if (!Recursive) return;
    names.clear();
    key.SubKeyNames(names, info.SubKeys);
    std::string childPath;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        // Opened by such a name, the key would be this one again (the name read up to its NUL),
        // searched over and over; a key deeper than the registry allows is no real key either.
        if (HasNulCharacter(name) || depth >= kMaxRegKeyDepth) {
            Refuse(keyPath, name, fkKeyName);
            continue;
        }
        childPath = keyPath.empty() ? name : keyPath + '\\' + name;
        Visit(key.Get(), name, childPath, depth + 1, accepts);
    }
}

void RegSearch::Refuse(const std::string& keyPath, const std::string& name, int kind) {
    ++NamesRefused;
    if (OnRefused) OnRefused(RootKey, keyPath, name, kind);
}

}  // namespace quelmar
