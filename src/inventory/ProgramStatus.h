// ProgramStatus.h — what the program list says of an entry in its status column and the details:
// whether Quelmar can run its uninstaller, and why not when it cannot.
#pragma once
#include <string>

#include "inventory/ProgramRecord.h"

namespace quelmar {

enum class ProgramState {
    Uninstallable,        // its uninstaller is there
    UninstallerMissing,   // the entry names an uninstaller that is gone
    Update,               // an update of another entry, without an uninstaller of its own
    NoUninstaller,        // the entry names no uninstaller at all
};

struct ProgramStatus {
    ProgramState State = ProgramState::Uninstallable;
    std::string Column;   // short, for the list ("" when all is well)
    std::string Detail;   // a sentence, for the details
};

// `broken`: the install check found the uninstaller gone. `parentName`: the display name of the
// entry it updates ("" when it is no update).
ProgramStatus StatusOf(const ProgramRecord& record, bool broken, const std::string& parentName);

}  // namespace quelmar
