#include "engine/ReferenceFindings.h"

#include <vector>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "inventory/InstallerKind.h"
#include "system/ProtectedPlaces.h"
#include "win/EnvironmentText.h"
#include "win/RegKey.h"

namespace quelmar {

namespace {

constexpr const char* kAppPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
// The classes of 64-bit programs, and those 32-bit setups write: their HKEY_CLASSES_ROOT is
// redirected to Classes\Wow6432Node (Software\Wow6432Node\Classes is a link to the same key).
const char* const kClassesKeys[] = {"Software\\Classes", "Software\\Classes\\Wow6432Node"};

// Keys whose values are named by the paths of the files they describe, each under the root that
// holds it: a value there naming one of the program's files is about that file and nothing else.
struct PathNamedKey {
    HKEY Root;
    const char* Path;
    const char* What;   // for the evidence: "its <What> value names heron.exe"
    bool Counted = false;   // the data is a use count: above 1, another program registered the file
};
const PathNamedKey kPathNamedKeys[] = {
    {HKEY_CURRENT_USER, "Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache", "MUICache"},
    {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache", "MUICache"},
    {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers", "compatibility mode"},
    {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Compatibility Assistant\\Store",
     "compatibility record"},
    {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers", "compatibility mode"},
    {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\Folders", "installer folder"},
    {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", "SharedDLLs", true},
    {HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", "SharedDLLs", true},
};

// Keys whose values start programs: a value whose command runs one of the program's files.
const char* const kRunKeys[] = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
    "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run",
    "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
};

std::string DefaultValue(HKEY root, const std::string& path) {
    RegKey key;
    std::string value;
    if (key.Open(root, path, KEY_QUERY_VALUE) == ERROR_SUCCESS) key.ReadString("", value);
    return value;
}

std::vector<std::string> SubKeys(HKEY root, const std::string& path) {
    RegKey key;
    std::vector<std::string> names;
    if (key.Open(root, path, KEY_ENUMERATE_SUB_KEYS) == ERROR_SUCCESS) key.SubKeyNames(names);
    return names;
}

// The file a command line or a path value names, with %VARIABLES% expanded.
std::string NamedFile(const std::string& command) { return CommandProgram(ExpandEnvironmentText(command)); }

class Collector {
public:
    Collector(const std::string& owned, const ProtectedPlaces& places, RegFindingList& keys, RegFindingList& values,
              std::map<std::string, Evidence>& evidence)
        : owned_(owned), places_(places), keys_(keys), values_(values), evidence_(evidence) {}

    void Run(HKEY root) {
        AppPaths(root);
        for (const char* classes : kClassesKeys) FileTypes(root, classes);
        PathNamedValues(root);
        RunValues(root);
    }

private:
    static bool OnlyThePrograms(HKEY root, const std::string& key, const std::vector<std::string>& progIds) {
        RegKey ext;
        if (ext.Open(root, key, KEY_READ) != ERROR_SUCCESS) return false;
        std::vector<std::string> names;
        ext.ValueNames(names);
        for (const std::string& name : names)
            if (!name.empty() && !AsciiSameText(name, "Content Type") && !AsciiSameText(name, "PerceivedType")) return false;
        for (const std::string& sub : SubKeys(root, key)) {
            if (!AsciiSameText(sub, "OpenWithProgids")) return false;
            RegKey list;
            if (list.Open(root, key + "\\" + sub, KEY_READ) != ERROR_SUCCESS) return false;
            std::vector<std::string> ids;
            list.ValueNames(ids);
            for (const std::string& id : ids) {
                bool theirs = id.empty();
                for (const std::string& p : progIds) theirs = theirs || AsciiSameText(id, p);
                if (!theirs) return false;
            }
        }
        return true;
    }

    bool Owns(const std::string& file) const { return file.size() > 2 && file[1] == ':' && PathIsInside(file, owned_); }

    void AddKey(HKEY root, const std::string& path, const std::string& why) {
        if (places_.ProtectsKey(root, path)) return;
        const RegFinding finding = RegFinding::Key(root, path);
        keys_.Add(finding);
        evidence_[finding.Text] = {Confidence::Owned, why};
    }

    void AddValue(HKEY root, const std::string& path, const std::string& name, const std::string& why) {
        if (places_.ProtectsValue(root, path, name)) return;
        const RegFinding finding = RegFinding::Value(root, path, name);
        values_.Add(finding);
        evidence_[finding.Text] = {Confidence::Owned, why};
    }

    void AppPaths(HKEY root) {
        for (const std::string& exe : SubKeys(root, kAppPaths)) {
            const std::string path = std::string(kAppPaths) + "\\" + exe;
            const std::string file = NamedFile(DefaultValue(root, path));
            if (Owns(file)) AddKey(root, path, "its App Paths entry names " + ExtractFileName(file));
        }
    }

    // MUICache, SharedDLLs and the like: values named by a path inside the owned folder. A
    // SharedDLLs count above 1 says another program registered the same file: that value stays.
    void PathNamedValues(HKEY root) {
        for (const PathNamedKey& shared : kPathNamedKeys) {
            if (shared.Root != root) continue;
            RegKey key;
            if (key.Open(root, shared.Path, KEY_QUERY_VALUE) != ERROR_SUCCESS) continue;
            std::vector<std::string> names;
            key.ValueNames(names);
            for (const std::string& name : names) {
                if (!Owns(name)) continue;
                DWORD count = 0;
                if (shared.Counted && key.ReadDword(name, count) && count > 1) continue;
                AddValue(root, shared.Path, name,
                         std::string("its ") + shared.What + " value names " + ExtractFileName(name));
            }
        }
    }

    void RunValues(HKEY root) {
        for (const char* path : kRunKeys) {
            RegKey key;
            if (key.Open(root, path, KEY_QUERY_VALUE) != ERROR_SUCCESS) continue;
            std::vector<std::string> names;
            key.ValueNames(names);
            for (const std::string& name : names) {
                std::string command;
                if (!key.ReadString(name, command)) continue;
                const std::string file = NamedFile(command);
                if (Owns(file)) AddValue(root, path, name, "starts " + ExtractFileName(file) + " at logon");
            }
        }
    }

    // The ProgIDs whose open command runs the program, then the extensions that name them and the
    // Applications key of its executables.
    void FileTypes(HKEY root, const std::string& classesKey) {
        const std::vector<std::string> classes = SubKeys(root, classesKey);
        std::vector<std::string> progIds;
        for (const std::string& name : classes) {
            if (name.empty() || name[0] == '.' || AsciiSameText(name, "CLSID") || AsciiSameText(name, "Interface") ||
                AsciiSameText(name, "TypeLib") || AsciiSameText(name, "Applications"))
                continue;
            const std::string key = classesKey + "\\" + name;
            const std::string file = NamedFile(DefaultValue(root, key + "\\shell\\open\\command"));
            if (!Owns(file)) continue;
            AddKey(root, key, "its open command runs " + ExtractFileName(file));
            progIds.push_back(name);
        }
        for (const std::string& exe : SubKeys(root, classesKey + "\\Applications")) {
            const std::string key = classesKey + "\\Applications\\" + exe;
            const std::string file = NamedFile(DefaultValue(root, key + "\\shell\\open\\command"));
            if (Owns(file)) AddKey(root, key, "its open command runs " + ExtractFileName(file));
        }
        if (progIds.empty()) return;
        for (const std::string& name : classes) {
            if (name.empty() || name[0] != '.') continue;
            const std::string key = classesKey + "\\" + name;
            const std::string progId = DefaultValue(root, key);
            bool ours = false;
            for (const std::string& id : progIds) ours = ours || AsciiSameText(progId, id);
            // The extension itself only when it is nothing but the program's: its default names the
            // program's ProgID and it holds no other handler (an extension the program took over,
            // such as .txt, keeps its key).
            if (ours && OnlyThePrograms(root, key, progIds)) {
                AddKey(root, key, "its file type " + progId + " is the program's");
                continue;
            }
            const std::string openWith = key + "\\OpenWithProgids";
            RegKey list;
            if (list.Open(root, openWith, KEY_QUERY_VALUE) != ERROR_SUCCESS) continue;
            for (const std::string& id : progIds)
                if (list.HasValue(id)) AddValue(root, openWith, id, "names the program's file type " + id);
        }
    }

    const std::string& owned_;
    const ProtectedPlaces& places_;
    RegFindingList& keys_;
    RegFindingList& values_;
    std::map<std::string, Evidence>& evidence_;
};

}  // namespace

void AddReferencingFindings(const std::string& ownedFolder, const ProtectedPlaces& places, RegFindingList& keys,
                            RegFindingList& values, std::map<std::string, Evidence>& evidence) {
    if (Trim(ownedFolder).empty()) return;
    Collector collector(ownedFolder, places, keys, values, evidence);
    collector.Run(HKEY_CURRENT_USER);
    collector.Run(HKEY_LOCAL_MACHINE);
}

}  // namespace quelmar
