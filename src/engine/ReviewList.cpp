/*
 * Turns the findings of a session into one flat list of rows to check or uncheck, and turns the
 * checked rows back into the session's lists. BuildReviewList runs each list through a
 * ReviewBuilder, which looks up the matching term, asks the session's judge for evidence and sets
 * the first check mark from it. KeepCheckedFindings goes the other way and overwrites the lists
 * the rows came from, so the review list has to be built before it runs.
 */
#include "engine/ReviewList.h"

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "discovery/ShellLink.h"
#include "engine/UninstallSession.h"
#include "win/RegKey.h"

namespace quelmar {

namespace {

class ReviewBuilder {
public:
    // The terms are prepared once for all rows, against the session's own protected places or,
    // when it has none, the current ones.
    ReviewBuilder(const UninstallSession& session, ReviewList& list)
        : session_(session),
          list_(list),
          terms_(PrepareMatchTerms(session.SearchTerms,
                                   (session.Places ? *session.Places : ProtectedPlaces::Current()).FolderPaths())) {}

    void AddPaths(const StringList& paths, FindingKind kind, bool userDocuments) {
        for (const std::string& path : paths) {
            ReviewItem item;
            item.Kind = kind;
            item.Text = path;
            item.Library = kind == FindingKind::File && session_.LibraryFindings.Contains(path);
            item.UserDocument = userDocuments;
            // A shortcut was found by where it leads, so the term is looked for there.
            const std::string target = kind == FindingKind::Shortcut ? GetShortcutTarget(path) : std::string();
            item.Term = FindingTerm(terms_, kind, kind == FindingKind::Shortcut ? target : path);
            // Without an active judge the row keeps the Level and Why that ReviewItem starts with,
            // and the check mark below follows from that Level.
            if (judge_.Active) {
                // The library test comes first, so a library gets its fixed evidence whatever its
                // path or term would say.
                const Evidence e = item.Library   ? LibraryEvidence()
                                   : kind == FindingKind::Shortcut
                                       ? ShortcutEvidence(target, item.Term, judge_.OwnedFolder)
                                       : PathEvidence(path, item.Term, judge_.Names, judge_.OwnedFolder, judge_.DataPlaces);
                item.Level = e.Level;
                item.Why = e.Why;
            }
            // User documents start unchecked however strong their evidence is; other rows start
            // unchecked only when it is weak.
            item.Checked = !userDocuments && item.Level != Confidence::Weak;
            list_.Items.push_back(std::move(item));
        }
    }

    void AddRegistry(const RegFindingList& findings) {
        for (const RegFinding& finding : findings) {
            ReviewItem item;
            item.Kind = finding.IsValue ? FindingKind::RegistryValue : FindingKind::RegistryKey;
            item.Text = finding.Text;
            item.Term = FindingTerm(terms_, item.Kind, finding.IsValue ? finding.ValueName : finding.KeyPath);
            // The whole finding is kept beside its text because KeepCheckedFindings hands it back
            // to the session, and a deletion needs the root, key path and value name as separate
            // parts.
            item.Registry = finding;
            if (judge_.Active) {
                const Evidence e = RegistryEvidence(finding, item.Term);
                item.Level = e.Level;
                item.Why = e.Why;
            }
            item.Checked = item.Level != Confidence::Weak;
            list_.Items.push_back(std::move(item));
        }
    }

private:
    // The libraries the system, SharedDLLs or another program still load were dropped after the
    // analysis; what remains only this program's executables load.
    static Evidence LibraryEvidence() { return {Confidence::Named, "a library only this program loads"}; }

    Evidence RegistryEvidence(const RegFinding& finding, const std::string& term) const {
        // Evidence already recorded under the finding's text wins over anything worked out below.
        if (const auto known = judge_.ReferenceEvidence.find(finding.Text); known != judge_.ReferenceEvidence.end())
            return known->second;
        const std::string path = CleanKeyPath(finding.KeyPath);
        if (!finding.IsValue) {
            // Both root and path must match: the same path under another root is judged like an
            // ordinary key.
            if (finding.Root == judge_.EntryRoot && IsEntryKey(path)) return {Confidence::Owned, "its own Uninstall entry"};
            return KeyEvidence(KeyPathForEvidence(finding.Root, path), term, judge_.Names);
        }
        RegKey key;
        std::string data;
        // If the key cannot be opened, data stays empty and the value is judged without it.
        if (key.Open(finding.Root, path, KEY_QUERY_VALUE) == ERROR_SUCCESS) key.ReadString(finding.ValueName, data);
        return ValueEvidence(finding.ValueName, data, term, judge_.OwnedFolder);
    }

    // The entry's key, in either view's spelling.
    bool IsEntryKey(const std::string& path) const {
        if (AsciiSameText(path, judge_.EntryKey)) return true;
        const std::string prefix = "Software\\Wow6432Node\\";
        // With the entry "Software\Acme", the path "Software\Wow6432Node\Acme" matches: the prefix
        // is cut from the path, the 9 characters of "Software\" from the entry, and "Acme" is left
        // on both sides.
        return AsciiStartsWithText(path, prefix) && AsciiStartsWithText(judge_.EntryKey, "Software\\") &&
               AsciiSameText(path.substr(prefix.size()), judge_.EntryKey.substr(9));
    }

    const UninstallSession& session_;
    // Initialized from session_, so it must stay declared after it: members are set up in the
    // order of their declaration.
    const FindingJudge& judge_ = session_.Judge;
    ReviewList& list_;
    MatchTerms terms_;
};

}  // namespace

std::string EvidenceText(const ReviewItem& item) {
    if (item.Why.empty()) return "";
    return std::string(ConfidenceText(item.Level)) + ": " + item.Why;
}

std::string KindText(const ReviewItem& item) {
    std::string text;
    switch (item.Kind) {
        case FindingKind::File: text = item.Library ? "Library" : "File"; break;
        case FindingKind::Folder: text = "Folder"; break;
        case FindingKind::Shortcut: text = "Shortcut"; break;
        case FindingKind::RegistryKey: text = "Registry key"; break;
        case FindingKind::RegistryValue: text = "Registry value"; break;
    }
    if (item.UserDocument) text += " (your documents)";
    return text;
}

// The order of these calls fixes the row numbers that KeepCheckedFindings later passes to
// `belongs`; the user's documents come last.
ReviewList BuildReviewList(const UninstallSession& session, const UserDocumentFindings& documents) {
    ReviewList list;
    ReviewBuilder builder(session, list);
    builder.AddPaths(session.FoundFiles, FindingKind::File, false);
    builder.AddPaths(session.FoundFolders, FindingKind::Folder, false);
    builder.AddPaths(session.FoundShortcuts, FindingKind::Shortcut, false);
    builder.AddRegistry(session.FoundRegKeys);
    builder.AddRegistry(session.FoundRegValues);
    builder.AddPaths(documents.Files, FindingKind::File, true);
    builder.AddPaths(documents.Folders, FindingKind::Folder, true);
    builder.AddPaths(documents.Shortcuts, FindingKind::Shortcut, true);
    return list;
}

// An empty `belongs` lets every checked row through; otherwise a row must be checked and accepted
// by it. Unchecked rows are dropped from the session.
void KeepCheckedFindings(const ReviewList& list, UninstallSession& session, const std::function<bool(size_t row)>& belongs) {
    session.FoundFiles.Clear();
    session.FoundFolders.Clear();
    session.FoundShortcuts.Clear();
    session.FoundRegKeys.Clear();
    session.FoundRegValues.Clear();
    for (size_t row = 0; row < list.Items.size(); ++row) {
        const ReviewItem& item = list.Items[row];
        if (!item.Checked || (belongs && !belongs(row))) continue;
        switch (item.Kind) {
            // Libraries return here too, since they are rows of kind File, and checked user
            // documents join the same lists as the other findings.
            case FindingKind::File: session.FoundFiles.Add(item.Text); break;
            case FindingKind::Folder: session.FoundFolders.Add(item.Text); break;
            case FindingKind::Shortcut: session.FoundShortcuts.Add(item.Text); break;
            case FindingKind::RegistryKey: session.FoundRegKeys.Add(item.Registry); break;
            case FindingKind::RegistryValue: session.FoundRegValues.Add(item.Registry); break;
        }
    }
}

}  // namespace quelmar
