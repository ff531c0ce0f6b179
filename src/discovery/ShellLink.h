// ShellLink.h — reading the target of a shortcut (.lnk) file through the shell's link object.
// Both readings initialise COM on the calling thread for their own duration.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

struct ShellLinkInfo {
    std::string TargetPath;        // raw path with environment references expanded
    std::string FindDataName;      // the target's file name from the link's find data
    std::string Arguments;
    std::string Description;
    std::string WorkingDirectory;
    std::string IconLocation;
    int IconIndex = 0;
    int ShowCommand = 0;
    WORD HotKey = 0;
};

// The raw reading: loads the link, resolves it without a user interface and without updating the
// link, and reads its fields. Raises on the first failing step; the fields read before it stay.
void GetShellLinkInfo(const std::string& linkFile, ShellLinkInfo& info);

// The shortcut's target path, or "" when it cannot be read. First the resolved path (no user
// interface, any match, no search; UNC form preferred); when that is blank, the raw path of
// GetShellLinkInfo with environment references expanded.
std::string GetShortcutTarget(const std::string& linkFile);

}  // namespace quelmar
