// ProgramIcon.h — the 16 × 16 icon of a program row: from the DisplayIcon file, else from the
// uninstaller's file, else the fallback icon.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace quelmar {

// The path of an existing file named by an icon or command text, or "" (see the .cpp).
std::string IconFilePath(std::string text);

// Draws the row's icon into a new 16 × 16 bitmap, adds it to `images` without a mask and returns
// its index (-1 when the list refused it).
int AddProgramIcon(HIMAGELIST images, const std::string& displayIcon, const std::string& uninstallString,
                   HICON fallback);

}  // namespace quelmar
