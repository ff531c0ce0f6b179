// The Review page driven from the keyboard, as a user who does not reach for the mouse: Space
// checks and unchecks the focused row, Tab goes on to the buttons, Enter does nothing, Esc cancels.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <thread>

#include "app/ReviewPage.h"
#include "support/TestSupport.h"
#include "win/Controls.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// One finding of each kind the test needs. The file must exist in `folder`, since its size is
// shown in the list; the registry key is only named and not created. Checked is left at its
// default, which the test relies on being true.
ReviewList TwoFindings(const std::string& folder) {
    ReviewList findings;
    ReviewItem file;
    file.Kind = FindingKind::File;
    file.Text = folder + "\\tool.exe";
    file.Term = "Tool";
    ReviewItem key;
    key.Kind = FindingKind::RegistryKey;
    key.Text = "HKEY_CURRENT_USER\\Software\\QmReview";
    findings.Items = {file, key};
    return findings;
}

// The window with the keyboard focus in the thread that runs the page.
HWND FocusOf(DWORD thread) {
    // cbSize must be set or the call fails. GetFocus would not do here, as it answers only for the
    // calling thread, and the question comes from another one.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// The messages are posted, not sent, so they pass through the page's own message loop, where keys
// such as Tab are handled. The key-up flags are those of a real release: the key was down and is
// now going up.
void Press(HWND to, UINT key) {
    PostMessageA(to, WM_KEYDOWN, key, 0);
    PostMessageA(to, WM_KEYUP, key, 0xC0000000);
}

}  // namespace

TEST(ReviewPage, KeyboardChecksMovesAndCancels) {
    TempFolder dir("review");
    ASSERT_TRUE(WriteFileText(dir / "tool.exe", std::string(2048, 'x')));
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr, nullptr, nullptr);
    ReviewPage page;
    ASSERT_NE(page.Create(owner, 0, 0, 700, 500, 96), nullptr);
    ReviewList findings = TwoFindings(dir.Path());
    // Taken outside the lambda, where it is the thread that runs the page; inside, it would be the
    // helper's own id.
    const DWORD uiThread = GetCurrentThreadId();

    bool firstUnchecked = false, focusOnSelectAll = false, stillWaitingAfterEnter = false;
    std::string sizeShown;
    // Run does not return until the user decides, so the keys come from this thread. It only
    // records what it sees, and the checks follow after the join.
    std::thread user([&] {
        // Keys sent before the page waits with both rows listed could be lost, so the script
        // starts only then, or after about five seconds.
        for (int i = 0; i < 200 && !(page.Waiting() && ListView_GetItemCount(page.List()) == 2); ++i) Sleep(25);
        char size[64] = {};
        ListView_GetItemText(page.List(), 0, 2, size, sizeof size);
        sizeShown = size;
        Press(page.List(), VK_SPACE);
        for (int i = 0; i < 100 && ListView_GetCheckState(page.List(), 0); ++i) Sleep(25);
        firstUnchecked = !ListView_GetCheckState(page.List(), 0);
        Press(page.List(), VK_TAB);
        for (int i = 0; i < 100 && FocusOf(uiThread) == page.List(); ++i) Sleep(25);
        const HWND focus = FocusOf(uiThread);
        focusOnSelectAll = GetWindowTextString(focus) == "Select all";
        Press(focus, VK_RETURN);
        // That nothing happens cannot be polled for, so Enter gets a fixed time to take effect
        // before the page is asked whether it still waits.
        Sleep(300);
        stillWaitingAfterEnter = page.Waiting();
        Press(focus, VK_ESCAPE);
    });
    const bool remove = page.Run(findings);
    user.join();
    EXPECT_FALSE(remove) << "Esc is Cancel";
    EXPECT_EQ(sizeShown, "2 KB");
    EXPECT_TRUE(firstUnchecked) << "Space toggles the focused row";
    // The cleared check is in the caller's list although the page was cancelled, so a caller has
    // to go by Run's result and not by the checks alone.
    EXPECT_FALSE(findings.Items[0].Checked);
    EXPECT_TRUE(findings.Items[1].Checked);
    EXPECT_TRUE(focusOnSelectAll) << "Tab goes from the list to the first button";
    EXPECT_TRUE(stillWaitingAfterEnter) << "Enter decides nothing";
    DestroyWindow(owner);
}
