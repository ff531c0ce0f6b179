// Shortcuts.h — making a shell shortcut (.lnk) to a target, as installers do.
#pragma once
#include <string>

namespace quelmar::test {

bool MakeShortcut(const std::string& link, const std::string& target);

}  // namespace quelmar::test
