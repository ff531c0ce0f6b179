#include "discovery/RegSearch.h"

#include "win/MessagePump.h"
#include "win/RegKey.h"

namespace quelmar {

namespace {

// Enumerates `count` names with RegEnumKeyExA or RegEnumValueA into `names`, growing the buffer
// when a name does not fit (the UTF-8 name can be longer than the registry's count in UTF-16
// units). Stops early when the key changed under the enumeration.
template <typename Enum>
void ListNames(DWORD count, std::vector<char>& buf, std::vector<std::string>& names, Enum enumerate) {
    names.clear();
    if (buf.size() < 1024) buf.resize(1024);
    for (DWORD i = 0; i < count;) {
        DWORD len = DWORD(buf.size());
        const LONG rc = enumerate(i, buf.data(), &len);
        if (rc == ERROR_MORE_DATA && buf.size() < 262144) {   // value names reach 16,383 UTF-16 units
            buf.resize(buf.size() * 4);
            continue;
        }
        if (rc != ERROR_SUCCESS) break;
        names.emplace_back(buf.data(), len);
        ++i;
    }
}

}  // namespace

TRegSearch::TRegSearch()
    : stopWindow_(WM_REGSEARCH_STOP, [this](WPARAM, LPARAM) {
          Stopped = true;
          return LRESULT(0);
      }) {}

TRegSearch::~TRegSearch() = default;

void TRegSearch::Stop() {
    if (HWND window = stopWindow_.Handle()) SendMessageA(window, WM_REGSEARCH_STOP, 0, 0);
    else Stopped = true;   // no window could be made: stop directly rather than never
}

void TRegSearch::Search(const TRegMatchPredicate& accepts) {
    KeysSearched = 0;
    ValueNamesSearched = 0;
    Stopped = false;
    Visit(RootKey, StartKey, StartKey, accepts);
}

void TRegSearch::Visit(HKEY parent, const std::string& subKey, const std::string& keyPath,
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
    DWORD subKeyCount = MAXDWORD, valueCount = MAXDWORD;
    RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, &subKeyCount, nullptr, nullptr, &valueCount, nullptr,
                     nullptr, nullptr, nullptr);

    if (SearchKinds & skKeyNames) {
        std::string_view own = keyPath;
        if (!own.empty() && own.back() == '\\') own.remove_suffix(1);
        const size_t slash = own.rfind('\\');
        const std::string name(slash == std::string_view::npos ? own : own.substr(slash + 1));
        if (accepts(SearchText, name, fkKeyName) && OnFound) OnFound(RootKey, keyPath, std::string(), fkKeyName);
    }

    std::vector<std::string> names;
    if (SearchKinds & skValueNames) {
        ListNames(valueCount, nameBuffer_, names, [&](DWORD i, char* buf, DWORD* len) {
            return RegEnumValueA(key.Get(), i, buf, len, nullptr, nullptr, nullptr, nullptr);
        });
        ValueNamesSearched += names.size();
        for (const std::string& name : names)
            if (accepts(SearchText, name, fkValueName) && OnFound) OnFound(RootKey, keyPath, name, fkValueName);
    }

    if (!Recursive) return;
    ListNames(subKeyCount, nameBuffer_, names, [&](DWORD i, char* buf, DWORD* len) {
        return RegEnumKeyExA(key.Get(), i, buf, len, nullptr, nullptr, nullptr, nullptr);
    });
    std::string childPath;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        childPath = keyPath.empty() ? name : keyPath + '\\' + name;
        Visit(key.Get(), name, childPath, accepts);
    }
}

}  // namespace quelmar
