// The registry scan on fixture keys: its matching rules, the text and parts of its findings, the
// protected keys and the cancel.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "base/AsciiText.h"
#include "base/StringList.h"
#include "discovery/ScanRegistryThread.h"
#include "system/ProtectedPlaces.h"
#include "support/TestSupport.h"
#include "win/RegKey.h"

using namespace quelmar;
using quelmar::test::TempRegKey;
using quelmar::test::UniqueName;

namespace {

using Texts = std::vector<std::string>;

// Everything the scan works on lives here, so the results outlast the thread object, which exists
// only inside Run. A test fills terms, and cancel if it wants one, before calling Run, and reads
// the lists afterwards.
struct RegScan {
    StringList terms = StringList::SortedUnique();
    RegFindingList keys, values;
    std::atomic<bool> cancel{false};
    std::string status;
    uint64_t keysVisited = 0;
    void Run(bool fast) {
        ScanRegistryThread scan(terms, keys, values, ScanContext{cancel, fast, status, [] {}});
        scan.Start();
        WaitForWorker(scan);
        EXPECT_TRUE(scan.Done);
        // Copied out because scan is destroyed when Run returns.
        keysVisited = scan.KeysVisited;
    }
};

// A value written for one test into a key the test does not own, removed afterwards.
struct TempValue {
    HKEY root;
    std::string key, name;
    // The destructor removes only the value, so a key that had to be made here stays behind.
    TempValue(HKEY r, std::string k, std::string n) : root(r), key(std::move(k)), name(std::move(n)) {
        RegKey rk;
        rk.Create(root, key);
        // The data does not hold the test's tag, so a finding can come only from the value's name.
        rk.WriteString(name, "C:\\Program Files\\x.exe");
    }
    ~TempValue() {
        RegKey rk;
        if (rk.Open(root, key, KEY_SET_VALUE) == ERROR_SUCCESS) rk.DeleteValue(name);
    }
};

// Missing parents are made too: one call with "X Labs\Tool" yields both keys.
void CreateKey(const std::string& path) {
    RegKey k;
    k.Create(HKEY_CURRENT_USER, path);
}

const std::string kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace

// The lists are compared whole, so an extra finding or another order fails as well as a missing
// one.
TEST(ScanRegistry, FastModeFindings) {
    // The unique part keeps other keys and values of the machine from matching, which the exact
    // comparisons below rely on.
    const std::string tag = "AcmeQ" + UniqueName("");
    const std::string fixture = "Software\\" + UniqueName("qscan");
    TempRegKey key(HKEY_CURRENT_USER, fixture);
    // Only the Labs key holds the term in its own name; Tool below it is expected to stay out of
    // the list.
    CreateKey(fixture + "\\" + tag + " Labs\\Tool");
    CreateKey(fixture + "\\Vendor:" + tag);
    RegKey values;
    values.Create(HKEY_CURRENT_USER, fixture + "\\Values");
    // A value name with backslashes of its own. Splitting the finding's text at the last backslash
    // would give the value a.dll under a key that does not exist, so the separate parts are
    // checked below.
    const std::string dll = "C:\\Program Files\\" + tag + "\\a.dll";
    values.WriteDword(dll, 1);
    values.WriteString("", tag);        // the default value, whatever its data, is no finding
    values.WriteString("Plain", tag);   // nor is a term in the data only
    TempValue run(HKEY_CURRENT_USER, kRun, tag + "Updater");

    RegScan s;
    // The fixtures keep their capitals while the term is lower case, so the matches show that case
    // is ignored.
    s.terms.Add(AsciiLowerCase(tag));
    s.Run(true);
    EXPECT_EQ(s.keys.Texts(), (Texts{"HKEY_CURRENT_USER\\" + fixture + "\\" + tag + " Labs",
                                     "HKEY_CURRENT_USER\\" + fixture + "\\Vendor:" + tag}));
    EXPECT_EQ(s.values.Texts(), (Texts{"HKEY_CURRENT_USER\\" + kRun + "\\" + tag + "Updater",
                                       "HKEY_CURRENT_USER\\" + fixture + "\\Values\\" + dll}));
    // Stops the test here if the count is off, since the next lines index the second element.
    ASSERT_EQ(s.values.Count(), 2u);
    EXPECT_EQ(s.values[1].Root, HKEY_CURRENT_USER);
    EXPECT_EQ(s.values[1].KeyPath, fixture + "\\Values");
    EXPECT_EQ(s.values[1].ValueName, dll);
    EXPECT_EQ(s.keys[1].KeyPath, fixture + "\\Vendor:" + tag);
    // The fixture has only five keys, so a count above 100 shows that the scan went well beyond
    // it.
    EXPECT_GT(s.keysVisited, 100u);
}

TEST(ScanRegistry, ProtectedKeysAreNeverFindings) {
    const std::string fixture = "Software\\" + UniqueName("qscan");
    TempRegKey key(HKEY_CURRENT_USER, fixture);
    const std::string mine = fixture + "\\MyRunner";
    CreateKey(mine);
    // System subtrees with names a term may hold.
    const std::string winlogon = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
    RegScan s;
    // Each term could match system keys by name; "run" and "runner" also match MyRunner, the one
    // key that is the test's own.
    for (const char* term : {"software", "microsoft", "windows", "currentversion", "run", "runner", "uninstall",
                             "explorer", "app paths", "classes", "policies", "wow6432node", "winlogon", "wine",
                             "driver", "control panel"})
        s.terms.Add(term);
    s.Run(true);
    // Shows that the terms do find keys. With an empty list the checks for absence below would
    // pass without proving anything.
    EXPECT_TRUE(s.keys.Contains("HKEY_CURRENT_USER\\" + mine));
    for (const std::string root : {"HKEY_CURRENT_USER\\", "HKEY_LOCAL_MACHINE\\"})
        for (const char* k : {"Software", "Software\\Microsoft", "Software\\Microsoft\\Windows",
                              "Software\\Microsoft\\Windows\\CurrentVersion", "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                              "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                              "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",
                              "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", "Software\\Classes",
                              "Software\\Policies", "Software\\Wow6432Node"})
            EXPECT_FALSE(s.keys.Contains(root + k)) << root + k;
    EXPECT_FALSE(s.keys.Contains("HKEY_LOCAL_MACHINE\\" + winlogon));
    EXPECT_FALSE(s.keys.Contains("HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver"));
    for (const RegFinding& f : s.keys) EXPECT_FALSE(IsProtectedRegKey(f.Root, f.KeyPath)) << f.Text;
    // Values are held to the narrower system rule: the Run key itself must not be a finding, yet
    // FastModeFindings expects a value inside it.
    for (const RegFinding& f : s.values) EXPECT_FALSE(IsSystemRegKey(f.Root, f.KeyPath)) << f.Text;
}

TEST(ScanRegistry, ThoroughModeSearchesWholeRoots) {
    const std::string tag = "AcmeQ" + UniqueName("");
    // The empty path stands for the root itself, so the value lands directly under
    // HKEY_CURRENT_USER.
    TempValue atRoot(HKEY_CURRENT_USER, "", tag + "Root");
    const std::string classKey = "Software\\Classes\\." + tag;
    // HKEY_CLASSES_ROOT is a merged view that includes this machine branch, so the one key is
    // expected under both roots below.
    TempRegKey extension(HKEY_LOCAL_MACHINE, classKey);
    RegScan s;
    s.terms.Add(tag);
    // Matches the .Default hive by name, so its absence below comes from a rule and not from a
    // lack of matching terms.
    s.terms.Add("default");
    s.Run(false);
    // A value directly under a root: two backslashes in a row, an empty key path.
    const ptrdiff_t i = s.values.IndexOf("HKEY_CURRENT_USER\\\\" + tag + "Root");
    // Must hold before the casts to size_t, which would turn a negative index into a huge one.
    ASSERT_GE(i, 0);
    EXPECT_EQ(s.values[size_t(i)].KeyPath, "");
    EXPECT_EQ(s.values[size_t(i)].ValueName, tag + "Root");
    // A direct key of HKEY_CLASSES_ROOT is findable; the user hives of HKEY_USERS are not.
    EXPECT_TRUE(s.keys.Contains("HKEY_CLASSES_ROOT\\." + tag));
    EXPECT_TRUE(s.keys.Contains("HKEY_LOCAL_MACHINE\\" + classKey));
    EXPECT_FALSE(s.keys.Contains("HKEY_USERS\\.Default"));
    for (const RegFinding& f : s.keys) {
        EXPECT_FALSE(f.KeyPath.empty()) << f.Text;
        EXPECT_FALSE(IsProtectedRegKey(f.Root, f.KeyPath)) << f.Text;
    }
}

TEST(ScanRegistry, CancelStillTestsEachRootsStartKey) {
    const std::string tag = "AcmeQ" + UniqueName("");
    // Sits on the Software key itself, which is tested despite the cancel, while the fixture key
    // one level below must not be reached.
    TempValue onSoftware(HKEY_CURRENT_USER, "Software", tag + "Value");
    const std::string fixture = "Software\\" + tag + "Key";
    TempRegKey key(HKEY_CURRENT_USER, fixture);
    RegScan s;
    s.terms.Add(tag);
    // Set before the thread starts, so the search finds the flag raised from its first step.
    s.cancel = true;
    s.Run(true);
    // Each root opens its start key, tests it and its values, and stops before the next key.
    EXPECT_EQ(s.keysVisited, 2u);
    EXPECT_EQ(s.values.Texts(), Texts{"HKEY_CURRENT_USER\\Software\\" + tag + "Value"});
    EXPECT_EQ(s.keys.Count(), 0u);
}

TEST(ScanRegistry, ReleasedRightAfterTerminate) {
    RegScan s;
    s.terms.Add("acme");
    // Held by pointer so that the test can choose the moment of destruction. RegScan is declared
    // first and so outlives the thread that uses its lists.
    auto scan = std::make_unique<ScanRegistryThread>(s.terms, s.keys, s.values,
                                                      ScanContext{s.cancel, false, s.status, [] {}});
    scan->Start();
    scan->Terminate();
    // Done is reported at once, even though the search may still be unwinding; only the release
    // has to wait for it.
    EXPECT_TRUE(scan->IsDone());
    scan.reset();   // waits for the unwinding search, serving its stop message meanwhile
}
