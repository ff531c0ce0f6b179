// LeftoverCleanup.h — removing the leftovers of programs already gone, as an uninstall removes a
// program's: the scan on its worker, the Review page (the certain leftovers checked, the likely
// ones not), a backup listed as "Leftovers of <date>", the removal and its log.
#pragma once
#include <string>

#include "discovery/OrphanRules.h"
#include "engine/UninstallSequence.h"

namespace quelmar {

// "Leftovers of 2026-12-18" for a day number.
std::string LeftoversBackupName(double time);

// Scans, shows the findings for review (a dry run stops there), backs up and removes what stays
// checked. Completed also when nothing was found (the report says so); Cancelled when the review
// was cancelled or Cancel pressed. `minimumAgeDays`: how long a likely leftover must have been
// left untouched.
UninstallOutcome RunLeftoverCleanup(UninstallSession& session, const UninstallSetup& setup,
                                    int minimumAgeDays = kDefaultOrphanAgeDays);

}  // namespace quelmar
