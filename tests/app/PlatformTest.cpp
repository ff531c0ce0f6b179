// The process entry refuses systems outside the NT family with one message box.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/Application.h"
#include "support/DialogDriver.h"

using namespace quelmar;
using namespace quelmar::test;

TEST(Platform, OnlyTheNtFamilyRuns) {
    OSVERSIONINFOA nine{};
    nine.dwOSVersionInfoSize = sizeof nine;
    nine.dwMajorVersion = 4;
    nine.dwMinorVersion = 10;
    nine.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    DialogDriver driver(ClickButton(IDOK));
    EXPECT_TRUE(RefusePlatform(nine));
    const SeenDialog& seen = driver.Finish();
    EXPECT_TRUE(seen.answered);
    EXPECT_EQ(seen.caption, "Old Operating System Detected");
    EXPECT_TRUE(seen.HasText("This program requires Windows XP or better."));
    EXPECT_TRUE(seen.ShowsIcon());

    OSVERSIONINFOA nt = nine;
    nt.dwPlatformId = VER_PLATFORM_WIN32_NT;
    nt.dwMajorVersion = 4;  // only the platform is tested, not the version
    EXPECT_FALSE(RefusePlatform(nt));
}
