// IniFile.h — one section of a profile (.ini) file through the system's profile services. A file
// name without a folder is placed by the system in the Windows folder.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace quelmar {

class IniFile {
public:
    explicit IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

    // The key names of a section in the order of the file (none for a missing section).
    std::vector<std::string> ReadKeys(const std::string& section) const;
    std::optional<std::string> ReadString(const std::string& section, const std::string& key) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
    // Integers as the program writes them; text that is no integer gives the fallback.
    int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
    // A flag stored as an integer: any value other than 0 is true.
    bool ReadFlag(const std::string& section, const std::string& key, bool fallback) const;
    // "True" / "False" (any letter case); anything else gives the fallback.
    bool ReadBoolText(const std::string& section, const std::string& key, bool fallback) const;

    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& key, int value) {
        return WriteString(section, key, std::to_string(value));
    }
    bool WriteBoolText(const std::string& section, const std::string& key, bool value) {
        return WriteString(section, key, value ? "True" : "False");
    }
    bool EraseKey(const std::string& section, const std::string& key);
    bool EraseSection(const std::string& section);

    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
};

}  // namespace quelmar
