// Answers a modal dialog of the calling thread from a helper thread, the way a user would: it
// waits for the dialog to appear, records what it shows and then presses a button or a key. If
// the dialog does not close, it is closed by force, so a failing test never hangs the run.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace quelmar::test {

struct SeenControl {
    std::string className;
    int id = 0;
    std::string text;        // UTF-8
    size_t textUnits = 0;    // length in UTF-16 units
    bool showsIcon = false;  // a static control showing an icon
};

struct SeenDialog {
    bool appeared = false;
    bool answered = false;  // closed by the answer, not by force
    std::string caption;
    std::vector<SeenControl> controls;

    std::vector<int> ButtonIds() const;
    bool HasText(const std::string& text) const;
    bool ShowsIcon() const;
    const SeenControl* WithText(const std::string& text) const;
};

class DialogDriver {
public:
    using Answer = std::function<void(HWND dialog)>;
    // Whose dialogs are answered: the calling thread's, or those of any thread of this process
    // (a box that a worker thread shows).
    enum class Watch { CallingThread, WholeProcess };
    // Starts watching the calling thread's windows for a dialog; after the answer it waits
    // `closeTimeoutMs` for the dialog to close before closing it by force.
    explicit DialogDriver(Answer answer, DWORD closeTimeoutMs = 10000, Watch watch = Watch::CallingThread);
    // Answers several dialogs, one after the other, in this order (a question, then the notice
    // that follows it).
    explicit DialogDriver(std::vector<Answer> answers, DWORD closeTimeoutMs = 10000,
                          Watch watch = Watch::CallingThread);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Waits for the helper thread; call after the modal call returned.
    const SeenDialog& Finish();
    // The same for several dialogs: what each showed (not appeared: it never came).
    const std::vector<SeenDialog>& FinishAll();

private:
    void Run(DWORD threadId);   // 0: any thread of this process
    void AnswerOne(DWORD threadId, const Answer& answer, SeenDialog& seen);

    std::vector<Answer> answers_;
    DWORD closeTimeoutMs_;
    std::vector<SeenDialog> seen_;
    std::thread thread_;
};

// The pieces the driver is made of, for watchers of their own: the first visible dialog of a
// thread (0: of any thread of this process), what it shows, waiting for it to close, and closing
// it by force with whatever identifier it accepts.
HWND FindVisibleDialog(DWORD threadId);
SeenDialog ReadDialog(HWND dialog);
bool WaitDialogClosed(HWND dialog, DWORD timeoutMs);
void ForceCloseDialog(HWND dialog);

// Answers: a click on the button with that identifier; a key pressed on the focused control
// (VK_RETURN, VK_ESCAPE); a character typed there (a button's mnemonic).
DialogDriver::Answer ClickButton(int id);
DialogDriver::Answer PressKey(UINT virtualKey);
DialogDriver::Answer TypeChar(char c);
// Types a path into the file name box of an open-file dialog and presses Open.
DialogDriver::Answer ChooseFile(const std::string& path);

}  // namespace quelmar::test
