// Real dialogs, answered from a helper thread: the task dialog of the running system and the
// classic dialog reached by a system version below 6.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DialogDriver.h"
#include "support/WindowGeometry.h"
#include "app/MessageDialog.h"
#include "app/TaskMessage.h"
#include "win/SystemVersion.h"

namespace quelmar {
namespace {

using test::CentredOn;
using test::ClickButton;
using test::DialogDriver;
using test::Inside;
using test::PressKey;
using test::ScreenRect;
using test::SeenDialog;
using test::TypeChar;
using test::WorkAreaOf;

// Copies the running system's version record and replaces only the major number, so the other
// fields stay real. Passing 5 and 6 gives a version on each side of the limit that picks the
// dialog.
OSVERSIONINFOA VersionWithMajor(DWORD major) {
    OSVERSIONINFOA v = SystemVersion();
    v.dwMajorVersion = major;
    return v;
}

// Initialised by function calls rather than literals, so SystemVersion() has to work during static
// initialisation, which normally comes before main.
const OSVERSIONINFOA kClassic = VersionWithMajor(5);
const OSVERSIONINFOA kTask = VersionWithMajor(6);

// Pairs the returned answer with what the driver saw of the dialog. Both are needed: a dialog
// closed by force also returns a result, and only seen.answered tells that apart from a real
// answer.
struct Shown {
    int result;
    SeenDialog seen;
};

// Runs one ownerless dialog from start to end. The call blocks this thread until the dialog is
// gone, so the answer is handed over beforehand and the record is collected afterwards with
// Finish().
Shown Show(const OSVERSIONINFOA& version, DialogDriver::Answer answer, int buttons, int icon,
           const std::string& content = "The content text.", DWORD closeTimeoutMs = 10000, int defaultAnswer = 0) {
    // Must exist before the dialog opens: nothing placed after the blocking call could still press
    // a button.
    DialogDriver driver(std::move(answer), closeTimeoutMs);
    const int result =
        ShowTaskMessage(version, nullptr, "The Title", "The main instruction", content, buttons, icon, defaultAnswer);
    return {result, driver.Finish()};
}

// The close box of the dialog's caption.
void PressCloseBox(HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

TEST(TaskMessage, TaskDialogShowsAllThreeTextsAndMapsEachButton) {
    // Results are written as plain numbers to pin the values callers receive. Most equal the
    // Windows identifier of the button pressed, but Close does not: IDCLOSE is 8 and the result is
    // 3.
    const struct { int buttons; int click; int result; } cases[] = {
        {tmButtonsYesNo, IDYES, 6},
        {tmButtonsYesNo, IDNO, 7},
        {tmButtonOK, IDOK, 1},
        {tmButtonOK | tmButtonCancel, IDCANCEL, 2},
        {tmButtonRetry | tmButtonCancel, IDRETRY, 4},
        {tmButtonClose, IDCLOSE, 3},
    };
    for (const auto& c : cases) {
        const Shown shown = Show(kTask, ClickButton(c.click), c.buttons, tmIconQuestion);
        // Ends the whole test, not just this case, since without a dialog the record holds nothing
        // worth comparing.
        ASSERT_TRUE(shown.seen.appeared) << c.buttons;
        EXPECT_TRUE(shown.seen.answered) << c.buttons;
        EXPECT_EQ(shown.result, c.result) << c.buttons << " " << c.click;
        EXPECT_EQ(shown.seen.caption, "The Title");
        EXPECT_TRUE(shown.seen.HasText("The main instruction"));
        EXPECT_TRUE(shown.seen.HasText("The content text."));
    }
}

TEST(TaskMessage, TaskDialogAnswersEscapeTheCloseBoxAndEnter) {
    // Escape and the close box give Cancel if there is one, otherwise No, otherwise OK. The
    // default button plays no part: Yes/No with Yes as default still gives No. Enter presses the
    // default, and with 0 on Yes/No it presses Yes.
    const struct { const char* what; DialogDriver::Answer answer; int buttons; int defaultAnswer; int result; } cases[] = {
        {"Escape on Yes/No", PressKey(VK_ESCAPE), tmButtonsYesNo, 0, tmAnswerNo},
        {"Escape on Yes/No with No the default", PressKey(VK_ESCAPE), tmButtonsYesNo, tmAnswerNo, tmAnswerNo},
        {"Escape on Yes/No with Yes the default", PressKey(VK_ESCAPE), tmButtonsYesNo, tmAnswerYes, tmAnswerNo},
        {"Escape on Yes/No/Cancel", PressKey(VK_ESCAPE), tmButtonsYesNo | tmButtonCancel, tmAnswerYes, tmAnswerCancel},
        {"Escape on OK", PressKey(VK_ESCAPE), tmButtonOK, 0, tmAnswerOK},
        {"Escape on OK/Cancel", PressKey(VK_ESCAPE), tmButtonOK | tmButtonCancel, tmAnswerOK, tmAnswerCancel},
        {"Escape on Retry/Cancel", PressKey(VK_ESCAPE), tmButtonRetry | tmButtonCancel, 0, tmAnswerCancel},
        {"close box on Yes/No", PressCloseBox, tmButtonsYesNo, tmAnswerYes, tmAnswerNo},
        {"close box on Yes/No/Cancel", PressCloseBox, tmButtonsYesNo | tmButtonCancel, 0, tmAnswerCancel},
        {"close box on OK", PressCloseBox, tmButtonOK, 0, tmAnswerOK},
        {"Enter on Yes/No with No the default", PressKey(VK_RETURN), tmButtonsYesNo, tmAnswerNo, tmAnswerNo},
        {"Enter on Yes/No with Yes the default", PressKey(VK_RETURN), tmButtonsYesNo, tmAnswerYes, tmAnswerYes},
        {"Enter on Yes/No without a default", PressKey(VK_RETURN), tmButtonsYesNo, 0, tmAnswerYes},
        {"Enter on OK/Cancel with Cancel the default", PressKey(VK_RETURN), tmButtonOK | tmButtonCancel, tmAnswerCancel,
         tmAnswerCancel},
    };
    for (const auto& c : cases) {
        // Content and timeout repeat the defaults of Show only because defaultAnswer comes after
        // them.
        const Shown shown = Show(kTask, c.answer, c.buttons, tmIconQuestion, "The content text.", 10000, c.defaultAnswer);
        ASSERT_TRUE(shown.seen.appeared) << c.what;
        EXPECT_TRUE(shown.seen.answered) << c.what << ": closed by the key itself";
        EXPECT_EQ(shown.result, c.result) << c.what;
    }
}

TEST(TaskMessage, TaskDialogIgnoresEscapeWithoutAnAnswerForIt) {
    // A lone Close button has no Cancel, No or OK to stand for Escape, and no close box.
    const Shown shown = Show(kTask, PressKey(VK_ESCAPE), tmButtonClose, tmIconError, "No way back.", 1500);
    // The key closes nothing here, so the test waits out the time limit; 1500 ms instead of the
    // usual 10000 keeps that short. The result is not compared because it stems from the forced
    // close.
    ASSERT_TRUE(shown.seen.appeared);
    EXPECT_FALSE(shown.seen.answered);
}

TEST(TaskMessage, DialogsAreCentredOnTheirOwnerInsideTheWorkArea) {
    // Rectangles are left, top, right, bottom in screen coordinates. The first is 1000 by 700 with
    // its centre at (800, 550). The last two have centres at (-200, -150) and (2800, 1800), where
    // a centred dialog would leave the work area, so the work area must end before that and still
    // hold the first two owners.
    const struct { const char* what; RECT owner; bool centred; } cases[] = {
        {"owner in the middle", {300, 200, 1300, 900}, true},
        {"small owner", {700, 500, 860, 600}, true},
        {"owner past the top left corner", {-600, -500, 200, 200}, false},
        {"owner past the bottom right corner", {2300, 1300, 3300, 2300}, false},
    };
    for (const auto& c : cases) {
        HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.owner.left, c.owner.top,
                                     c.owner.right - c.owner.left, c.owner.bottom - c.owner.top, nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(owner);
        // Read back from the window instead of taken from the table, since the window manager may
        // place or size it differently from what was asked.
        const RECT ownerRect = ScreenRect(owner), work = WorkAreaOf(owner);
        // Twice the task dialog: Wine centres the first one of a process by itself.
        for (const OSVERSIONINFOA& version : {kTask, kTask, kClassic}) {
            RECT shownAt{};
            // Runs while this thread is blocked in ShowTaskMessage and writes to its locals by
            // reference, so shownAt is declared before the driver. The position is measured before
            // the click, because the click closes the dialog and its handle is then no longer
            // valid.
            DialogDriver driver([&](HWND dialog) {
                shownAt = ScreenRect(dialog);
                ClickButton(IDNO)(dialog);
            });
            EXPECT_EQ(ShowTaskMessage(version, owner, "T", "Delete this entry?", "C", tmButtonsYesNo, tmIconQuestion,
                                      tmAnswerNo),
                      tmAnswerNo);
            // Finish() comes before shownAt is read, as the callback fills it in. If no dialog
            // appeared, shownAt would still be all zeros.
            ASSERT_TRUE(driver.Finish().appeared) << c.what;
            const std::string where = std::string(c.what) + " on version " + std::to_string(version.dwMajorVersion);
            EXPECT_TRUE(Inside(shownAt, work)) << where;
            // A false flag only drops the centring check; being off centre is not itself required.
            if (!c.centred) continue;
            EXPECT_TRUE(CentredOn(shownAt, ownerRect)) << where;
        }
        DestroyWindow(owner);
    }
}

TEST(TaskMessage, DialogWithoutOwnerIsCentredOnTheWorkArea) {
    for (const OSVERSIONINFOA& version : {kTask, kTask, kClassic}) {
        RECT shownAt{}, work{};
        DialogDriver driver([&](HWND dialog) {
            shownAt = ScreenRect(dialog);
            // With no owner to go by, the work area is asked for through the dialog's own window,
            // and while it is still open.
            work = WorkAreaOf(dialog);
            ClickButton(IDOK)(dialog);
        });
        ShowTaskMessage(version, nullptr, "T", "M", "C", tmButtonOK, tmIconInformation);
        ASSERT_TRUE(driver.Finish().appeared);
        EXPECT_TRUE(CentredOn(shownAt, work)) << version.dwMajorVersion;
    }
}

TEST(TaskMessage, TaskDialogCutsTextsAt1024Characters) {
    // With 2000 characters the cut has to drop 976. The last check rules out that the full text
    // got through as well.
    const std::string longText(2000, 'x');
    const Shown shown = Show(kTask, ClickButton(IDOK), tmButtonOK, tmIconInformation, longText);
    ASSERT_TRUE(shown.seen.appeared);
    EXPECT_EQ(shown.result, 1);
    EXPECT_TRUE(shown.seen.HasText(std::string(1024, 'x')));
    EXPECT_FALSE(shown.seen.HasText(longText));
}

TEST(TaskMessage, TaskDialogKeepsTextsInTheActiveCodePage) {
    // The literals arrive as bytes in the compiler's execution character set, so that set has to
    // match the active code page. The page must also hold German, Danish and Japanese letters at
    // once, as UTF-8 does.
    DialogDriver driver(ClickButton(IDOK));
    ShowTaskMessage(kTask, nullptr, "Grüße", "Ærøskøbing", "日本語のテキスト", tmButtonOK, tmIconInformation);
    const SeenDialog& seen = driver.Finish();
    EXPECT_EQ(seen.caption, "Grüße");
    EXPECT_TRUE(seen.HasText("Ærøskøbing"));
    EXPECT_TRUE(seen.HasText("日本語のテキスト"));
}

TEST(TaskMessage, ClassicDialogShowsOnlyTheContentWithTheKindsCaptionAndIcon) {
    const Shown shown = Show(kClassic, ClickButton(IDYES), tmButtonsYesNo, tmIconQuestion);
    ASSERT_TRUE(shown.seen.appeared);
    EXPECT_EQ(shown.result, 6);
    // The caption comes from the icon code, not from the title passed in. Title and instruction
    // are both absent from this dialog, so a caller's content text has to make sense alone.
    EXPECT_EQ(shown.seen.caption, "Confirmation");
    EXPECT_TRUE(shown.seen.HasText("The content text."));
    EXPECT_FALSE(shown.seen.HasText("The Title"));
    EXPECT_FALSE(shown.seen.HasText("The main instruction"));
    EXPECT_EQ(shown.seen.ButtonIds(), (std::vector<int>{IDYES, IDNO}));
    EXPECT_TRUE(shown.seen.ShowsIcon());
}

TEST(TaskMessage, ClassicDialogCaptionAndIconFollowTheIconCode) {
    // The last two rows cover codes other than the four named icons: they still open a dialog,
    // with the caption "Quelmar" and no icon.
    const struct { int icon; const char* caption; bool hasIcon; } cases[] = {
        {tmIconWarning, "Warning", true},
        {tmIconQuestion, "Confirmation", true},
        {tmIconError, "Error", true},
        {tmIconInformation, "Information", true},
        {0, "Quelmar", false},
        {105, "Quelmar", false},
    };
    for (const auto& c : cases) {
        const Shown shown = Show(kClassic, ClickButton(IDOK), tmButtonOK, c.icon);
        ASSERT_TRUE(shown.seen.appeared) << c.icon;
        EXPECT_EQ(shown.result, 1) << c.icon;
        EXPECT_EQ(shown.seen.caption, c.caption) << c.icon;
        EXPECT_EQ(shown.seen.ShowsIcon(), c.hasIcon) << c.icon;
    }
}

TEST(TaskMessage, ClassicDialogButtonsFollowTheFlags) {
    // The expected identifiers are compared in order as well as by value. OK, Cancel and Retry
    // together, or Abort alone, are in none of MessageBox's fixed button sets. Flags of 0 give an
    // OK button, since a dialog without buttons could not be answered.
    const struct { int buttons; std::vector<int> shown; int click; int result; } cases[] = {
        {tmButtonsYesNo, {IDYES, IDNO}, IDNO, 7},
        {tmButtonClose, {IDABORT}, IDABORT, 3},  // the same number as Close on the task dialog
        {tmButtonOK | tmButtonCancel | tmButtonRetry, {IDOK, IDCANCEL, IDRETRY}, IDRETRY, 4},
        {tmButtonOK | tmButtonCancel, {IDOK, IDCANCEL}, IDCANCEL, 2},
        {0, {IDOK}, IDOK, 1},  // no flag: still answerable
    };
    for (const auto& c : cases) {
        const Shown shown = Show(kClassic, ClickButton(c.click), c.buttons, tmIconWarning);
        ASSERT_TRUE(shown.seen.appeared) << c.buttons;
        EXPECT_TRUE(shown.seen.answered) << c.buttons;
        EXPECT_EQ(shown.seen.ButtonIds(), c.shown) << c.buttons;
        EXPECT_EQ(shown.result, c.result) << c.buttons;
    }
}

TEST(TaskMessage, ClassicDialogAnswersTheKeyboard) {
    // The letters work without Alt and in lower case. Escape follows the same order as on the task
    // dialog: No for Yes/No, Cancel for OK/Cancel.
    const struct { const char* what; DialogDriver::Answer answer; int buttons; int result; } cases[] = {
        {"Enter on Yes/No", PressKey(VK_RETURN), tmButtonsYesNo, 6},
        {"N on Yes/No", TypeChar('n'), tmButtonsYesNo, 7},
        {"Escape on Yes/No", PressKey(VK_ESCAPE), tmButtonsYesNo, 7},
        {"Escape on OK/Cancel", PressKey(VK_ESCAPE), tmButtonOK | tmButtonCancel, 2},
        {"A on Abort", TypeChar('a'), tmButtonClose, 3},
    };
    for (const auto& c : cases) {
        const Shown shown = Show(kClassic, c.answer, c.buttons, tmIconQuestion);
        ASSERT_TRUE(shown.seen.appeared) << c.what;
        EXPECT_TRUE(shown.seen.answered) << c.what;
        EXPECT_EQ(shown.result, c.result) << c.what;
    }
}

TEST(TaskMessage, ClassicDialogIgnoresEscapeWithoutAnAnswerForIt) {
    // A lone Abort has no Cancel, No or OK to stand for Escape: the dialog stays until a button
    // is pressed (here the driver then closes it by force, with the first identifier it tries).
    const Shown shown = Show(kClassic, PressKey(VK_ESCAPE), tmButtonClose, tmIconError, "No way back.", 1500);
    ASSERT_TRUE(shown.seen.appeared);
    EXPECT_FALSE(shown.seen.answered);
    // The 3 is Abort's value, produced by the forced close. It would look the same had Escape
    // worked, which is why answered is checked first.
    EXPECT_EQ(shown.result, 3);
}

TEST(TaskMessage, ClassicDialogShowsTheWholeLongContent) {
    // The same length that the task dialog cuts to 1024 characters has to come through whole here.
    const std::string longText(2000, 'y');
    const Shown shown = Show(kClassic, ClickButton(IDOK), tmButtonOK, tmIconInformation, longText);
    ASSERT_TRUE(shown.seen.appeared);
    EXPECT_TRUE(shown.seen.HasText(longText));
}

TEST(TaskMessage, RunningSystemTakesTheTaskDialog) {
    // The overload without a version goes by the running system. Below 6 the classic dialog would
    // appear, with the caption "Confirmation" and no instruction, and the checks below would fail
    // for that reason.
    ASSERT_GE(SystemVersion().dwMajorVersion, 6u);
    DialogDriver driver(ClickButton(IDNO));
    EXPECT_EQ(ShowTaskMessage(nullptr, "Confirm Removal", "Remove it?", "Really.", tmButtonsYesNo, tmIconQuestion), 7);
    const SeenDialog& seen = driver.Finish();
    EXPECT_EQ(seen.caption, "Confirm Removal");
    EXPECT_TRUE(seen.HasText("Remove it?"));
}

TEST(TaskMessage, DialogIsModalToItsOwner) {
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(owner);
    for (const OSVERSIONINFOA& version : {kTask, kClassic}) {
        // Starts as false so that a dialog that never opens fails the test.
        bool ownerDisabled = false;
        DialogDriver driver([&](HWND dialog) {
            // Has to be sampled while the dialog is open, because the owner is enabled again once
            // the call returns. Both conditions count: the owner takes no input, and the dialog
            // really belongs to it.
            ownerDisabled = !IsWindowEnabled(owner) && GetWindow(dialog, GW_OWNER) == owner;
            ClickButton(IDOK)(dialog);
        });
        EXPECT_EQ(ShowTaskMessage(version, owner, "T", "M", "C", tmButtonOK, tmIconWarning), 1);
        driver.Finish();
        EXPECT_TRUE(ownerDisabled) << version.dwMajorVersion;
        // An owner left disabled would ignore mouse and keyboard after the dialog is gone.
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    DestroyWindow(owner);
}

}  // namespace
}  // namespace quelmar
