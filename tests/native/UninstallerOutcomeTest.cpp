// What a program's own uninstaller did, judged from its exit code and whether the program's
// Uninstall entry is still there, by the setup technology that wrote it.
#include <gtest/gtest.h>

#include "engine/UninstallerOutcome.h"

using namespace quelmar;

TEST(JudgeUninstaller, ByKindExitCodeAndEntry) {
    using K = InstallerKind;
    using V = UninstallerVerdict;
    constexpr bool kGone = false, kThere = true;
    const struct {
        K kind;
        bool started;
        uint32_t code;
        bool entryStillThere;
        V verdict;
    } cases[] = {
        // It never ran: nothing of the program was touched, whatever the entry says.
        {K::WindowsInstaller, false, 0, kThere, V::Declined},
        {K::Other, false, 0, kGone, V::Declined},
        // The entry is gone: the program is uninstalled, whatever code it ended with.
        {K::Nsis, true, 1, kGone, V::Completed},
        {K::WindowsInstaller, true, 1602, kGone, V::Completed},
        {K::Other, true, 0xC0000005u, kGone, V::Completed},
        // Success codes.
        {K::Other, true, 0, kThere, V::Completed},
        {K::InnoSetup, true, 0, kThere, V::Completed},
        {K::WindowsInstaller, true, 0, kThere, V::Completed},
        {K::WindowsInstaller, true, 3010, kThere, V::Completed},
        {K::WindowsInstaller, true, 1641, kThere, V::Completed},
        {K::WindowsInstaller, true, 1605, kThere, V::Completed},
        // Windows Installer's success codes mean nothing to the other kinds.
        {K::Other, true, 3010, kThere, V::Unclear},
        {K::Nsis, true, 1641, kThere, V::Unclear},
        {K::InnoSetup, true, 1605, kThere, V::Unclear},
        // Cancel codes, each only for its own kind.
        {K::WindowsInstaller, true, 1602, kThere, V::Declined},
        {K::Nsis, true, 1, kThere, V::Declined},
        {K::Nsis, true, 2, kThere, V::Declined},
        {K::InnoSetup, true, 1, kThere, V::Declined},
        {K::InnoSetup, true, 2, kThere, V::Declined},
        {K::WindowsInstaller, true, 1, kThere, V::Unclear},
        {K::WindowsInstaller, true, 1603, kThere, V::Unclear},
        {K::Other, true, 1, kThere, V::Unclear},
        {K::Other, true, 1602, kThere, V::Unclear},
        {K::InnoSetup, true, 3, kThere, V::Unclear},
        // A crash.
        {K::Nsis, true, 0xC0000005u, kThere, V::Unclear},
        {K::WindowsInstaller, true, 0xC0000005u, kThere, V::Unclear},
    };
    for (const auto& c : cases) {
        const UninstallerEnd end{c.started, c.code, c.entryStillThere};
        EXPECT_EQ(JudgeUninstaller(c.kind, end), c.verdict)
            << InstallerKindId(c.kind) << " started=" << c.started << " code=" << c.code
            << " entry=" << c.entryStillThere;
    }
}

TEST(ExitCodeText, DecimalButStatusCodesInHex) {
    const struct { uint32_t code; const char* text; } cases[] = {
        {0, "0"},
        {1602, "1602"},
        {3010, "3010"},
        {0xC0000005u, "0xC0000005"},
        {0x80070643u, "0x80070643"},
        {0xC000013Au, "0xC000013A"},
        {0xFFFFFFFFu, "0xFFFFFFFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExitCodeText(c.code), c.text) << c.code;
}
