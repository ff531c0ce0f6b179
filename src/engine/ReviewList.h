// ReviewList.h — the findings of an uninstall as the user reviews them before anything is backed
// up: one row per finding with its kind, its path or key, the search term it was found by and
// whether it goes. Only the checked rows are backed up, and only what is backed up is removed.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "discovery/FindingEvidence.h"
#include "discovery/RegFinding.h"
#include "engine/FindingTerm.h"
#include "system/UserDocuments.h"

namespace quelmar {

class UninstallSession;

struct ReviewItem {
    FindingKind Kind = FindingKind::File;
    bool Library = false;        // a file found through the imports of the program's executables
    bool UserDocument = false;   // inside the user's documents: unchecked until the user checks it
    std::string Text;            // the full path, or the registry finding's text
    std::string Term;            // the search term it was found by; "" when none names it
    RegFinding Registry;         // the finding itself, for keys and values
    // Why it is the program's, and how sure that is; a weak finding starts unchecked.
    Confidence Level = Confidence::Owned;
    std::string Why;
    // In a bulk uninstall, the programs it belongs to ("Acme Notes", "Acme Notes and Harbor");
    // "" when one program is uninstalled.
    std::string Program;
    bool Checked = true;
};

struct ReviewList {
    std::vector<ReviewItem> Items;
};

// "File", "Library", "Folder", "Shortcut", "Registry key" or "Registry value", with
// " (your documents)" for one of the user's documents.
std::string KindText(const ReviewItem& item);
// "certain: inside its install folder"; "" without evidence.
std::string EvidenceText(const ReviewItem& item);

// The rows of the session's findings: files (the libraries marked), folders, shortcuts, registry
// keys and values, each list in its order; then `documents`, unchecked. The terms are judged as
// the scans judged them (the session's terms and places); with the session's Judge active each
// row gets its evidence, and a weak one starts unchecked.
ReviewList BuildReviewList(const UninstallSession& session, const UserDocumentFindings& documents);

// Makes the session's five found lists hold the checked rows, and nothing else; with `belongs`, only
// the checked rows it takes (by their index).
void KeepCheckedFindings(const ReviewList& list, UninstallSession& session,
                         const std::function<bool(size_t row)>& belongs = nullptr);

}  // namespace quelmar
