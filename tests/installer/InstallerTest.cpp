// The installer as an administrator or a management tool runs it: silently into Program Files of
// the sealed prefix; its entry read back from the registry and through the installed
// quelmar-cli.exe; the installed Quelmar.exe started and closed; and its own uninstaller, run by
// its QuietUninstallString, taking everything away again. The installer is made and staged at
// C:\quelmar\package\Quelmar-setup.exe by the test fixture (tests/package-stage.sh).
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "app/ProductInfo.h"
#include "support/CapturedRun.h"
#include "support/TestSupport.h"
#include "win/Handle.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"
#include "win/WideText.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

const std::string kSetup = "C:\\quelmar\\package\\Quelmar-setup.exe";
const std::string kEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quelmar";

std::string InstallFolder() { return SpecialFolderPath(CSIDL_PROGRAM_FILES) + "\\Quelmar"; }
std::string Shortcut() { return SpecialFolderPath(CSIDL_COMMON_PROGRAMS) + "\\Quelmar.lnk"; }

bool EntryExists() {
    RegKey key;
    return key.Open(HKEY_LOCAL_MACHINE, kEntry, KEY_READ) == ERROR_SUCCESS;
}

std::string EntryText(const char* name) {
    RegKey key;
    std::string value;
    if (key.Open(HKEY_LOCAL_MACHINE, kEntry, KEY_READ) != ERROR_SUCCESS || !key.ReadString(name, value)) return "<absent>";
    return value;
}

// Runs a program to its end without capturing anything (an installer starts others that would
// hold a captured pipe open). Returns its exit code, or -1.
int RunAndWait(const std::string& commandLine, DWORD timeoutMs = 120000) {
    std::wstring line = ToWide(commandLine);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    UniqueHandle process(pi.hProcess);
    CloseHandle(pi.hThread);
    if (WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.Get(), 1);
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    return int(code);
}

HWND FindVisibleWindow(DWORD pid, const char* className) {
    struct Find { DWORD pid; const char* cls; HWND found; } f{pid, className, nullptr};
    EnumWindows([](HWND w, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<Find*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        char cls[64] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (owner == f->pid && lstrcmpA(cls, f->cls) == 0 && IsWindowVisible(w)) {
            f->found = w;
            return FALSE;
        }
        return TRUE;
    }, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

// Starts the installed Quelmar.exe, waits for its main window and closes it as a user does.
// Returns what failed, or "" when it started and ended.
std::string StartAndClose(const std::string& exe) {
    std::string line = "\"" + exe + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return "not started";
    UniqueHandle process(pi.hProcess);
    CloseHandle(pi.hThread);
    HWND window = nullptr;
    for (int i = 0; i < 300 && !window; ++i) {
        window = FindVisibleWindow(pi.dwProcessId, "QuelmarMainWindow");
        if (!window && WaitForSingleObject(process.Get(), 100) == WAIT_OBJECT_0) return "ended before its window showed";
    }
    if (!window) {
        TerminateProcess(process.Get(), 1);
        return "no main window within 30 s";
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.Get(), 15000) != WAIT_OBJECT_0) {
        TerminateProcess(process.Get(), 1);
        return "did not end after WM_CLOSE";
    }
    return "";
}

// Waits until `gone` holds, for a program that hands its work to another and ends at once.
template <class Condition>
bool WaitUntil(Condition gone, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 200) {
        if (gone()) return true;
        Sleep(200);
    }
    return gone();
}

// Whatever the test leaves installed is uninstalled again, so that a failing run does not fail
// the next one too.
struct UninstallAfterwards {
    ~UninstallAfterwards() {
        const std::string quiet = EntryText("QuietUninstallString");
        if (quiet == "<absent>" || RunAndWait(quiet) != 0) return;
        WaitUntil([] { return !EntryExists(); }, 60000);
    }
};

}  // namespace

TEST(Installer, InstallsSilentlyListsStartsAndUninstallsItselfCompletely) {
    ASSERT_TRUE(FileExists(kSetup)) << "the package fixture stages the installer";
    ASSERT_FALSE(EntryExists()) << "a Quelmar entry is left from an earlier run";
    const std::string folder = InstallFolder();
    ASSERT_EQ(folder, "C:\\Program Files\\Quelmar") << "the 64-bit Program Files";

    UninstallAfterwards cleanup;
    ASSERT_EQ(RunAndWait("\"" + kSetup + "\" /S"), 0);

    for (const char* file : {"Quelmar.exe", "quelmar-cli.exe", "Quelmar.chm", "uninstall.exe"})
        EXPECT_TRUE(FileExists(folder + "\\" + file)) << file;
    EXPECT_TRUE(FileExists(Shortcut()));
    EXPECT_EQ(EntryText("DisplayName"), "Quelmar");
    EXPECT_EQ(EntryText("DisplayVersion"), kVersionText);
    EXPECT_EQ(EntryText("Publisher"), "Sorvane");
    EXPECT_EQ(EntryText("DisplayIcon"), folder + "\\Quelmar.exe,0");
    EXPECT_EQ(EntryText("InstallLocation"), folder);
    EXPECT_EQ(EntryText("UninstallString"), "\"" + folder + "\\uninstall.exe\"");
    const std::string quiet = EntryText("QuietUninstallString");
    EXPECT_EQ(quiet, "\"" + folder + "\\uninstall.exe\" /S");
    EXPECT_EQ(EntryText("InstallDate").size(), 8u);
    {
        RegKey key;
        DWORD size = 0;
        ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, kEntry, KEY_READ), ERROR_SUCCESS);
        EXPECT_TRUE(key.ReadDword("EstimatedSize", size));
        EXPECT_GT(size, 100u) << "KB of the three programs' files";
    }

    // The installed console program lists its own entry as correctly installed.
    const CapturedRun list = RunCaptured(ToWide("\"" + folder + "\\quelmar-cli.exe\" list --json"));
    EXPECT_EQ(list.exitCode, 0u) << list.err;
    EXPECT_NE(list.out.find("\"name\": \"Quelmar\",\n      \"publisher\": \"Sorvane\",\n      \"version\": \"" +
                            std::string(kVersionText) + "\""),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("\"subkey\": \"Quelmar\",\n      \"uninstallCommand\": \"\\\"C:\\\\Program Files\\\\Quelmar\\\\"
                            "uninstall.exe\\\"\",\n      \"correctlyInstalled\": true"),
              std::string::npos)
        << list.out;

    EXPECT_EQ(StartAndClose(folder + "\\Quelmar.exe"), "");

    // The uninstaller copies itself away and ends at once; the copy does the work.
    ASSERT_EQ(RunAndWait(quiet), 0);
    EXPECT_TRUE(WaitUntil([&] { return !EntryExists() && !FolderExists(folder); }, 60000))
        << "entry " << EntryExists() << ", folder " << FolderExists(folder);
    EXPECT_FALSE(FileExists(Shortcut()));
}
