// What Quelmar.exe carries: the manifest (common controls 6, UTF-8 code page, per-monitor DPI
// awareness, no elevation), its version information and its icon. Wine's task dialog works
// without the manifest, so the resource itself is read.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "system/VersionInfo.h"
#include "support/TestSupport.h"

using namespace quelmar;
using namespace quelmar::test;

TEST(Resources, ManifestVersionAndIcon) {
    const std::string exe = ProgramFolder() + "Quelmar.exe";
    HMODULE image = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    ASSERT_NE(found, nullptr);
    const char* data = static_cast<const char*>(LockResource(LoadResource(image, found)));
    const std::string manifest(data, SizeofResource(image, found));
    for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                             "<activeCodePage>UTF-8</activeCodePage>", "PerMonitorV2",
                             "level=\"asInvoker\""})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    EXPECT_NE(FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14)), nullptr) << "the program's icon";  // RT_GROUP_ICON
    FreeLibrary(image);

    VersionInfo version(exe);
    EXPECT_EQ(version.GetValue("ProductName"), "Quelmar");
    EXPECT_EQ(version.GetValue("CompanyName"), "Sorvane");
}

TEST(Resources, TestProgramsRunWithTheUtf8CodePage) {
    EXPECT_EQ(GetACP(), 65001u);
}
