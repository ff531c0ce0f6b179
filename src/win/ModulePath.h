// ModulePath.h — where the running program's executable lies.
#pragma once
#include <string>

namespace quelmar {

// The full path of the running executable, whole however long or non-ASCII it is.
std::string ExecutablePath();
// Its folder, with a trailing backslash.
std::string ExecutableFolder();

}  // namespace quelmar
