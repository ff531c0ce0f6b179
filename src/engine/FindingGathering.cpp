/*
 * Runs the thinning that surrounds the library analysis, working directly on the session's found
 * lists: the first function adds and prunes, the second sets apart what must not be judged.
 */
#include "engine/FindingGathering.h"

#include "discovery/SharedValueFindings.h"
#include "engine/FindingPruning.h"
#include "engine/ReferenceFindings.h"
#include "engine/SearchTerms.h"
#include "engine/UninstallSession.h"

namespace quelmar {

void AddUnscannedFindings(UninstallSession& session, const std::vector<FindingJudge*>& judges) {
    for (FindingJudge* judge : judges) {
        AddProgramsOwnPlaces(*judge, session.FoundFolders, session.FoundRegKeys);
        if (judge->Active && session.Places)
            AddReferencingFindings(judge->OwnedFolder, *session.Places, session.FoundRegKeys, session.FoundRegValues,
                                   judge->ReferenceEvidence);
    }
    // Follows the loop over the judges because a shared value is kept or dropped by the found
    // folders, and a later judge may still add the folder that a value needs.
    DropSharedValuesOutsideFoundFolders(session.FoundRegValues, session.FoundFolders);
    RemoveNestedFindings(session.FoundFiles, session.FoundFolders);
    RemoveNestedFindings(session.FoundRegValues, session.FoundRegKeys);
    DropRepeatedFindings(session.FoundFiles, session.FoundShortcuts, session.FoundRegKeys, session.FoundRegValues);
}

UserDocumentFindings SetAsideIgnoredAndDocuments(UninstallSession& session, const std::string& ignoreFile) {
    // The ignore list goes first, so an ignored document is not also reported among the user's
    // documents.
    ApplyIgnoreList(session.FoundFiles, session.FoundFolders, ReadIgnoreFile(ignoreFile));
    return SplitOffUserDocuments(session.FoundFiles, session.FoundFolders, session.FoundShortcuts,
                                 UserDocumentFolders::Current());
}

}  // namespace quelmar
