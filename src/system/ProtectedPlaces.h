// ProtectedPlaces.h — the places no finding may name and no removal may touch, whatever the search
// terms or the command line say: removing any of them would take far more than one program with
// it. The scans refuse them as findings; the removal checks them again at the moment of deletion.
// The tables, each entry with its reason, are in ProtectedPlaces.cpp; the term rules in
// SearchTermRules.h, the processes in ProtectedProcesses.h, the user's documents in UserDocuments.h.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/StringList.h"
#include "system/OtherPrograms.h"

namespace quelmar {

// ---- Registry ---------------------------------------------------------------------------------
// keyPath is below root; leading, final and doubled backslashes, letter case and the 32-bit view
// (Wow6432Node) do not matter.

// Never a finding, never deleted: every root (an empty path); every key directly under
// HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_USERS, and under a user hive of HKEY_USERS; the
// shared containers wherever they stand (their own values may still be removed one by one); the
// system's subtrees and everything below them (IsSystemRegKey). Direct keys of HKEY_CLASSES_ROOT
// (extensions, ProgIDs) are a program's own unless the system's.
bool IsProtectedRegKey(HKEY root, std::string_view keyPath);

// The key lies in one of the system's subtrees: the control sets and the other machine hives,
// the logon settings, the shell's own classes, the inner keys of every COM registration, all of
// HKEY_CURRENT_CONFIG. Neither the keys nor their values are ever removed.
bool IsSystemRegKey(HKEY root, std::string_view keyPath);

// Keys whose values are named by the paths of files and folders of every program (SharedDLLs,
// MUICache, Installer\Folders, App Paths and the like): a name there says where a file lies, not
// whose it is.
bool IsSharedValueKey(HKEY root, std::string_view keyPath);

// A name that is a full path: "X:\..." or "\\server\...".
bool IsFullPathName(std::string_view name);

// Whether a value found under a term may be a finding of this uninstall: a value of a shared key
// (IsSharedValueKey), or a value named by a full path in any protected key, only when that path
// lies inside one of `foundFolders`; every other value may.
bool MayBeValueFinding(HKEY root, std::string_view keyPath, std::string_view valueName,
                       const StringList& foundFolders);

// ---- Files and folders ------------------------------------------------------------------------

class ProtectedPlaces {
public:
    // The places of this system and user, looked up now: the system's folders and their protected
    // subtrees, the Program Files and profile folders, the special folders, this program's own
    // folder and `ownFolders` (the backup store), and what `others` hold.
    static ProtectedPlaces Current(OtherPrograms others = {}, const std::vector<std::string>& ownFolders = {});

    // A file or folder that must not be a finding nor be deleted: an empty path, a drive or share
    // root, one of the places or a folder that holds one (deleting it would delete the place with
    // it), anything inside a protected subtree (the system's, this program's own, the backup
    // store), anything of another program (OtherPrograms), and under the Windows folder every
    // file and folder the system's maker wrote. Letter case, a final backslash, "." and ".." parts
    // and short (8.3) names do not matter.
    bool Protects(std::string_view path) const;
    // A key that must not be a finding nor be deleted: IsProtectedRegKey, or another program's.
    bool ProtectsKey(HKEY root, std::string_view keyPath) const;
    // A value that must not be a finding nor be deleted: one in a key of the system's subtrees or
    // of another program, or one named by the path of a protected file or folder.
    bool ProtectsValue(HKEY root, std::string_view keyPath, std::string_view valueName) const;
    // The rule that protects it, as a removal report names it; nullptr when none does.
    const char* ProtectionReason(std::string_view path) const;
    const char* KeyProtectionReason(HKEY root, std::string_view keyPath) const;
    const char* ValueProtectionReason(HKEY root, std::string_view keyPath, std::string_view valueName) const;

    // The protected folders (full paths without a final backslash, long names where they exist):
    // the term rules keep terms from matching by their names.
    std::vector<std::string> FolderPaths() const;
    const std::string& WindowsFolder() const { return windows_; }
    const OtherPrograms& Others() const { return others_; }

private:
    void AddPlace(std::string_view path);
    void AddSubtree(std::string_view path);
    bool IsPlaceOrRoot(const std::string& normal) const;
    bool IsSystemOwned(const std::string& normal) const;

    std::vector<std::string> places_;     // the place itself and what holds it
    std::vector<std::string> subtrees_;   // also everything inside
    std::string windows_;
    OtherPrograms others_;
};

// ProtectedPlaces::Current().Protects(path): the places looked up afresh.
bool IsProtectedFolder(std::string_view path);

// The form in which places are compared: full path, forward slashes turned, "." and ".." parts
// resolved, the long name of an existing path, no final backslash (a drive root is "C:").
std::string NormalFolderPath(std::string_view path);

// `path` is `folder` or lies inside it (both in the normal form; ASCII letters folded).
bool IsSameOrInside(std::string_view path, std::string_view folder);

}  // namespace quelmar
