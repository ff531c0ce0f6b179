// The prefix the tests run in must not reach the host: only drive C: exists and the profile
// folders are real folders inside the prefix. Every other test relies on this one.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "base/AsciiText.h"

TEST(Seal, OnlyDriveCExists) {
    EXPECT_EQ(GetLogicalDrives(), 1u << 2);
    for (char d = 'A'; d <= 'Z'; ++d) {
        if (d == 'C') continue;
        const char root[] = {d, ':', '\\', 0};
        EXPECT_EQ(GetDriveTypeA(root), UINT(DRIVE_NO_ROOT_DIR)) << root;
        EXPECT_EQ(GetFileAttributesA(root), INVALID_FILE_ATTRIBUTES) << root;
    }
}

TEST(Seal, ProfileFoldersAreRealFoldersOnDriveC) {
    const int folders[] = {CSIDL_DESKTOPDIRECTORY, CSIDL_PERSONAL, CSIDL_MYMUSIC, CSIDL_MYPICTURES,
                           CSIDL_MYVIDEO, CSIDL_TEMPLATES, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_PROFILE};
    for (int csidl : folders) {
        char path[MAX_PATH * 4] = {};
        ASSERT_EQ(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK) << csidl;
        EXPECT_TRUE(quelmar::AsciiStartsWithText(path, "C:\\users\\")) << path;
        const DWORD a = GetFileAttributesA(path);
        ASSERT_NE(a, INVALID_FILE_ATTRIBUTES) << path;
        EXPECT_TRUE(a & FILE_ATTRIBUTE_DIRECTORY) << path;
        EXPECT_FALSE(a & FILE_ATTRIBUTE_REPARSE_POINT) << path;
    }
}

TEST(Seal, ProgramRunsFromDriveC) {
    char path[MAX_PATH * 4] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    EXPECT_TRUE(quelmar::AsciiStartsWithText(path, "C:\\")) << path;
}
