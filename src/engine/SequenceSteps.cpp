/*
 * Deletes an unused backup and swallows any exception, so failed cleanup cannot disturb the
 * uninstall's outcome.
 */
#include "engine/SequenceSteps.h"

#include "engine/BackupRestore.h"

namespace quelmar {

void SequenceSteps::DiscardQuietly(const BackupResult& backup) const {
    if (backup.Folder.empty()) return;
    try {
        DiscardBackup(setup_.Store, backup);
    } catch (...) {
    }
}

}  // namespace quelmar
