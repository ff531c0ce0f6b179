// FolderUninstall.h — removing whatever is installed in a folder named on the command line.
#pragma once
#include <string>

namespace quelmar {

class TQuelmarMainForm;

void UninstallFolder(TQuelmarMainForm& form, const std::string& folder);

}  // namespace quelmar
