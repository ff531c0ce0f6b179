// The registry searcher on fixture keys below HKEY_CURRENT_USER\Software, and the root-key table.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "discovery/RegSearch.h"
#include "win/RootKeys.h"
#include "support/NulNames.h"
#include "support/TestSupport.h"
#include "win/MessagePump.h"
#include "win/RegKey.h"

using namespace quelmar;
using quelmar::test::TempRegKey;
using quelmar::test::UniqueName;

namespace {

using Events = std::vector<std::string>;

const auto kAcceptAll = [](const std::string&, const std::string&, int) { return true; };

// Records progress ("P path"), accepted names ("K path", "V path|name") and offered names.
struct SearchLog {
    RegSearch search;
    Events events;
    Events offered;
    SearchLog() {
        search.SearchKinds = skKeyNames | skValueNames;
        search.OnProgress = [this](const std::string& k, uint64_t, uint64_t) { events.push_back("P " + k); };
        search.OnFound = [this](HKEY root, const std::string& k, const std::string& v, int kind) {
            EXPECT_EQ(root, search.RootKey);
            events.push_back(kind == fkKeyName ? "K " + k : "V " + k + "|" + v);
        };
    }
    Events Run(HKEY root, const std::string& start) {
        events.clear();
        offered.clear();
        search.RootKey = root;
        search.StartKey = start;
        search.Search([this](const std::string&, const std::string& name, int kind) {
            offered.push_back(std::to_string(kind) + " " + name);
            return true;
        });
        return events;
    }
};

// Fixture: K with the default value and values A, B; K\A with K\A\Deep; K\B with K\B\C.
struct Fixture {
    std::string path = "Software\\" + UniqueName("qsearch");
    TempRegKey key{HKEY_CURRENT_USER, path};
    Fixture() {
        RegKey k;
        k.Create(HKEY_CURRENT_USER, path);
        k.WriteString("", "default");   // first: Wine lists values sorted, Windows as created
        k.WriteString("A", "1");
        k.WriteString("B", "2");
        RegKey sub;
        sub.Create(HKEY_CURRENT_USER, path + "\\A\\Deep");
        sub.Create(HKEY_CURRENT_USER, path + "\\B\\C");
    }
};

}  // namespace

TEST(RootKeys, Table) {
    EXPECT_EQ(NameToRootKey("hkey_local_machine"), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(NameToRootKey("HKLM"), HKEY_CLASSES_ROOT);
    EXPECT_EQ(NameToRootKey(""), HKEY_CLASSES_ROOT);
    EXPECT_EQ(RootKeyToName(HKEY_DYN_DATA), "HKEY_DYN_DATA");
    EXPECT_EQ(RootKeyToName(reinterpret_cast<HKEY>(0x1234)), "");
}

TEST(RegSearch, ReportsEachKeyInOrder) {
    Fixture f;
    SearchLog log;
    const std::string& k = f.path;
    const size_t slash = k.rfind('\\');
    EXPECT_EQ(log.Run(HKEY_CURRENT_USER, k), (Events{
        "P " + k, "K " + k, "V " + k + "|", "V " + k + "|A", "V " + k + "|B",
        "P " + k + "\\A", "K " + k + "\\A",
        "P " + k + "\\A\\Deep", "K " + k + "\\A\\Deep",
        "P " + k + "\\B", "K " + k + "\\B",
        "P " + k + "\\B\\C", "K " + k + "\\B\\C"}));
    // The key's own name is the last part of its path; the default value is offered as "".
    EXPECT_EQ(log.offered[0], "0 " + k.substr(slash + 1));
    EXPECT_EQ(log.offered[1], "1 ");
    EXPECT_EQ(log.offered[2], "1 A");
    EXPECT_EQ(log.search.KeysSearched, 5u);
    EXPECT_EQ(log.search.ValueNamesSearched, 3u);
}

TEST(RegSearch, OnlyAcceptedNamesAreReportedWithTheSearchText) {
    Fixture f;
    SearchLog log;
    log.search.SearchText = "b";
    log.search.RootKey = HKEY_CURRENT_USER;
    log.search.StartKey = f.path;
    log.search.Search([](const std::string& text, const std::string& name, int) { return name == "B" && text == "b"; });
    EXPECT_EQ(log.events, (Events{"P " + f.path, "V " + f.path + "|B", "P " + f.path + "\\A", "P " + f.path + "\\A\\Deep",
                                  "P " + f.path + "\\B", "K " + f.path + "\\B", "P " + f.path + "\\B\\C"}));
    // Only key names by default, and no descent without Recursive.
    log.search.SearchKinds = skKeyNames;
    log.search.Recursive = false;
    EXPECT_EQ(log.Run(HKEY_CURRENT_USER, f.path), (Events{"P " + f.path, "K " + f.path}));
}

TEST(RegSearch, EmptyStartKeyVisitsTheRootItself) {
    Fixture f;
    RegKey top;
    ASSERT_EQ(top.Open(HKEY_CURRENT_USER, f.path, KEY_READ), ERROR_SUCCESS);
    SearchLog log;
    log.search.SearchKinds = skKeyNames;
    // Any open key serves as the root: its subkeys' paths carry no leading backslash.
    EXPECT_EQ(log.Run(top.Get(), ""), (Events{"P ", "K ", "P A", "K A", "P A\\Deep", "K A\\Deep", "P B", "K B", "P B\\C", "K B\\C"}));
    EXPECT_EQ(log.offered[0], "0 ");
    log.search.Recursive = false;
    EXPECT_EQ(log.Run(HKEY_CURRENT_USER, ""), (Events{"P ", "K "}));
}

TEST(RegSearch, StartKeySoftware) {
    SearchLog log;
    log.search.Recursive = false;
    log.search.SearchKinds = skKeyNames;
    EXPECT_EQ(log.Run(HKEY_CURRENT_USER, "Software"), (Events{"P Software", "K Software"}));
    EXPECT_EQ(log.offered, (Events{"0 Software"}));
}

TEST(RegSearch, UnopenableKeysAreNotCounted) {
    Fixture f;
    SearchLog log;
    EXPECT_EQ(log.Run(HKEY_CURRENT_USER, f.path + "\\Missing"), Events{});
    EXPECT_EQ(log.search.KeysSearched, 0u);
    // B is listed with its parent's subkeys but deleted before its turn: it and its subtree are
    // passed over without a trace.
    log.search.OnProgress = [&](const std::string& k, uint64_t, uint64_t) {
        log.events.push_back("P " + k);
        if (k == f.path + "\\A") DeleteTree(HKEY_CURRENT_USER, f.path + "\\B");
    };
    log.search.SearchKinds = skKeyNames;
    EXPECT_EQ(log.Run(HKEY_CURRENT_USER, f.path),
              (Events{"P " + f.path, "K " + f.path, "P " + f.path + "\\A", "K " + f.path + "\\A", "P " + f.path + "\\A\\Deep",
                      "K " + f.path + "\\A\\Deep"}));
    EXPECT_EQ(log.search.KeysSearched, 3u);
}

TEST(RegSearch, StopFromTheProgressHandlerFinishesTheKey) {
    Fixture f;
    SearchLog log;
    log.search.OnProgress = [&](const std::string& k, uint64_t, uint64_t) {
        log.events.push_back("P " + k);
        if (k == f.path) log.search.Stop();
    };
    EXPECT_EQ(log.Run(HKEY_CURRENT_USER, f.path),
              (Events{"P " + f.path, "K " + f.path, "V " + f.path + "|", "V " + f.path + "|A", "V " + f.path + "|B"}));
    EXPECT_EQ(log.search.KeysSearched, 1u);
    EXPECT_TRUE(log.search.Stopped);
    // The next search starts afresh.
    log.search.OnProgress = nullptr;
    log.Run(HKEY_CURRENT_USER, f.path);
    EXPECT_EQ(log.search.KeysSearched, 5u);
}

TEST(RegSearch, StopFromAWorkerGoesThroughTheCreatingThread) {
    Fixture f;
    SearchLog log;   // its window belongs to this (the main) thread
    log.search.RootKey = HKEY_CURRENT_USER;
    log.search.StartKey = f.path;
    log.search.OnProgress = [&](const std::string& k, uint64_t, uint64_t) {
        log.events.push_back("P " + k);
        if (k == f.path + "\\A") log.search.Stop();   // blocks until this thread handles it
    };
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread worker([&] {
        log.search.Search(kAcceptAll);
        SetEvent(done);
    });
    while (!WaitWithMessages(done, 5000)) {}
    worker.join();
    CloseHandle(done);
    EXPECT_EQ(log.search.KeysSearched, 2u);
    EXPECT_EQ(log.events.back(), "K " + f.path + "\\A");
}

// A key or value whose name begins with NUL reads, by the Win32 interface, as the empty name: the
// key itself or its default value. Such names are refused and reported, never followed or offered.
TEST(RegSearch, NamesWithANulAreRefusedNotFollowed) {
    Fixture f;
    quelmar::test::NulNamedKey key(HKEY_CURRENT_USER, f.path + "\\A", std::wstring(L"\0acme", 5));
    quelmar::test::NulNamedValue value(HKEY_CURRENT_USER, f.path, std::wstring(L"\0acme", 5), L"x");
    ASSERT_TRUE(key.Made());
    ASSERT_TRUE(value.Made());
    SearchLog log;
    Events refused;
    log.search.OnRefused = [&](HKEY, const std::string& k, const std::string& name, int kind) {
        refused.push_back(std::to_string(kind) + " " + k + "|" + name);
    };
    log.Run(HKEY_CURRENT_USER, f.path);
    const std::string nul = quelmar::test::NulName("acme");
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(refused, (Events{"0 " + f.path + "\\A|" + nul, "1 " + f.path + "|" + nul}));
    EXPECT_EQ(log.search.NamesRefused, 2u);
    EXPECT_EQ(log.search.KeysSearched, 5u);   // K, A, Deep, B, C: nothing opened twice
    for (const std::string& o : log.offered) EXPECT_EQ(o.find('\0'), std::string::npos);
}
