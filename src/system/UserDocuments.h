// UserDocuments.h — the user's own files are not leftovers. A finding inside the user's document
// folders (Documents, Pictures, Music, Videos, Downloads, the user's and all users', and the
// game saves of Saved Games and Documents\My Games), or on a
// desktop unless it is a shortcut, is never removed without the user choosing it: the review of an
// uninstall lists such findings unchecked, and the unattended uninstall leaves them. (The fast scan
// walks the whole profile: a user's "Acme notes.txt" would otherwise go with the program Acme.)
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/StringList.h"

namespace quelmar {

struct UserDocumentFolder {
    int Csidl;          // 0: the Downloads folders, which have no CSIDL
    const char* Why;
};
extern const UserDocumentFolder kUserDocumentFolders[];
extern const size_t kUserDocumentFolderCount;

// File extensions of shortcuts, which on a desktop are a program's and not the user's.
extern const char* const kShortcutExtensions[];
extern const size_t kShortcutExtensionCount;

class UserDocumentFolders {
public:
    // This user's and all users' folders as they are now.
    static UserDocumentFolders Current();
    UserDocumentFolders(std::vector<std::string> documentFolders, std::vector<std::string> desktops);

    // A file or folder inside a document folder, or on a desktop and not a shortcut. The folders
    // themselves are protected places (ProtectedPlaces), not documents.
    bool Holds(std::string_view path) const;

private:
    std::vector<std::string> documents_;   // normal form (NormalFolderPath)
    std::vector<std::string> desktops_;
};

// The findings that are the user's own documents, taken out of the lists.
struct UserDocumentFindings {
    StringList Files = StringList::SortedUnique();
    StringList Folders = StringList::SortedUnique();
    StringList Shortcuts = StringList::SortedUnique();
    bool Empty() const { return Files.Empty() && Folders.Empty() && Shortcuts.Empty(); }
};

// Moves every finding the folders hold out of the three lists; the rest stays in order. The review
// shows what is returned unchecked and the unattended uninstall drops it.
UserDocumentFindings SplitOffUserDocuments(StringList& files, StringList& folders, StringList& shortcuts,
                                           const UserDocumentFolders& documentFolders);

}  // namespace quelmar
