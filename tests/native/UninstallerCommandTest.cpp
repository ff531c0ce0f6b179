// How an uninstall runs a program's own uninstaller, and the search term shown for a finding.
#include <gtest/gtest.h>

#include "engine/FindingTerm.h"
#include "engine/UninstallerCommand.h"

using namespace quelmar;

// The first usable choice wins: the entry's quiet command, then a Windows Installer command
// rewritten to run silently, then the command unchanged. The first two run hidden. The last must
// be shown, as it may ask the user something.
TEST(UninstallerCommand, QuietCommandFirstThenSilentWindowsInstallerThenShown) {
    struct Case {
        const char* quiet;
        const char* command;
        const char* line;
        bool hidden;
    };
    const char* code = "{12345678-ABCD-ef01-2345-6789ABCDEF01}";
    // A quiet command of blanks counts as none. In the rewritten lines /I becomes /X, because
    // msiexec's /I installs or configures and does not remove, and a blank before the code is
    // dropped. The program part keeps its path, quotes and letter case. /fa is a repair, so it is
    // left alone, and notmsiexec.exe shows that the whole file name must match, not just its end.
    const Case cases[] = {
        {"\"C:\\P\\uninst.exe\" /S", "\"C:\\P\\uninst.exe\"", "\"C:\\P\\uninst.exe\" /S", true},
        {"   ", "MsiExec.exe /I{12345678-ABCD-ef01-2345-6789ABCDEF01}",
         "MsiExec.exe /X{12345678-ABCD-ef01-2345-6789ABCDEF01} /qn /norestart", true},
        {"", "msiexec /x{12345678-ABCD-ef01-2345-6789ABCDEF01}",
         "msiexec /X{12345678-ABCD-ef01-2345-6789ABCDEF01} /qn /norestart", true},
        {"", "\"C:\\Windows\\System32\\MSIEXEC.EXE\" /i {12345678-ABCD-ef01-2345-6789ABCDEF01}",
         "\"C:\\Windows\\System32\\MSIEXEC.EXE\" /X{12345678-ABCD-ef01-2345-6789ABCDEF01} /qn /norestart", true},
        // Anything else after the code, or no product code: run as it stands, in a window.
        {"", "MsiExec.exe /I{12345678-ABCD-ef01-2345-6789ABCDEF01} & calc.exe",
         "MsiExec.exe /I{12345678-ABCD-ef01-2345-6789ABCDEF01} & calc.exe", false},
        {"", "MsiExec.exe /I{not-a-code}", "MsiExec.exe /I{not-a-code}", false},
        {"", "MsiExec.exe /fa{12345678-ABCD-ef01-2345-6789ABCDEF01}",
         "MsiExec.exe /fa{12345678-ABCD-ef01-2345-6789ABCDEF01}", false},
        {"", "\"C:\\Program Files\\Acme\\uninstall.exe\"", "\"C:\\Program Files\\Acme\\uninstall.exe\"", false},
        {"", "C:\\Tools\\notmsiexec.exe /X{12345678-ABCD-ef01-2345-6789ABCDEF01}",
         "C:\\Tools\\notmsiexec.exe /X{12345678-ABCD-ef01-2345-6789ABCDEF01}", false},
    };
    for (const Case& c : cases) {
        // Without quiet uninstalls asked for, the kind changes nothing.
        for (const InstallerKind kind : {InstallerKind::Other, InstallerKind::InnoSetup, InstallerKind::Nsis}) {
            // The last argument says whether quiet uninstalls were asked for.
            const UninstallerLaunch launch = ChooseUninstallerLaunch(c.quiet, c.command, kind, false);
            EXPECT_EQ(launch.CommandLine, c.line) << c.command;
            EXPECT_EQ(launch.Hidden, c.hidden) << c.command;
        }
    }
    EXPECT_TRUE(IsProductCode(code));
    // G is not a hex digit; the last check shows that the braces are required. Lower-case digits
    // are accepted, as in the code above.
    EXPECT_FALSE(IsProductCode("{12345678-ABCD-ef01-2345-6789ABCDEF0G}"));
    EXPECT_FALSE(IsProductCode("12345678-ABCD-ef01-2345-6789ABCDEF01"));
}

TEST(UninstallerCommand, QuietUninstallsUseTheSilentSwitchesOfTheSetupTechnology) {
    // Quoted because of the blanks in the path; the switches must go after the closing quote.
    const char* inno = "\"C:\\Program Files (x86)\\Acme\\unins000.exe\"";
    // A blank command stays as it is even for a known kind, since adding /S would leave a command
    // line with a switch and no program.
    const struct {
        const char* quiet;
        const char* command;
        InstallerKind kind;
        const char* line;
        bool hidden;
    } cases[] = {
        {"", inno, InstallerKind::InnoSetup,
         "\"C:\\Program Files (x86)\\Acme\\unins000.exe\" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART", true},
        {"", "C:\\P\\uninst.exe", InstallerKind::Nsis, "C:\\P\\uninst.exe /S", true},
        // The entry's own quiet command comes first.
        {"\"C:\\P\\unins000.exe\" /SILENT", inno, InstallerKind::InnoSetup, "\"C:\\P\\unins000.exe\" /SILENT", true},
        // No known switches: shown, as it stands.
        {"", "C:\\P\\remove.exe", InstallerKind::Other, "C:\\P\\remove.exe", false},
        {"", "   ", InstallerKind::Nsis, "   ", false},
        // A Windows Installer entry whose command is not MsiExec's is not guessed at.
        {"", "C:\\P\\setup.exe /remove", InstallerKind::WindowsInstaller, "C:\\P\\setup.exe /remove", false},
    };
    for (const auto& c : cases) {
        const UninstallerLaunch launch = ChooseUninstallerLaunch(c.quiet, c.command, c.kind, true);
        EXPECT_EQ(launch.CommandLine, c.line) << c.command;
        EXPECT_EQ(launch.Hidden, c.hidden) << c.command;
    }
}

TEST(FindingTerm, TheFirstTermTheScansOwnRuleTakes) {
    // The list is sorted, so "Acme Tool" is tried before "AcmeTool". The folder below does not
    // contain the spaced form, and the answer moves on to the second term.
    StringList list = StringList::SortedUnique();
    for (const char* t : {"Acme Tool", "AcmeTool", "Widget"}) list.Add(t);
    const MatchTerms terms = PrepareMatchTerms(list, {});
    EXPECT_EQ(FindingTerm(terms, FindingKind::Folder, "C:\\Program Files\\AcmeTool"), "AcmeTool");
    EXPECT_EQ(FindingTerm(terms, FindingKind::File, "C:\\Users\\Ann\\AppData\\Widget.ini"), "Widget");
    EXPECT_EQ(FindingTerm(terms, FindingKind::RegistryKey, "Software\\Acme Tool"), "Acme Tool");
    // A library found through the program's imports is named by no term.
    EXPECT_EQ(FindingTerm(terms, FindingKind::File, "C:\\Windows\\System32\\zlib1.dll"), "");
}
