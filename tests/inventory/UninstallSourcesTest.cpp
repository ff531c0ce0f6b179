// The three Uninstall sources (the machine's key in both views, the user's key): every entry is
// read from its own source and carries it; a namesake in another source is another program for
// the install check, the removal of the entry and the other-programs rule; system components and
// updates are read but marked hidden.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "inventory/InstallCheck.h"
#include "inventory/OtherListedPrograms.h"
#include "inventory/ProgramEntries.h"
#include "inventory/UninstallKey.h"
#include "support/TestSupport.h"
#include "win/RegKey.h"
#include "win/RegistryView.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// A subkey name alone does not identify a program here, since another source may hold the same
// one; root and view complete the match. The pointer leads into e.Rows and is null when there is
// no match.
const ProgramRow* FindRow(const ProgramEntries& e, const std::string& subKey, HKEY root, REGSAM view) {
    auto it = std::find_if(e.Rows.begin(), e.Rows.end(), [&](const ProgramRow& r) {
        return r.SubKeyName == subKey && r.Record.KeyRoot == root && r.Record.KeyView == view;
    });
    return it == e.Rows.end() ? nullptr : &*it;
}

// The source is left out on purpose, so a name used in two sources gives 2.
int RowsNamed(const ProgramEntries& e, const std::string& subKey) {
    return int(std::count_if(e.Rows.begin(), e.Rows.end(), [&](const ProgramRow& r) { return r.SubKeyName == subKey; }));
}

}  // namespace

TEST(UninstallSources, EveryEntryIsReadFromItsOwnSource) {
    TempFolder dir("sources");
    ASSERT_TRUE(WriteFileText(dir / "uninst.exe", "MZ"));
    // The machine's two views get this one name, while the user's entry and the nameless one have
    // names of their own.
    const std::string shared = UniqueName("QmShared");
    // The machine's own programs are counted too, so the total below is compared with this
    // reading.
    const ProgramEntries before = ReadProgramEntries();
    // One subkey name in two sources, with other names and values; the 32-bit one is broken.
    SeededUninstallEntry machine(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, shared,
                                 {{"DisplayName", "Shared 64"}, {"Publisher", "Acme64"}, {"UninstallString", dir / "uninst.exe"}});
    // gone.exe is not created, while the 64-bit namesake points at a real file. Publisher, caption
    // and broken state all differ, so a value read from the wrong view shows up.
    SeededUninstallEntry machine32(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, shared,
                                   {{"DisplayName", "Shared 32"}, {"Publisher", "Acme32"}, {"UninstallString", dir / "gone.exe"}});
    SeededUninstallEntry user(HKEY_CURRENT_USER, KEY_WOW64_64KEY, UniqueName("QmUser"),
                              {{"DisplayName", "Per-user program"}, {"DisplayVersion", "3.1"}});
    // An entry without a single value is still counted in the total.
    SeededUninstallEntry nameless32(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, UniqueName("QmNameless"), {});

    const ProgramEntries e = ReadProgramEntries();
    // The four are machine, machine32, user and nameless32.
    EXPECT_EQ(e.Total, before.Total + 4) << "every source counts, also entries without a name";
    EXPECT_EQ(RowsNamed(e, shared), 2) << "listed once per source";

    const ProgramRow* m = FindRow(e, shared, HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY);
    const ProgramRow* m32 = FindRow(e, shared, HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY);
    const ProgramRow* u = FindRow(e, user.SubKey(), HKEY_CURRENT_USER, KEY_WOW64_64KEY);
    // These assertions stop the test before a null row is read through.
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m32, nullptr);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(m->Caption, "Shared 64");
    EXPECT_EQ(m->Record.Publisher, "Acme64");
    EXPECT_FALSE(m->Record.Broken);
    EXPECT_EQ(m32->Caption, "Shared 32");
    EXPECT_EQ(m32->Record.Publisher, "Acme32");
    EXPECT_TRUE(m32->Record.Broken);
    // The view is not part of the comparison here, as the record keeps it apart in KeyView.
    EXPECT_EQ(m32->Record.KeyPath, machine32.KeyPath());
    EXPECT_EQ(u->Record.DisplayVersion, "3.1");
    // SourceOf finds the source from the record. Name is a C string, so STREQ compares its text
    // and not the pointer.
    EXPECT_STREQ(SourceOf(m->Record).Name, "machine");
    EXPECT_STREQ(SourceOf(m32->Record).Name, "machine32");
    EXPECT_STREQ(SourceOf(u->Record).Name, "user");

    // The install check reads the record's own source, not the namesake.
    EXPECT_TRUE(IsCorrectlyInstalled(m->Record));
    // Both subkeys have the same name, so a check that ignored the view would read one entry for
    // both records and answer the same twice.
    EXPECT_FALSE(IsCorrectlyInstalled(m32->Record));
}

TEST(UninstallSources, DeletingAnEntryLeavesItsNamesakes) {
    // All three sources get an entry of this name, so a deletion in the wrong root or view would
    // hit a namesake.
    const std::string shared = UniqueName("QmDelete");
    SeededUninstallEntry machine(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, shared, {{"DisplayName", "Keep 64"}});
    SeededUninstallEntry machine32(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, shared, {{"DisplayName", "Delete 32"}});
    SeededUninstallEntry user(HKEY_CURRENT_USER, KEY_WOW64_64KEY, shared, {{"DisplayName", "Keep user"}});
    {
        RegKey sub;
        // Windows refuses to delete a key that still has subkeys with a plain delete, so this
        // nested key makes sure the whole tree below the entry is removed.
        ASSERT_EQ(sub.Create(HKEY_LOCAL_MACHINE, machine32.KeyPath() + "\\Nested", KEY_ALL_ACCESS | KEY_WOW64_32KEY),
                  ERROR_SUCCESS);
    }
    const ProgramEntries e = ReadProgramEntries();
    const ProgramRow* row = FindRow(e, shared, HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(ProgramEntryExists(row->Record));
    EXPECT_EQ(DeleteProgramEntry(row->Record), ERROR_SUCCESS);
    // The row is a copy made by the earlier reading and outlives its entry, so the same record can
    // be asked again.
    EXPECT_FALSE(ProgramEntryExists(row->Record));
    EXPECT_FALSE(machine32.Exists());
    EXPECT_TRUE(machine.Exists()) << "the 64-bit namesake stays";
    EXPECT_TRUE(user.Exists()) << "the user's namesake stays";

    // A record naming anything but one entry below the Uninstall key is refused.
    for (const std::string& path : {std::string(kUninstallKey), std::string(kUninstallKey) + "\\",
                                    std::string(kUninstallKey) + "\\" + shared + "\\Deeper", std::string("Software")}) {
        // All but the path comes from a valid record, so the refusal can be put down to the path.
        // The four are the Uninstall key itself, the key with an empty entry name, a key one level
        // too deep, and a key outside it.
        ProgramRecord bad = row->Record;
        bad.KeyPath = path;
        EXPECT_EQ(DeleteProgramEntry(bad), ERROR_INVALID_PARAMETER) << path;
    }
    // Had the first or second path been accepted, all entries of that view would have been at
    // stake, so an entry there is checked once more. The records above name the 32-bit view, where
    // the machine's own programs are listed too.
    EXPECT_TRUE(machine.Exists());
}

TEST(UninstallSources, TheNamesakeIsAnotherProgramWhileOneIsRemoved) {
    const std::string shared = UniqueName("QmOther");
    SeededUninstallEntry machine(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, shared, {{"DisplayName", "Other 64"}});
    SeededUninstallEntry machine32(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, shared, {{"DisplayName", "Removed 32"}});
    const ProgramEntries e = ReadProgramEntries();
    const ProgramRow* removed = FindRow(e, shared, HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY);
    ASSERT_NE(removed, nullptr);
    // The record passed in is the program being removed; what comes back stands for all the
    // others.
    const OtherPrograms others = CollectOtherPrograms(removed->Record);
    EXPECT_TRUE(others.HoldsKey(HKEY_LOCAL_MACHINE, machine.KeyPath())) << "the 64-bit namesake is protected";
    // HoldsKey takes no view, so the path is first turned into the form that names the 32-bit key.
    // Left as it is, it would read like the 64-bit namesake's path, which is held.
    EXPECT_FALSE(others.HoldsKey(HKEY_LOCAL_MACHINE, PathInOwnView(HKEY_LOCAL_MACHINE, machine32.KeyPath(), KEY_WOW64_32KEY)))
        << "the program being removed is not";
}

TEST(UninstallSources, SystemComponentsAndUpdatesAreHidden) {
    SeededUninstallEntry component(UniqueName("QmComponent"), {{"DisplayName", "Component"}});
    SeededUninstallEntry notComponent(UniqueName("QmNotComponent"), {{"DisplayName", "Not a component"}});
    SeededUninstallEntry update(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, UniqueName("QmUpdate"),
                                {{"DisplayName", "Update for Acme"}, {"ParentKeyName", "Acme"}});
    SeededUninstallEntry plain(HKEY_CURRENT_USER, KEY_WOW64_64KEY, UniqueName("QmPlain"), {{"DisplayName", "Plain"}});
    {
        RegKey key;
        ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, component.KeyPath(), KEY_ALL_ACCESS), ERROR_SUCCESS);
        key.WriteDword("SystemComponent", 1);
        // Opening again moves the same RegKey to the second entry, so the next write lands there.
        ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, notComponent.KeyPath(), KEY_ALL_ACCESS), ERROR_SUCCESS);
        // A value of 0 shows that the number decides and not the mere presence of SystemComponent.
        key.WriteDword("SystemComponent", 0);
    }
    const ProgramEntries e = ReadProgramEntries();
    // The entries are held by reference and not copied, so they must outlive the array; they are
    // declared before it in the same scope.
    const struct { const SeededUninstallEntry& entry; bool hidden; } cases[] = {
        {component, true}, {notComponent, false}, {update, true}, {plain, false}};
    for (const auto& c : cases) {
        // The entries lie in different sources, so each is looked up with its own root and view.
        const ProgramRow* row = FindRow(e, c.entry.SubKey(), c.entry.Root(), c.entry.View());
        ASSERT_NE(row, nullptr) << c.entry.SubKey() << ": hidden entries are read all the same";
        EXPECT_EQ(row->Hidden, c.hidden) << c.entry.SubKey();
    }
}
