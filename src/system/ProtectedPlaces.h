// ProtectedPlaces.h — the places no finding may name and no removal may touch, whatever the search
// terms or the command line say: removing any of them would take far more than one program with
// it. The scans refuse them as findings; the removal checks them again at the moment of deletion.
// Both tables are in ProtectedPlaces.cpp.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

// Every root (an empty path); every key directly under HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
// HKEY_USERS and HKEY_CURRENT_CONFIG; every key directly under a user hive of HKEY_USERS; and the
// shared containers of the table wherever they stand (under any root or hive, or in the 32-bit
// view below Wow6432Node). Direct keys of HKEY_CLASSES_ROOT (extensions, ProgIDs) are not
// protected by that alone. keyPath is below root; leading, final and doubled backslashes and
// letter case do not matter.
bool IsProtectedRegKey(HKEY root, std::string_view keyPath);

// The protected folders of this system and user, looked up once.
class ProtectedFolders {
public:
    static ProtectedFolders Current();

    // True for an empty path, a drive or share root, one of the folders, and any folder that holds
    // one of them (deleting it would delete the protected one with it). Letter case, a final
    // backslash, "." and ".." parts and short (8.3) names do not matter.
    bool Protects(std::string_view path) const;

    // Full paths without a final backslash, long names where the folder exists.
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    void Add(std::string_view path);
    std::vector<std::string> paths_;
};

// ProtectedFolders::Current().Protects(path): the folders looked up afresh, as the removal needs.
bool IsProtectedFolder(std::string_view path);

// The form in which folders are compared: full path, forward slashes turned, "." and ".." parts
// resolved, the long name of an existing folder, no final backslash (a drive root is "C:").
std::string NormalFolderPath(std::string_view path);

}  // namespace quelmar
