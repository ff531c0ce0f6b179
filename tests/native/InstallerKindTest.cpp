// Which setup technology installed a program, from its Uninstall entry and its uninstaller's file,
// and the program a command line starts.
#include <gtest/gtest.h>

#include <string>

#include "inventory/InstallerKind.h"

using namespace quelmar;

// The first clue that fits wins, in the order Windows Installer, Inno Setup, NSIS, Other.
// "Acme_is1" with all three flags set is therefore Windows Installer, and with just the NSIS flag
// it is Inno Setup because of its subkey.
TEST(ClassifyInstaller, ByTheEntrysCluesInOrderOfCertainty) {
    // A subkey that is a product code proves nothing by itself; the rows that use it also have the
    // WindowsInstaller value or an msiexec command.
    const char* code = "{12345678-ABCD-ef01-2345-6789ABCDEF01}";
    // The clues are the subkey's name, the uninstall command, and three flags: the
    // WindowsInstaller value, Inno values, an NSIS uninstaller. Msiexec has to be the file name of
    // the program started, in any case and with or without path or ".exe". A text search would
    // wrongly take notmsiexec.exe, or msiexec.exe given as an argument. Likewise "_is1" counts
    // just at the subkey's end.
    const struct {
        const char* name;
        InstallerClues clues;
        InstallerKind kind;
    } cases[] = {
        {"WindowsInstaller value", {code, "C:\\P\\setup.exe /remove", true, false, false}, InstallerKind::WindowsInstaller},
        {"MsiExec unquoted", {code, "MsiExec.exe /I{12345678-ABCD-ef01-2345-6789ABCDEF01}"}, InstallerKind::WindowsInstaller},
        {"msiexec without .exe", {code, "  msiexec /x{12345678-ABCD-ef01-2345-6789ABCDEF01}"}, InstallerKind::WindowsInstaller},
        {"MSIEXEC quoted with path",
         {code, "\"C:\\Windows\\System32\\MSIEXEC.EXE\" /x {12345678-ABCD-ef01-2345-6789ABCDEF01}"},
         InstallerKind::WindowsInstaller},
        {"MsiExec unquoted with path", {code, "C:\\Windows\\SysWOW64\\msiexec.exe /X{1}"}, InstallerKind::WindowsInstaller},
        {"a program merely named like it", {"Tool", "C:\\Tools\\notmsiexec.exe /X{1}"}, InstallerKind::Other},
        {"MsiExec only as an argument", {"Tool", "C:\\P\\unins.exe msiexec.exe"}, InstallerKind::Other},
        {"_is1 subkey", {"Acme Tool_is1", "\"C:\\Program Files\\Acme\\unins000.exe\""}, InstallerKind::InnoSetup},
        {"_IS1 in capitals", {"ACME_IS1", "C:\\Acme\\unins000.exe"}, InstallerKind::InnoSetup},
        {"_is1 not at the end", {"Acme_is1.old", "C:\\Acme\\unins000.exe"}, InstallerKind::Other},
        {"Inno values", {"Acme", "C:\\Acme\\unins000.exe", false, true, false}, InstallerKind::InnoSetup},
        {"NSIS uninstaller", {"Acme", "\"C:\\Acme\\uninst.exe\"", false, false, true}, InstallerKind::Nsis},
        // The entry's own word outranks what the uninstaller's file looks like.
        {"MSI value over Inno and NSIS", {"Acme_is1", "C:\\Acme\\uninst.exe", true, true, true}, InstallerKind::WindowsInstaller},
        {"MsiExec over _is1", {"Acme_is1", "MsiExec.exe /X{1}"}, InstallerKind::WindowsInstaller},
        {"Inno over NSIS", {"Acme_is1", "C:\\Acme\\uninst.exe", false, false, true}, InstallerKind::InnoSetup},
        {"other", {"Acme", "\"C:\\Program Files\\Acme\\remove.exe\" /quiet"}, InstallerKind::Other},
        {"no command at all", {"Acme", ""}, InstallerKind::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyInstaller(c.clues), c.kind) << c.name;
}

TEST(CommandProgram, TheProgramAsWritten) {
    // A quoted program ends at the closing quote, or at the end of the text if there is none. An
    // unquoted one may contain blanks, so it ends after the first ".exe" that a blank, a tab or
    // the end of the text follows; without such an ".exe" it ends at the first blank. In
    // "my.exes\run.exe /S" the first ".exe" is followed by 's', so the search goes on to run.exe.
    // "tool.exe.bak" has no such end and is cut at the blank.
    const struct { const char* command; const char* program; } cases[] = {
        {"\"C:\\Program Files\\Acme\\uninst.exe\" /S", "C:\\Program Files\\Acme\\uninst.exe"},
        {"  \"C:\\P\\u.exe\"", "C:\\P\\u.exe"},
        {"\"C:\\Program Files\\Acme\\uninst.exe", "C:\\Program Files\\Acme\\uninst.exe"},   // never closed
        {"C:\\Program Files\\Acme\\uninst.exe /S", "C:\\Program Files\\Acme\\uninst.exe"},
        {"C:\\Program Files\\Acme Tool\\Un Install.EXE\t/quiet /log x.exe", "C:\\Program Files\\Acme Tool\\Un Install.EXE"},
        {"C:\\Program Files\\Acme\\uninst.exe", "C:\\Program Files\\Acme\\uninst.exe"},
        // ".exe" inside a word is not the program's end.
        {"C:\\Program Files\\my.exes\\run.exe /S", "C:\\Program Files\\my.exes\\run.exe"},
        {"C:\\Acme\\tool.exe.bak /S", "C:\\Acme\\tool.exe.bak"},
        {"MsiExec.exe /X{1}", "MsiExec.exe"},
        {"msiexec /x{1}", "msiexec"},
        {"rundll32 C:\\Acme\\setup.dll,Uninstall", "rundll32"},
        {"", ""},
        {" \t ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandProgram(c.command), c.program) << c.command;
}

TEST(HasNsisSignature, TheFirstHeaderAnywhereInTheFile) {
    // The marker is 16 bytes: the number 0xDEADBEEF with its lowest byte first, then twelve
    // letters.
    const std::string signature("\xEF\xBE\xAD\xDE" "NullsoftInst", 16);
    // The length is given because the literal contains a zero byte, at which the string would
    // otherwise end.
    const std::string image = std::string("MZ\x90\0", 4) + std::string(600, '\0');
    // The marker starts at 4 + 600 + 4 = 608, which is not a multiple of 512, so a search in steps
    // of 512 bytes would miss it.
    EXPECT_TRUE(HasNsisSignature(image + std::string("\0\0\0\0", 4) + signature + "rest"));
    EXPECT_TRUE(HasNsisSignature(signature));
    EXPECT_FALSE(HasNsisSignature(image));
    EXPECT_FALSE(HasNsisSignature(image + "NullsoftInst"));                              // the text without its magic
    EXPECT_FALSE(HasNsisSignature(image + std::string("\xDE\xAD\xBE\xEF", 4) + "NullsoftInst"));   // big-endian magic
    // One byte short must not match, and the comparison must not run past the end of the data.
    EXPECT_FALSE(HasNsisSignature(image + signature.substr(0, 15)));                     // cut at the file's end
    EXPECT_FALSE(HasNsisSignature(""));
}

TEST(InstallerKindFromText, TheTextTheUserReadsBackToItsKind) {
    // The two functions have to stay inverse to each other, so a new kind needs a text in both
    // directions and a place in this list.
    for (InstallerKind kind : {InstallerKind::WindowsInstaller, InstallerKind::InnoSetup, InstallerKind::Nsis,
                               InstallerKind::Other}) {
        EXPECT_EQ(InstallerKindFromText(InstallerKindText(kind)), kind) << InstallerKindText(kind);
    }
    EXPECT_EQ(InstallerKindFromText("windows INSTALLER"), InstallerKind::WindowsInstaller);
    // Case is ignored, but blanks are not trimmed. Unknown or empty text gives no kind at all,
    // which differs from InstallerKind::Other.
    for (const char* text : {"", "msi", "Windows Installer ", "Wise"}) EXPECT_FALSE(InstallerKindFromText(text)) << text;
}
