/*
 * Picks an entry's state by tests in a fixed order, a broken uninstaller before a blank command,
 * so a broken update reports the missing uninstaller and not its parent.
 */
#include "inventory/ProgramStatus.h"

#include "base/AsciiText.h"

namespace quelmar {

ProgramStatus StatusOf(const ProgramRecord& record, bool broken, const std::string& parentName) {
    if (broken)
        return {ProgramState::UninstallerMissing, "Uninstaller missing",
                "Uninstaller missing: Quelmar can still remove what the program left."};
    if (IsBlank(record.UninstallString)) {
        if (!parentName.empty())
            return {ProgramState::Update, "Update", "An update of " + parentName + ", removed with it."};
        return {ProgramState::NoUninstaller, "No uninstaller", "The entry names no uninstaller."};
    }
    // An update with its own command ends here: Uninstallable, yet its column reads "Update".
    return {ProgramState::Uninstallable, parentName.empty() ? "" : "Update",
            "Quelmar can run its uninstaller and remove what it leaves."};
}

}  // namespace quelmar
