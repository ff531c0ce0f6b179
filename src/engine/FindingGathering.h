// FindingGathering.h — what happens to the scans' findings before they are judged row by row: the
// places the term scans cannot see are added for each program being uninstalled, findings inside
// others and repeats are dropped, and after the library analysis the ignore list and the user's
// own documents are set apart.
#pragma once
#include <string>
#include <vector>

#include "engine/FindingJudge.h"
#include "system/UserDocuments.h"

namespace quelmar {

class UninstallSession;

// For each judge: the program's own folder, its own entries inside its maker's containers, and what
// exists only to point at its files (its evidence goes into the judge). Then the shared values
// outside the found folders, nested findings and repeats are dropped.
void AddUnscannedFindings(UninstallSession& session, const std::vector<FindingJudge*>& judges);

// Drops what the ignore file names and moves the user's own documents out of the found lists.
UserDocumentFindings SetAsideIgnoredAndDocuments(UninstallSession& session, const std::string& ignoreFile);

}  // namespace quelmar
