// ShellFolders.h — where the system keeps its standard folders: Windows and system folders, the
// Program Files folder and the shell's special folders. Every function returns an empty text when
// the system has no such folder.
#pragma once
#include <string>

namespace quelmar {

std::string WindowsFolder();        // GetWindowsDirectory
std::string SystemFolder();         // GetSystemDirectory
// Where 32-bit programs find the system's libraries: SysWOW64 on 64-bit Windows, else SystemFolder.
std::string SystemFolder32();
// The value ProgramFilesDir of HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion.
std::string ProgramFilesFolder();
// The file-system path of a special folder (CSIDL_STARTUP, CSIDL_PROFILE, ...), as it is now;
// the folder is never created.
std::string SpecialFolderPath(int csidl);
// The user's and all users' Downloads folders, which have no CSIDL.
std::string DownloadsFolder();
std::string PublicDownloadsFolder();
std::string SavedGamesFolder();     // the user's game saves (FOLDERID_SavedGames)
// The file-system path of a shell item list (as a folder browser returns it).
std::string PathFromItemList(const void* itemList);

}  // namespace quelmar
