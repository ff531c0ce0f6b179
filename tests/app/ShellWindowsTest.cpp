// The splash, About and Wait windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "app/AboutWindow.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "app/WaitWindow.h"
#include "support/DialogDriver.h"
#include "support/WaitWindowChecks.h"
#include "support/WindowGeometry.h"
#include "win/Controls.h"
#include "win/MessagePump.h"

using namespace quelmar;
using namespace quelmar::test;

TEST(Splash, FadesInAndEndsAtAKeyPressOrAfterTwoSeconds) {
    {
        // The first splash is ended by a key, in its own block, so its window is gone before the
        // timed one is shown.
        SplashWindow splash;
        splash.ShowSplash();
        ASSERT_TRUE(splash.Shown()) << "layered windows and the picture are available";
        EXPECT_TRUE(IsWindowVisible(splash.Handle()));
        EXPECT_TRUE(GetWindowLongPtrA(splash.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
        RECT r;
        GetWindowRect(splash.Handle(), &r);
        EXPECT_EQ(r.right - r.left, 508);
        EXPECT_EQ(r.bottom - r.top, 258);
        // WM_NCHITTEST takes screen coordinates, hence the window rectangle; the point lies 3
        // pixels inside the lower left corner. Answering HTCAPTION makes Windows drag the window
        // as if by a title bar.
        EXPECT_EQ(SendMessageA(splash.Handle(), WM_NCHITTEST, 0, MAKELPARAM(r.left + 3, r.bottom - 3)), HTCAPTION)
            << "dragged by any point";
        EXPECT_FALSE(splash.SplashDone);
        // The message is sent directly, so SplashDone and the hidden window can be checked at
        // once. No messages are pumped before it, which keeps the timer from ending the splash
        // first.
        SendMessageA(splash.Handle(), WM_KEYDOWN, 'A', 0);
        EXPECT_TRUE(splash.SplashDone);
        EXPECT_FALSE(IsWindowVisible(splash.Handle()));
    }
    SplashWindow timed;
    timed.ShowSplash();
    ASSERT_TRUE(timed.Shown());
    const ULONGLONG start = GetTickCount64();
    // Never signalled: the waits only keep messages flowing, without which the splash's timer
    // could not fire. The loop gives up after 15 seconds.
    HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    while (!timed.SplashDone && GetTickCount64() - start < 15000) WaitWithMessages(never, 50);
    CloseHandle(never);
    EXPECT_TRUE(timed.SplashDone);
    // The bound is 100 ms below the two seconds, which leaves room for the coarse steps of the
    // tick count.
    EXPECT_GE(GetTickCount64() - start, 1900u) << "the timer runs two seconds";
}

TEST(About, ClosesWithItsButtonAndLeavesTheMainWindowAsItWas) {
    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    form.Show(SW_SHOWNOACTIVATE);
    form.ShowSettingsPage();
    // The About window is modal: find it from another thread and press OK.
    std::thread presser([&] {
        for (int i = 0; i < 200; ++i) {
            HWND about = FindWindowA("AboutWindow", "About");
            if (about && IsWindowVisible(about)) {
                RECT r;
                GetClientRect(about, &r);
                EXPECT_EQ(r.right, 605);
                EXPECT_EQ(r.bottom, 305);
                EXPECT_FALSE(IsWindowEnabled(form.Handle())) << "the main window waits for it";
                // Posted to the modal loop as the button's own click notice: the low word is IDOK
                // and the high word, the notification code, is 0 (BN_CLICKED).
                PostMessageA(about, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(50);
        }
        ADD_FAILURE() << "the About window did not appear";
    });
    form.ShowAbout();
    presser.join();
    EXPECT_EQ(FindWindowA("AboutWindow", "About"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
    EXPECT_EQ(form.ActivePage(), kSettingsPage);
}

TEST(About, ShowsVersionAndDescription) {
    AboutWindow about;
    ASSERT_TRUE(about.Create(nullptr));
    std::vector<std::string> texts;
    // The callback is a plain function pointer and cannot capture, so the vector travels through
    // the LPARAM. Returning TRUE continues the enumeration; the window need not be shown for its
    // children to be read.
    EnumChildWindows(about.Handle(), [](HWND w, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<std::string>*>(p)->push_back(GetWindowTextString(w));
        return TRUE;
    }, reinterpret_cast<LPARAM>(&texts));
    const auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("Version: 3.0.0"));
    EXPECT_TRUE(has("Quelmar\u2122 is a top-rated uninstall application that easily and thoroughly removes applications "
                    "you no longer want to use on your computer. It helps you save valuable disk space, promoting the "
                    "overall health, security and stability of your PC."));
    EXPECT_TRUE(has("OK"));
}

TEST(Wait, BorderlessNoticeSizedToItsTextAndCentredOnItsOwner) {
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300, 900, 600, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(owner);
    {
        // The inner block destroys the notice before its owner. Destroying an owner also destroys
        // the windows it owns, which would leave `wait` with a dead handle.
        WaitWindow wait(owner);
        ASSERT_NE(wait.Handle(), nullptr);
        wait.Show();
        EXPECT_TRUE(IsWindowVisible(wait.Handle()));
        EXPECT_EQ(GetWindow(wait.Handle(), GW_OWNER), owner);
        EXPECT_EQ(GetWindowTextString(wait.Handle()), "Quelmar");
        EXPECT_EQ(GetWindowTextString(wait.lblInfo), "Please wait, operation is in progress...");
        EXPECT_FALSE(GetWindowLongPtrA(wait.Handle(), GWL_STYLE) & WS_CAPTION);
        // An exact comparison: the class has the drop shadow and no other class style, so adding
        // one, such as a redraw flag, fails here.
        EXPECT_EQ(GetClassLongPtrA(wait.Handle(), GCL_STYLE), ULONG_PTR(CS_DROPSHADOW));
        ExpectWaitWindowFitsAndIsCentred(wait, owner);
    }
    DestroyWindow(owner);
}

TEST(Wait, WithoutOwnerCentredOnTheWorkArea) {
    // With no owner there is no rectangle to centre on, so the work area of the monitor the window
    // is on takes its place.
    WaitWindow wait(nullptr);
    ASSERT_NE(wait.Handle(), nullptr);
    EXPECT_TRUE(CentredOn(ScreenRect(wait.Handle()), WorkAreaOf(wait.Handle())));
}
