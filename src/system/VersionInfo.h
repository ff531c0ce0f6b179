// VersionInfo.h — the version resource of one file (VersionInfo) and the test that tells the operating
// system's own files from others (IsMicrosoftFile), used by the library analysis and the folder
// uninstall.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quelmar {

class VersionInfo {
public:
    // Describes the running program's own executable until FileName is set.
    VersionInfo() : VersionInfo(std::string()) {}
    // Describes the named file at once (the running program's own executable when empty).
    explicit VersionInfo(const std::string& fileName) { SetFileName(fileName); }

    const std::string& FileName() const { return fileName_; }
    // Stores the name (the running program's own path when empty), then clears and loads.
    void SetFileName(const std::string& name);

    void Clear() { loaded_ = false; }
    // Reads the version resource of FileName. A file without one, a missing file or one that
    // cannot be read leaves nothing loaded: every value is then empty.
    void Load();
    bool Loaded() const { return loaded_; }

    // The current translation: its index (-1 when there is none), set to -1 when out of range.
    int TranslationIndex() const { return loaded_ ? translationIndex_ : -1; }
    void SetTranslationIndex(int index);
    size_t TranslationCount() const { return translations_.size(); }
    // The current translation as language and code page, "040904B0"; "" when there is none.
    std::string TranslationText() const;

    // The string value of that name in the current translation, or "".
    std::string GetValue(const std::string& name) const;
    // GetValue of kVersionStringNames[index] (0 "Comments" ... 11 "SpecialBuild"); "" out of range.
    std::string GetString(int index) const;

private:
    std::string fileName_;
    bool loaded_ = false;
    std::vector<uint8_t> block_;
    std::vector<uint32_t> translations_;
    int translationIndex_ = -1;
};

// Whether the file's version strings name Microsoft: CompanyName, LegalCopyright,
// LegalTrademarks and FileDescription of the first translation, ASCII letters folded. A file
// without version strings, or any error, gives false.
bool IsMicrosoftFile(const std::string& path);

}  // namespace quelmar
