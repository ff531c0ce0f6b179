// The main window at 100 %, 150 % and 200 % scaling. The screen's dots per inch are read by a
// program at its start, so each scaling runs this program again as a child with the prefix's
// LogPixels set; the child lays the window out and checks every page's control rectangles: each
// control inside the window and its parent, no two controls of a page on top of each other, and
// the text of single-line controls not cut off.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/WaitWindow.h"
#include "support/MainWindowProbe.h"
#include "support/TestSupport.h"
#include "support/WaitWindowChecks.h"
#include "support/WindowGeometry.h"
#include "win/Controls.h"
#include "win/ModulePath.h"
#include "win/RegKey.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

constexpr const char* kChildVariable = "QUELMAR_DPI_CHILD";
constexpr const char* kDesktopKey = "Control Panel\\Desktop";

std::string ClassOf(HWND w) {
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    return name;
}

std::string Describe(HWND w) {
    return ClassOf(w) + " \"" + GetWindowTextString(w) + "\"";
}

// Frames drawn around other controls: they hold their neighbours by design.
bool IsFrame(HWND w) {
    const LONG style = GetWindowLongA(w, GWL_STYLE);
    const std::string cls = ClassOf(w);
    if (cls == "Button" && (style & BS_TYPEMASK) == BS_GROUPBOX) return true;
    if (cls == "Static" && (style & SS_TYPEMASK) == SS_ETCHEDFRAME) return true;
    return false;
}

RECT RectIn(HWND w, HWND reference) {
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, reference, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The visible children of `parent` (not their children).
std::vector<HWND> VisibleChildren(HWND parent) {
    std::vector<HWND> children;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsWindowVisible(c)) children.push_back(c);
    return children;
}

// Checks `parent`'s visible controls and, below them, theirs.
void CheckControls(HWND parent, HWND form, UINT dpi) {
    RECT parentClient;
    GetClientRect(parent, &parentClient);
    RECT formClient;
    GetClientRect(form, &formClient);
    const std::vector<HWND> children = VisibleChildren(parent);
    for (size_t i = 0; i < children.size(); ++i) {
        HWND c = children[i];
        EXPECT_TRUE(Inside(RectIn(c, parent), parentClient)) << Describe(c) << " leaves its parent " << Describe(parent);
        EXPECT_TRUE(Inside(RectIn(c, form), formClient)) << Describe(c) << " leaves the window";
        for (size_t j = i + 1; j < children.size(); ++j) {
            if (IsFrame(c) || IsFrame(children[j])) continue;
            RECT a = RectIn(c, parent), b = RectIn(children[j], parent), both;
            EXPECT_FALSE(IntersectRect(&both, &a, &b)) << Describe(c) << " overlaps " << Describe(children[j]);
        }
        // Single-line texts must fit: check boxes, option buttons and labels without ellipsis.
        const std::string cls = ClassOf(c);
        const LONG style = GetWindowLongA(c, GWL_STYLE);
        const RECT r = RectIn(c, parent);
        const SIZE text = TextSize(c);
        const bool singleLine = text.cy > 0 && (r.bottom - r.top) < 2 * text.cy;
        if (cls == "Button" && ((style & BS_TYPEMASK) == BS_AUTOCHECKBOX || (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)) {
            const int box = MulDiv(20, int(dpi), 96);
            EXPECT_LE(text.cx + box, r.right - r.left) << Describe(c) << " is cut off";
            EXPECT_LE(text.cy, r.bottom - r.top) << Describe(c) << " is cut off";
        } else if (cls == "Static" && singleLine && (style & SS_TYPEMASK) == SS_LEFT && !(style & SS_ELLIPSISMASK)) {
            EXPECT_LE(text.cx, r.right - r.left) << Describe(c) << " is cut off";
            EXPECT_LE(text.cy, r.bottom - r.top) << Describe(c) << " is cut off";
        }
        CheckControls(c, form, dpi);
    }
}

DWORD RunChild(UINT dpi) {
    SetEnvironmentVariableA(kChildVariable, std::to_string(dpi).c_str());
    const std::string command = "\"" + ExecutablePath() + "\" --gtest_filter=DpiChild.*";
    STARTUPINFOA si{sizeof si};
    PROCESS_INFORMATION pi{};
    std::string line = command;
    DWORD code = 1;
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, "C:\\", &si, &pi)) {
        WaitForSingleObject(pi.hProcess, 120000);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    SetEnvironmentVariableA(kChildVariable, nullptr);
    return code;
}

// Sets the prefix's LogPixels for one scope and puts the old value back.
class ScopedLogPixels {
public:
    explicit ScopedLogPixels(DWORD dpi) {
        key_.Create(HKEY_CURRENT_USER, kDesktopKey);
        had_ = key_.ReadDword("LogPixels", old_);
        key_.WriteDword("LogPixels", dpi);
    }
    ~ScopedLogPixels() {
        if (had_) key_.WriteDword("LogPixels", old_);
        else key_.DeleteValue("LogPixels");
    }

private:
    RegKey key_;
    DWORD old_ = 96;
    bool had_ = false;
};

}  // namespace

// Run as a child with the prefix at the scaling under test; skipped when run on its own.
TEST(DpiChild, EveryPageLaysOut) {
    const char* expected = std::getenv(kChildVariable);
    if (!expected) GTEST_SKIP() << "run by DpiLayout";
    const UINT dpi = UINT(std::atoi(expected));
    MainWindow form;
    MainWindowProbe ui(form);
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    form.Show(SW_SHOWNOACTIVATE);
    ASSERT_EQ(form.Dpi(), dpi) << "the prefix's LogPixels reached the program";
    RECT client;
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, MulDiv(810, int(dpi), 96));
    EXPECT_EQ(client.bottom, MulDiv(553, int(dpi), 96));
    // Icons and the list's rows grow with the scaling.
    int cx = 0, cy = 0;
    ImageList_GetIconSize(ui.ProgramImages(), &cx, &cy);
    EXPECT_EQ(cx, MulDiv(16, int(dpi), 96));
    for (int page = 0; page < kPageCount; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        form.SelectPage(page);
        // Every control that a page shows at some time: the warning of the Welcome page, the
        // picture of a broken program.
        SetVisible(ui->btnFixNow, true);
        SetVisible(ui->lblWarning, true);
        SetVisible(ui->panelWarn, true);
        SetVisible(ui->shapeWarn, true);
        SetVisible(ui->imgNotOK, true);
        CheckControls(form.Handle(), form.Handle(), dpi);
    }
    // The Review page, over the pages, as an uninstall shows it.
    SCOPED_TRACE("review page");
    RECT notebook;
    GetClientRect(GetParent(ui.Review().Handle()), &notebook);
    SetWindowPos(ui.Review().Handle(), HWND_TOP, 0, 0, notebook.right, notebook.bottom, SWP_SHOWWINDOW);
    for (int page = 0; page < kPageCount; ++page) SetVisible(ui->Pages[page], false);
    CheckControls(form.Handle(), form.Handle(), dpi);
    EXPECT_TRUE(Inside(RectIn(ui.Review().Handle(), form.Handle()), RectIn(GetParent(ui.Review().Handle()), form.Handle())))
        << "inside the page area";
}

TEST(DpiChild, WaitWindowFitsItsTextAndIsCentred) {
    const char* expected = std::getenv(kChildVariable);
    if (!expected) GTEST_SKIP() << "run by DpiLayout";
    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    form.Show(SW_SHOWNOACTIVATE);
    WaitWindow wait(form.Handle());
    ASSERT_NE(wait.Handle(), nullptr);
    wait.Show();
    ExpectWaitWindowFitsAndIsCentred(wait, form.Handle());
    RECT icon{};
    GetClientRect(GetWindow(wait.Handle(), GW_CHILD), &icon);
    EXPECT_EQ(icon.right, MulDiv(32, std::atoi(expected), 96)) << "the icon grows with the scaling";
}

TEST(DpiLayout, At100And150And200Percent) {
    for (DWORD dpi : {96u, 144u, 192u}) {
        const ScopedLogPixels scaled(dpi);
        EXPECT_EQ(RunChild(dpi), 0u) << dpi << " dots per inch; the child's output above says what";
    }
}
