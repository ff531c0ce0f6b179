/*
 * Loads a file's version resource into memory and answers string lookups from that copy.
 * SetFileName clears the old state and calls Load, which fills the block and the translation table
 * and picks the first translation. GetString goes through GetValue, which looks the name up under
 * the current translation.
 */
#include "system/VersionInfo.h"

#include <windows.h>

#include <iterator>

#include "win/ModulePath.h"
#include "system/VersionResource.h"

namespace quelmar {

void VersionInfo::SetFileName(const std::string& name) {
    fileName_ = name.empty() ? ExecutablePath() : name;
    Clear();
    Load();
}

void VersionInfo::Load() {
    loaded_ = false;
    translations_.clear();
    translationIndex_ = -1;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(fileName_.c_str(), &handle);
    if (size == 0) return;
    block_.assign(size, 0);
    // block_ already holds zeroed bytes if this fails; loaded_ stays false, so GetValue returns
    // before reading them.
    if (!GetFileVersionInfoA(fileName_.c_str(), 0, size, block_.data())) return;
    loaded_ = true;
    translations_ = VersionTranslations(block_);
    // With an empty table, index 0 is out of range and the choice stays -1.
    SetTranslationIndex(0);
}

void VersionInfo::SetTranslationIndex(int index) {
    translationIndex_ = (index >= 0 && size_t(index) < translations_.size()) ? index : -1;
}

std::string VersionInfo::TranslationText() const {
    const int index = TranslationIndex();
    return index < 0 ? std::string() : quelmar::TranslationText(translations_[size_t(index)]);
}

std::string VersionInfo::GetValue(const std::string& name) const {
    if (!loaded_) return {};
    // Without a translation the text is empty; the lookup skips that path component and seeks the
    // name directly under StringFileInfo.
    return VersionString(block_, TranslationText(), name);
}

std::string VersionInfo::GetString(int index) const {
    if (index < 0 || index >= int(std::size(kVersionStringNames))) return {};
    return GetValue(kVersionStringNames[index]);
}

bool IsMicrosoftFile(const std::string& path) {
    try {
        const VersionInfo info(path);
        // CompanyName, LegalCopyright, LegalTrademarks, FileDescription.
        for (int index : {1, 5, 6, 2})
            if (NamesMicrosoft(info.GetString(index))) return true;
        return false;
    } catch (...) {
        // Whatever goes wrong, the file is not known to be the system's own.
        return false;
    }
}

}  // namespace quelmar
