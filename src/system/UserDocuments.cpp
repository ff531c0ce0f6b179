/*
 * Decides which findings of an uninstall belong to the user and takes them out of the lists meant
 * for removal. The document and desktop folders are collected once and brought to normal form, and
 * each finding is normalised the same way before it is compared. Document folders hold whatever
 * lies below them, while desktops let shortcuts through. The split edits the caller's lists in
 * place and returns what it took out; nothing on disk is touched.
 */
#include "system/UserDocuments.h"

#include <shlobj.h>

#include <iterator>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "system/ProtectedPlaces.h"
#include "win/ShellFolders.h"

namespace quelmar {

// Zero is also the value of CSIDL_DESKTOP, so that constant cannot be listed here: Current() would
// read it as the Downloads entry. Saved Games is not in the table either; Current() adds it.
const UserDocumentFolder kUserDocumentFolders[] = {
    {CSIDL_PERSONAL, "the user's documents"},
    {CSIDL_MYPICTURES, "the user's pictures"},
    {CSIDL_MYMUSIC, "the user's music"},
    {CSIDL_MYVIDEO, "the user's videos"},
    {0, "what the user downloaded"},
    {CSIDL_COMMON_DOCUMENTS, "the documents all users share"},
    {CSIDL_COMMON_PICTURES, "the pictures all users share"},
    {CSIDL_COMMON_MUSIC, "the music all users share"},
    {CSIDL_COMMON_VIDEO, "the videos all users share"},
};
const size_t kUserDocumentFolderCount = std::size(kUserDocumentFolders);

const char* const kShortcutExtensions[] = {".lnk", ".url", ".pif"};
const size_t kShortcutExtensionCount = std::size(kShortcutExtensions);

namespace {

bool IsShortcutName(std::string_view path) {
    const std::string ext = ExtractFileExt(path);
    for (const char* shortcut : kShortcutExtensions)
        if (AsciiSameText(ext, shortcut)) return true;
    return false;
}

// IsSameOrInside also accepts the folder itself; the length test rules that out. This works only
// when both sides are in normal form.
bool InsideAny(const std::string& normal, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders)
        if (normal.size() > folder.size() && IsSameOrInside(normal, folder)) return true;
    return false;
}

// Entries without a normal form are dropped, so a folder that could not be determined is never
// compared with a finding.
void Normalise(std::vector<std::string>& folders) {
    std::vector<std::string> normal;
    for (const std::string& f : folders) {
        std::string n = NormalFolderPath(f);
        if (!n.empty()) normal.push_back(std::move(n));
    }
    folders = std::move(normal);
}

void MoveHeld(StringList& from, StringList& to, const UserDocumentFolders& folders) {
    // Runs from the end because Delete moves the later items down; going forward would skip the
    // item after each one removed. Testing before the decrement lets the unsigned index stop at
    // zero.
    for (size_t i = from.Count(); i-- > 0;) {
        if (!folders.Holds(from[i])) continue;
        // Added before it is deleted, since from[i] names another item afterwards.
        to.Add(from[i]);
        from.Delete(i);
    }
}

}  // namespace

UserDocumentFolders::UserDocumentFolders(std::vector<std::string> documentFolders, std::vector<std::string> desktops)
    : documents_(std::move(documentFolders)), desktops_(std::move(desktops)) {
    Normalise(documents_);
    Normalise(desktops_);
}

// A snapshot: folders moved later are not noticed by an object already made.
UserDocumentFolders UserDocumentFolders::Current() {
    std::vector<std::string> documents;
    for (const UserDocumentFolder& f : kUserDocumentFolders) {
        if (f.Csidl) {
            documents.push_back(SpecialFolderPath(f.Csidl));
        } else {
            documents.push_back(DownloadsFolder());
            documents.push_back(PublicDownloadsFolder());
        }
    }
    // Game saves are the user's own work too ("My Games" lies in Documents already).
    documents.push_back(SavedGamesFolder());
    return UserDocumentFolders(std::move(documents), {SpecialFolderPath(CSIDL_DESKTOPDIRECTORY),
                                                      SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY)});
}

bool UserDocumentFolders::Holds(std::string_view path) const {
    const std::string normal = NormalFolderPath(path);
    if (normal.empty()) return false;
    // Document folders are asked first and make no exception for shortcuts, so a ".lnk" in
    // Documents is held, while on the desktop "Tool.lnk" is not and "Tool.txt" is.
    if (InsideAny(normal, documents_)) return true;
    return InsideAny(normal, desktops_) && !IsShortcutName(normal);
}

UserDocumentFindings SplitOffUserDocuments(StringList& files, StringList& folders, StringList& shortcuts,
                                           const UserDocumentFolders& documentFolders) {
    UserDocumentFindings documents;
    MoveHeld(files, documents.Files, documentFolders);
    MoveHeld(folders, documents.Folders, documentFolders);
    MoveHeld(shortcuts, documents.Shortcuts, documentFolders);
    return documents;
}

}  // namespace quelmar
