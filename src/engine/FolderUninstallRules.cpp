// FolderUninstallRules.cpp — names, entry matching and terms of the folder uninstall.
// Portable: no Windows headers; built natively for tests and fuzzing.
#include "engine/FolderUninstallRules.h"

#include <algorithm>

#include "base/AsciiText.h"
#include "base/PathText.h"

namespace quelmar {

namespace {

void AddUnlessEmpty(StringList& list, std::string text) {
    if (!text.empty()) list.Add(std::move(text));
}

}  // namespace

std::string FolderNameTerm(std::string_view folder) { return ExtractFileName(folder); }

std::string FolderRestorePointLabel(std::string_view folderName) {
    return "Quelpurge \"" + std::string(folderName) + "\"";
}

std::string FolderBackupName(std::string_view folderName) {
    return "Quelpurge of \"" + std::string(folderName) + "\"";
}

std::string FolderUninstallerDetail(std::string_view folder) {
    return "Running default uninstall program for folder \"" + std::string(folder) + "\"...";
}

bool EntryBelongsToFolder(std::string_view folder, std::string_view installLocation, std::string_view uninstallCommand) {
    // Both paths lose their final backslash, so "C:\Apps\Acme\" and "C:\Apps\Acme" compare as the
    // same folder.
    const std::string bare = WithoutTrailingBackslash(Trim(folder));
    // A blank folder owns no entry; without this return the prefix tested below would be a lone
    // backslash.
    if (bare.empty()) return false;
    const std::string location = WithoutTrailingBackslash(Trim(installLocation));
    if (!location.empty() && AsciiSameText(location, bare)) return true;
    const std::string command = Trim(uninstallCommand);
    std::string_view program = command;
    // Dropping the opening quote is enough, because the comparison looks at the start of the
    // command and does not reach the closing one.
    if (!program.empty() && program.front() == '"') program.remove_prefix(1);
    return AsciiStartsWithText(program, bare + "\\");
}

void AddFolderEntryTerms(const ProgramIdentity& entry, StringList& terms) {
    if (IsGuidKeyName(entry.SubKeyName)) {
        std::string digits = GuidDigits(entry.SubKeyName);
        AddUnlessEmpty(terms, digits);
        // The digits are reversed in place as one string, so the forward form has to be added
        // first.
        std::reverse(digits.begin(), digits.end());
        AddUnlessEmpty(terms, digits);
    }
    // A location made of blanks counts as none.
    if (!Trim(entry.InstallLocation).empty()) {
        const std::string folder = WithoutTrailingBackslash(entry.InstallLocation);
        AddUnlessEmpty(terms, folder);
        AddUnlessEmpty(terms, ExtractFileName(folder));
    }
    if (auto cut = CutUninstallWord(entry.DisplayName)) AddUnlessEmpty(terms, *cut);
}

}  // namespace quelmar
