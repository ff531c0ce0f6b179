/*
 * Builds the set of things that belong to programs staying installed. The overloads funnel into
 * the one taking two lists, which skips the removed entries and hands over each remaining
 * program's registry entry, name, folders and uninstaller file.
 */
#include "inventory/OtherListedPrograms.h"

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "inventory/CommandSearch.h"
#include "inventory/InstallCheck.h"
#include "inventory/ProgramEntries.h"
#include "win/EnvironmentText.h"
#include "win/RegistryView.h"

namespace quelmar {

bool SameEntry(const ProgramRecord& a, const ProgramRecord& b) {
    // Key paths are compared without regard to case, as the registry treats key names; root and
    // view must match exactly.
    return a.KeyRoot == b.KeyRoot && a.KeyView == b.KeyView && AsciiSameText(a.KeyPath, b.KeyPath);
}

OtherPrograms CollectOtherPrograms(const std::vector<ProgramRecord>& listed, const ProgramRecord& removed) {
    return CollectOtherPrograms(listed, std::vector<ProgramRecord>{removed});
}

OtherPrograms CollectOtherPrograms(const std::vector<ProgramRecord>& listed, const std::vector<ProgramRecord>& removed) {
    OtherPrograms others;
    for (const ProgramRecord& program : listed) {
        bool isRemoved = false;
        for (const ProgramRecord& r : removed) isRemoved = isRemoved || SameEntry(program, r);
        if (isRemoved) continue;
        // The scans read the registry in this program's own view, where an entry of the 32-bit
        // view lies below Wow6432Node.
        others.AddEntry(program.KeyRoot, PathInOwnView(program.KeyRoot, program.KeyPath, program.KeyView));
        others.AddName(program.DisplayName);
        if (!IsBlank(program.InstallLocation)) others.AddFolder(ExpandEnvironmentText(program.InstallLocation));
        // Normalised the same way as in the install check, so both look for the same file.
        const std::string uninstaller = ResolveModule(NormaliseUninstallCommand(program.UninstallString));
        // A command that leads to no file protects neither a file nor a folder.
        if (!uninstaller.empty()) {
            others.AddFile(uninstaller);
            others.AddFolder(ExtractFilePath(uninstaller));
        }
    }
    return others;
}

OtherPrograms CollectOtherPrograms(const ProgramRecord& removed) {
    return CollectOtherPrograms(ReadProgramRecords(), removed);
}

}  // namespace quelmar
