#include "inventory/InstallCheck.h"

#include <windows.h>

#include "base/AsciiText.h"
#include "inventory/CommandSearch.h"
#include "inventory/UninstallKey.h"
#include "win/EnvironmentText.h"
#include "win/FileAttributes.h"
#include "win/RegKey.h"

namespace quelmar {

bool FileExistsUnquoted(const std::string& name, const FileProbe& probe) { return !ExistingFile(name, probe).empty(); }

bool FileOnDiskOrPath(const std::string& name, const FileProbe& probe) { return !FindInPath(name, probe).empty(); }

bool CommandNamesFile(std::string command, const FileProbe& probe) { return !ResolveModule(command, probe).empty(); }

bool FirstWordIsFile(const std::string& command, const FileProbe& probe) {
    const size_t space = command.find(' ');
    if (space == std::string::npos) return false;
    const std::string word = command.substr(0, space);
    return CommandNamesFile(word, probe) || CommandNamesFile(word + ".exe", probe) ||
           CommandNamesFile(word + ".com", probe);
}

std::string NormaliseUninstallCommand(const std::string& command) {
    std::string c = ExpandEnvironmentText(command);
    // A network path (\\server\share\...) keeps both of its leading backslashes; any other
    // leading backslash is dropped, as installers sometimes write one before a quoted path.
    const bool network = c.size() >= 2 && c[0] == '\\' && c[1] == '\\';
    if (!network && !c.empty() && c.front() == '\\') c.erase(0, 1);
    if (!c.empty() && c.front() == '"') {
        c.erase(0, 1);
        if (!c.empty() && c.back() == '"') c.pop_back();
    }
    c = Trim(c);
    const bool networkAfterTrim = c.size() >= 2 && c[0] == '\\' && c[1] == '\\';
    std::string out;
    for (size_t i = 0; i < c.size(); ++i) {
        out += c[i];
        if (c[i] == '\\' && i + 1 < c.size() && c[i + 1] == '\\') ++i;
    }
    // Making pairs single must not turn \\server into a path on the current drive.
    if (networkAfterTrim && !(out.size() >= 2 && out[1] == '\\')) out.insert(0, 1, '\\');
    return out;
}

bool IsCorrectlyInstalled(const ProgramRecord& record) { return IsCorrectlyInstalled(record, FileProbe()); }

bool IsCorrectlyInstalled(const ProgramRecord& record, const FileProbe& probe) {
    RegKey key;
    if (OpenProgramEntry(key, record) != ERROR_SUCCESS) return true;
    std::string command;
    // A value of another type than text counts as absent, like a missing one.
    if (!key.ReadString("UninstallString", command)) return true;
    key.Close();
    return UninstallCommandNamesFile(command, probe);
}

bool UninstallCommandNamesFile(const std::string& command, const FileProbe& probe) {
    const std::string c = NormaliseUninstallCommand(command);
    if (FirstWordIsFile(c, probe)) return true;
    if (IsBlank(c)) return false;
    return CommandNamesFile(c, probe);
}

}  // namespace quelmar
