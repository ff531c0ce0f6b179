/*
 * Keeps what other programs own in four lists and tests paths and registry keys against them.
 * Entries are normalised as they are added, so both queries can compare plain text without regard
 * to ASCII case.
 */
#include "system/OtherPrograms.h"

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "system/ProtectedPlaces.h"

namespace quelmar {

void OtherPrograms::AddFolder(std::string_view folder) {
    std::string normal = NormalFolderPath(folder);
    if (!normal.empty()) folders_.push_back(std::move(normal));
}

void OtherPrograms::AddFile(std::string_view file) {
    std::string normal = NormalFolderPath(file);
    if (!normal.empty()) files_.push_back(std::move(normal));
}

void OtherPrograms::AddEntry(HKEY root, std::string_view keyPath) {
    std::string path = CleanKeyPath(keyPath);
    if (!path.empty()) entries_.push_back({root, std::move(path)});
}

void OtherPrograms::AddName(std::string_view name) {
    std::string trimmed = Trim(name);
    // An empty name would equal the empty last part of a bare drive such as C:.
    if (!trimmed.empty()) names_.push_back(std::move(trimmed));
}

bool OtherPrograms::HoldsPath(std::string_view normalPath) const {
    // Tested both ways: with C:\V\App kept, C:\V\App\bin matches, and so does C:\V, whose removal
    // would take App along.
    for (const std::string& folder : folders_)
        if (IsSameOrInside(normalPath, folder) || IsSameOrInside(folder, normalPath)) return true;
    for (const std::string& file : files_)
        if (AsciiSameText(normalPath, file)) return true;
    const std::string name = ExtractFileName(normalPath);
    for (const std::string& other : names_)
        if (AsciiSameText(name, other)) return true;
    return false;
}

bool OtherPrograms::HoldsKey(HKEY root, std::string_view keyPath) const {
    const std::string path = CleanKeyPath(keyPath);
    // One way only, unlike folders: a key that merely contains an entry does not match here.
    for (const Entry& entry : entries_)
        if (entry.Root == root && IsSameOrInside(path, entry.Path)) return true;
    const std::string name = ExtractFileName(path);
    for (const std::string& other : names_)
        if (AsciiSameText(name, other)) return true;
    return false;
}

}  // namespace quelmar
