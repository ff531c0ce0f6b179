// Portable: no Windows headers; built natively for tests and fuzzing.
#include "discovery/LoaderSearchOrder.h"

#include "base/AsciiText.h"
#include "base/PathText.h"

namespace quelmar {

// Works on text alone and does not check that a candidate exists; LoaderSearch::Locate does that.
std::vector<std::string> LoaderCandidates(const std::string& module, const std::string& importerFolder,
                                          const LoaderFolders& folders) {
    const std::string name = Trim(module);
    if (name.empty()) return {};
    if (name.find('\\') != std::string::npos || name.find('/') != std::string::npos ||
        name.find(':') != std::string::npos)
        return {name};

    std::vector<std::string> order = {importerFolder, folders.SystemFolder};
    // Without this check an unknown Windows folder would yield a "System" path that belongs to no
    // Windows folder.
    if (!folders.WindowsFolder.empty()) {
        order.push_back(IncludeTrailingBackslash(folders.WindowsFolder) + "System");
        order.push_back(folders.WindowsFolder);
    }
    size_t start = 0;
    // With "C:\A;C:\B" (9 characters) the parts start at 0 and 5, and start then becomes 10,
    // ending the loop. An empty PATH gives one empty part, dropped below.
    while (start <= folders.Path.size()) {
        size_t end = folders.Path.find(';', start);
        if (end == std::string::npos) end = folders.Path.size();
        order.push_back(Trim(folders.Path.substr(start, end - start)));
        start = end + 1;
    }

    std::vector<std::string> candidates;
    for (std::string folder : order) {
        // PATH entries may be quoted; the quotes are no part of the folder name. An entry of two
        // quotes alone becomes empty and is skipped.
        if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') folder = folder.substr(1, folder.size() - 2);
        if (folder.empty()) continue;
        const std::string path = IncludeTrailingBackslash(folder) + name;
        bool seen = false;
        // The earliest position is the one kept, so a PATH that repeats the system folder does not
        // change the order.
        for (const std::string& c : candidates) seen = seen || AsciiSameText(c, path);
        if (!seen) candidates.push_back(path);
    }
    return candidates;
}

}  // namespace quelmar
