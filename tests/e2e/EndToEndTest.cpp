// The real Quelmar.exe, started as a user starts it, with seeded Uninstall entries: its list read
// back through window messages, a screenshot saved, and its settings kept across a restart.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramColumns.h"
#include "inventory/ProgramEntries.h"
#include "support/TestSupport.h"
#include "win/Controls.h"
#include "win/Handle.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// One running Quelmar.exe and its main window.
class RunningQuelmar {
public:
    // A constructor cannot use the ASSERT macros, so a failed start just leaves the window null
    // and each test checks Window() first. After the idle wait of up to 20 seconds, the window is
    // looked for up to 300 times, 100 ms apart, which adds about 30 seconds.
    RunningQuelmar() {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string line = "\"" + ProgramFolder() + "Quelmar.exe\"";
        PROCESS_INFORMATION pi{};
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
        process_.Reset(pi.hProcess);
        CloseHandle(pi.hThread);
        // Needed before the loop below, because FindMainWindow tells this process's window from
        // others by the id.
        pid_ = pi.dwProcessId;
        WaitForInputIdle(process_.Get(), 20000);
        for (int i = 0; i < 300 && !window_; ++i) {
            window_ = FindMainWindow();
            if (!window_) Sleep(100);
        }
    }
    // After Close the window is null and the process has normally ended, so nothing is posted and
    // the wait returns at once. A process that hangs for 15 seconds is killed, so that it cannot
    // disturb later tests.
    ~RunningQuelmar() {
        if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
        if (process_ && WaitForSingleObject(process_.Get(), 15000) != WAIT_OBJECT_0) TerminateProcess(process_.Get(), 1);
    }
    HWND Window() const { return window_; }
    HANDLE Process() const { return process_.Get(); }

    // Closes the window as the user does and waits for the process to end.
    bool Close() {
        // Needs a window that was found: a message posted to a null window would go to the test's
        // own thread.
        PostMessageA(window_, WM_CLOSE, 0, 0);
        // Keeps the destructor from posting a second close.
        window_ = nullptr;
        return WaitForSingleObject(process_.Get(), 15000) == WAIT_OBJECT_0;
    }

    // Returns the match that follows skip earlier ones, or null. The count drops only on a class
    // match: with skip 1 the first match lowers it to 0 and the second is returned. The callback
    // cannot capture, so its state travels through the LPARAM.
    HWND Descendant(const char* className, int skip = 0) const {
        struct Find { const char* cls; int skip; HWND found; } f{className, skip, nullptr};
        EnumChildWindows(window_, [](HWND w, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<Find*>(p);
            char cls[64] = {};
            GetClassNameA(w, cls, sizeof cls);
            if (lstrcmpiA(cls, f->cls) == 0 && f->skip-- == 0) { f->found = w; return FALSE; }
            return TRUE;
        }, reinterpret_cast<LPARAM>(&f));
        return f.found;
    }

    // The whole text must be equal, including trailing dots; the first match wins and null means
    // none.
    HWND ChildWithText(const std::string& text) const {
        struct Find { const std::string* text; HWND found; } f{&text, nullptr};
        EnumChildWindows(window_, [](HWND w, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<Find*>(p);
            if (GetWindowTextString(w) == *f->text) { f->found = w; return FALSE; }
            return TRUE;
        }, reinterpret_cast<LPARAM>(&f));
        return f.found;
    }

    // Text of a list cell, read through memory in Quelmar's own process.
    std::string ItemText(HWND list, int row, int column) const {
        // One block holds the item structure followed by 1024 bytes for the text. List view
        // messages carry plain pointers that Windows does not translate between processes, so both
        // parts must lie in Quelmar's memory.
        const SIZE_T size = sizeof(LVITEMA) + 1024;
        void* remote = VirtualAllocEx(process_.Get(), nullptr, size, MEM_COMMIT, PAGE_READWRITE);
        if (!remote) return "<no memory>";
        LVITEMA item{};
        item.iSubItem = column;
        // An address in the other process, valid there only; here it is just computed and handed
        // to ReadProcessMemory. The structure's layout must be the same in both programs, so both
        // need the same pointer size.
        item.pszText = static_cast<char*>(remote) + sizeof(LVITEMA);
        item.cchTextMax = 1024;
        WriteProcessMemory(process_.Get(), remote, &item, sizeof item, nullptr);
        // SendMessage returns only after the list has handled the request, so the text can be read
        // right after it.
        SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(remote));
        char text[1024] = {};
        // Reads at most 1023 bytes, so the last zero of the buffer always ends the string.
        ReadProcessMemory(process_.Get(), item.pszText, text, sizeof text - 1, nullptr);
        VirtualFreeEx(process_.Get(), remote, 0, MEM_RELEASE);
        return text;
    }

    RECT ItemRect(HWND list, int row) const {
        void* remote = VirtualAllocEx(process_.Get(), nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
        // The message takes the wanted part of the row from the left member and overwrites the
        // structure with the answer, so it is written over first and read back afterwards. The
        // result is in the list's client coordinates.
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        WriteProcessMemory(process_.Get(), remote, &r, sizeof r, nullptr);
        SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote));
        ReadProcessMemory(process_.Get(), remote, &r, sizeof r, nullptr);
        VirtualFreeEx(process_.Get(), remote, 0, MEM_RELEASE);
        return r;
    }

private:
    HWND FindMainWindow() const {
        struct Find { DWORD pid; HWND found; } f{pid_, nullptr};
        EnumWindows([](HWND w, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<Find*>(p);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            char cls[64] = {};
            GetClassNameA(w, cls, sizeof cls);
            // The process id rules out another running copy, and the visibility test makes the
            // constructor wait until the window is really shown.
            if (pid == f->pid && lstrcmpA(cls, "QuelmarMainWindow") == 0 && IsWindowVisible(w)) {
                f->found = w;
                return FALSE;
            }
            return TRUE;
        }, reinterpret_cast<LPARAM>(&f));
        return f.found;
    }

    UniqueHandle process_;
    DWORD pid_ = 0;
    HWND window_ = nullptr;
};

// The window's picture as 32-bit pixels, saved as a BMP file as well.
std::vector<uint32_t> CaptureWindow(HWND window, const std::string& bmpPath, int& width, int& height) {
    // The pixels are copied from the screen, so anything lying over the window would be in the
    // picture too.
    RECT r;
    GetWindowRect(window, &r);
    width = r.right - r.left;
    height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height stores the top row first, so the pixel at x, y is at index y * width + x.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    // Copied now because the bits belong to the bitmap and go with it.
    std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + size_t(width) * height);
    // A bitmap must not be deleted while it is selected into a device context.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);

    std::vector<uint32_t> opaque = pixels;  // viewers read the fourth byte as transparency
    for (uint32_t& p : opaque) p |= 0xFF000000u;
    BITMAPFILEHEADER fh{};
    // The letters BM that open a bitmap file, low byte first.
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    // The headers take 14 + 40 = 54 bytes, so a window of 800 by 600 gives 54 + 1,920,000 bytes.
    fh.bfSize = fh.bfOffBits + DWORD(pixels.size() * 4);
    std::string file(reinterpret_cast<const char*>(&fh), sizeof fh);
    file.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
    file.append(reinterpret_cast<const char*>(opaque.data()), opaque.size() * 4);
    WriteFileText(bmpPath, file);
    // The fourth byte is left as it was captured, so callers mask it off before comparing colours.
    return pixels;
}

}  // namespace

// The entries are made before the program starts, as the test never asks it to reload. Destruction
// runs in reverse, so the program is closed before the entries and the folder go.
TEST(EndToEnd, ListsSeededProgramsAndMarksBrokenOnes) {
    TempFolder dir("e2e");
    ASSERT_TRUE(WriteFileText(dir / "App\\uninstall.exe", "MZ"));
    SeededUninstallEntry good(UniqueName("QmE2eGood"), {{"DisplayName", "QmE2e Good Program"},
                                                        {"UninstallString", "\"" + dir / "App\\uninstall.exe\" /S"},
                                                        {"InstallDate", "20240229"}});
    // gone.exe is never written, which makes this entry broken, and without an InstallDate its
    // Installed cell is expected to be empty.
    SeededUninstallEntry broken(UniqueName("QmE2eBroken"), {{"DisplayName", "QmE2e Broken Program"},
                                                            {"UninstallString", dir / "App\\gone.exe"}});
    RunningQuelmar app;
    ASSERT_NE(app.Window(), nullptr) << "the main window did not appear";
    HWND list = app.Descendant("SysListView32");
    ASSERT_NE(list, nullptr);

    // Other installed programs may be in the list too, so the rows are looked up by name; -1 means
    // not found.
    int goodRow = -1, brokenRow = -1;
    const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < rows; ++i) {
        const std::string name = app.ItemText(list, i, 0);
        if (name == "QmE2e Good Program") goodRow = i;
        if (name == "QmE2e Broken Program") brokenRow = i;
    }
    ASSERT_GE(goodRow, 0);
    ASSERT_GE(brokenRow, 0);
    EXPECT_EQ(app.ItemText(list, goodRow, kInstalledColumn), InstallDateText("20240229")) << "the user's short date";
    EXPECT_EQ(app.ItemText(list, brokenRow, kInstalledColumn), "");
    EXPECT_EQ(app.ItemText(list, goodRow, kStatusColumn), "");
    EXPECT_EQ(app.ItemText(list, brokenRow, kStatusColumn), "Uninstaller missing");

    // The broken row is painted light red, the good one white.
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    // Gives the repainted list time to reach the screen, from which the picture is taken.
    Sleep(500);
    int width = 0, height = 0;
    CreateDirectoryA("C:\\quelmar", nullptr);
    CreateDirectoryA("C:\\quelmar\\screenshots", nullptr);
    const auto pixels = CaptureWindow(app.Window(), "C:\\quelmar\\screenshots\\main-window.bmp", width, height);
    // Turns a row's rectangle into a pixel colour: list coordinates become screen coordinates,
    // then the window's corner is subtracted. A point outside the picture gives 0, black, which
    // matches neither expected colour.
    const auto pixelAt = [&](const RECT& row) {
        POINT p{row.left + 300, (row.top + row.bottom) / 2};   // in the Version column, which these rows leave empty
        MapWindowPoints(list, nullptr, &p, 1);
        RECT w;
        GetWindowRect(app.Window(), &w);
        const int x = p.x - w.left, y = p.y - w.top;
        return (x >= 0 && y >= 0 && x < width && y < height) ? pixels[size_t(y) * width + x] & 0xFFFFFF : 0u;
    };
    EXPECT_EQ(pixelAt(app.ItemRect(list, brokenRow)), 0xFFD9D9u) << "light red background (255, 217, 217)";
    EXPECT_EQ(pixelAt(app.ItemRect(list, goodRow)), 0xFFFFFFu);
}

TEST(EndToEnd, SettingsSurviveARestart) {
    std::string keptDir;
    {
        RunningQuelmar app;
        ASSERT_NE(app.Window(), nullptr);
        HWND thorough = app.ChildWithText("Thorough Uninstall (slow)");
        HWND registryBackup = app.ChildWithText("Create registry backup in folder below...");
        ASSERT_NE(thorough, nullptr);
        ASSERT_NE(registryBackup, nullptr);
        // The earlier state depends on the settings already stored, so the test flips the box and
        // expects the opposite rather than a fixed state.
        const bool backupWasChecked = SendMessageA(registryBackup, BM_GETCHECK, 0, 0) == BST_CHECKED;
        SendMessageA(thorough, BM_CLICK, 0, 0);
        SendMessageA(registryBackup, BM_CLICK, 0, 0);
        EXPECT_NE(SendMessageA(registryBackup, BM_GETCHECK, 0, 0) == BST_CHECKED, backupWasChecked);
        keptDir = backupWasChecked ? "off" : "on";
        // The process must have ended before the second start, so that the new one reads what this
        // one left.
        ASSERT_TRUE(app.Close());
    }
    RunningQuelmar again;
    ASSERT_NE(again.Window(), nullptr);
    EXPECT_EQ(SendMessageA(again.ChildWithText("Thorough Uninstall (slow)"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(again.ChildWithText("Complete Uninstall (fast)"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    const bool backupChecked =
        SendMessageA(again.ChildWithText("Create registry backup in folder below..."), BM_GETCHECK, 0, 0) == BST_CHECKED;
    // If the box was checked at first, the click cleared it and keptDir is "off", so an unchecked
    // box after the restart matches.
    EXPECT_EQ(backupChecked ? "on" : "off", keptDir);
    // Leave the usual mode behind for later runs.
    SendMessageA(again.ChildWithText("Complete Uninstall (fast)"), BM_CLICK, 0, 0);
}
