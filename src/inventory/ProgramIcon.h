// ProgramIcon.h — the small icon of a program row (16 × 16 at 100 %): from the DisplayIcon file, else from the
// uninstaller's file, else the fallback icon.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace quelmar {

// The path of an existing file named by an icon or command text, or "" (see the .cpp).
std::string IconFilePath(std::string text);

// Draws the row's icon into a new bitmap of the image list's icon size, adds it to `images` without a mask and returns
// its index (-1 when the list refused it).
int AddProgramIcon(HIMAGELIST images, const std::string& displayIcon, const std::string& uninstallString,
                   HICON fallback);

}  // namespace quelmar
