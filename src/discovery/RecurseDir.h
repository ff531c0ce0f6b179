// RecurseDir.h — RecurseDir walks a folder tree and reports every file and folder it meets
// through events, in the order the file system lists them, depth first. It matches nothing itself
// beyond the name pattern handed to the listing; its callers decide what a path means.
#pragma once
#include <atomic>
#include <functional>
#include <string>

namespace quelmar {

class RecurseDir;
using TDirFoundEvent = std::function<void(RecurseDir& sender, const std::string& dirName)>;
using TFileFoundEvent = std::function<void(RecurseDir& sender, const std::string& fileName)>;
using TOnEndEvent = std::function<void(RecurseDir& sender)>;

class RecurseDir {
public:
    RecurseDir() = default;
    RecurseDir(const RecurseDir&) = delete;
    RecurseDir& operator=(const RecurseDir&) = delete;

    std::string Directory;        // a full path, with or without a trailing backslash
    std::string Mask = "*.*";     // filters files and subfolders alike
    bool RecurseSubDirs = true;
    TDirFoundEvent OnDirFound;
    TFileFoundEvent OnFileFound;
    TOnEndEvent OnEnd;

    // Set from any thread (or from a handler) to unwind the running walk. Never cleared: a walker
    // once stopped stays stopped, and each later walk only raises OnEnd.
    std::atomic<bool> Stopped{false};

    // Walks Directory on the calling thread, then raises OnEnd once, whether the walk ran to its
    // end or was stopped. Errors of the handlers pass out of Walk (OnEnd is then not raised).
    //
    // Paths are the folder text, a backslash (unless the folder text ends with one) and the name
    // as listed. Each subfolder is reported twice in a row (by its own walk, then by its parent);
    // the top folder is reported once, last, in the caller's text; a folder that cannot be listed
    // is reported once and otherwise passed over. An empty Directory is not walked. Junctions and
    // symbolic links (reparse points) are reported once and never entered, and neither is a folder
    // below kMaxDepth levels.
    void Walk();

    static constexpr int kMaxDepth = 512;

private:
    void WalkFolder(const std::string& folder, int depth);
    void DirFound(const std::string& path) { if (OnDirFound) OnDirFound(*this, path); }
    void FileFound(const std::string& path) { if (OnFileFound) OnFileFound(*this, path); }
};

}  // namespace quelmar
