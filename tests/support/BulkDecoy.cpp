/*
 * Edits the uninstall entries of its test programs so that three share one publisher and the
 * fourth carries an Inno Setup value, and writes a data file for each of the three. The destructor
 * removes the folder holding that data.
 */
#include "support/BulkDecoy.h"

#include <shlobj.h>

#include "win/RegKey.h"
#include "win/ShellFolders.h"

namespace quelmar::test {

BulkDecoy::BulkDecoy(const TempFolder& temp)
    : Maker(UniqueName("Qbkm")),
      MakerData(SpecialFolderPath(CSIDL_APPDATA) + "\\" + Maker),
      First("Qbkf", temp / "first-done.txt"),
      Second("Qbks", temp / "second-done.txt"),
      Sibling("Qbkb", temp / "sibling-done.txt"),
      Declining("Qbkd", temp / "declining-done.txt"),
      temp_(temp.Path()) {
    // Declining is left out, so DataOf gives it a path where nothing was written.
    for (const TestProgram* p : {&First, &Second, &Sibling}) {
        RegKey entry;
        if (entry.Open(HKEY_LOCAL_MACHINE, p->EntryPath, KEY_ALL_ACCESS) == ERROR_SUCCESS) entry.WriteString("Publisher", Maker);
        WriteFileText(DataOf(*p) + "\\state.ini", "[state]\nopened=1\n");
    }
    RegKey entry;
    if (entry.Open(HKEY_LOCAL_MACHINE, Declining.EntryPath, KEY_ALL_ACCESS) == ERROR_SUCCESS)
        entry.WriteString("Inno Setup: App Path", Declining.Folder);
    Declining.AddUninstallerArguments("--exit 1");
}

BulkDecoy::~BulkDecoy() { RemoveMadeTree(MakerData); }

std::string BulkDecoy::DataOf(const TestProgram& program) const { return MakerData + "\\" + program.DisplayName; }

std::vector<ProgramRecord> BulkDecoy::Selected() const {
    return ListedRecords({&First, &Second, &Declining});
}

std::string BulkDecoy::DoneMarker(const TestProgram& program) const {
    // Programs are told apart by address, so a copy of First would come out as "declining". The
    // names must match the marker paths in the constructor.
    const char* name = &program == &First ? "first" : &program == &Second ? "second" : &program == &Sibling ? "sibling" : "declining";
    return temp_ + name + "-done.txt";
}

}  // namespace quelmar::test
