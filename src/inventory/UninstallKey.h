// UninstallKey.h — the three places where programs register themselves for uninstall, and opening
// them and their entries. 64-bit programs and programs installed for all users write to the
// machine's Uninstall key in the 64-bit view, 32-bit programs to the same key in the 32-bit view
// (Wow6432Node), per-user installs to the current user's Uninstall key. Every entry is named by
// its source (root and view) and its key path; an entry present in two sources under the same
// name is two entries.
#pragma once
#include <windows.h>

#include <string>

#include "inventory/ProgramRecord.h"
#include "win/RegKey.h"

namespace quelmar {

struct UninstallSource {
    HKEY Root;
    REGSAM View;        // KEY_WOW64_64KEY or KEY_WOW64_32KEY
    const char* Name;   // how the console program names it
};

// In the order the list reads them.
extern const UninstallSource kUninstallSources[3];

// The source an entry of `root` and `view` comes from; nullptr for any other place.
const UninstallSource* FindUninstallSource(HKEY root, REGSAM view);
// The source of a record ("machine" when the record names none of the three).
const UninstallSource& SourceOf(const ProgramRecord& record);

// The Uninstall key of a source, opened for reading (the list only reads).
LONG OpenUninstallKey(RegKey& key, const UninstallSource& source);
// The record's entry. Full access is asked for first, as the entry may be changed; without
// administrator rights it is opened for reading instead, so that what can be read still is.
LONG OpenProgramEntry(RegKey& key, const ProgramRecord& record);
// Whether the record's entry exists now.
bool ProgramEntryExists(const ProgramRecord& record);
// Deletes the record's entry with everything below it, in its own source only (DeleteTree).
LONG DeleteProgramEntry(const ProgramRecord& record);

}  // namespace quelmar
