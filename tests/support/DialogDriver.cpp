/*
 * Answers modal dialogs of this process from a second thread, because the thread that shows one is
 * held in its message loop. The constructor starts the thread, which for each answer in turn waits
 * for a dialog, records its controls, runs the answer and makes sure the dialog is gone. Create
 * the driver before opening the dialog and call Finish or FinishAll only after it returns. Calling
 * them earlier on the dialog's own thread would just wait out the timeout.
 */
#include "support/DialogDriver.h"

#include <algorithm>

namespace quelmar::test {

namespace {

constexpr DWORD kAppearTimeoutMs = 20000;

std::string ToUtf8(const std::wstring& w) {
    if (w.empty()) return "";
    // The explicit length keeps a terminator out of the count: a lone "é" is one UTF-16 unit and
    // gives n = 2.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// Both messages carry a timeout, so a hung window yields an empty string instead of blocking the
// driver.
std::wstring WindowTextW(HWND w) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(w, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return L"";
    // WM_GETTEXT counts the terminator in the buffer size but not in its result: "OK" needs 3
    // units and is cut back to 2.
    std::wstring text(size_t(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(w, WM_GETTEXT, WPARAM(text.size()), LPARAM(text.data()), SMTO_ABORTIFHUNG, 5000, &copied);
    text.resize(size_t(copied));
    return text;
}

std::string ClassName(HWND w) {
    char name[128] = {};
    GetClassNameA(w, name, sizeof name);
    return name;
}

// GetFocus sees only the calling thread's windows, so the dialog's thread is asked instead.
// Without a focused control the dialog itself gets the keys.
HWND FocusedControl(HWND dialog) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) && info.hwndFocus) return info.hwndFocus;
    return dialog;
}

}  // namespace

std::vector<int> SeenDialog::ButtonIds() const {
    std::vector<int> ids;
    for (const SeenControl& c : controls)
        if (c.className == "Button") ids.push_back(c.id);
    // Sorted so that tests can compare the ids whatever order the controls were created in.
    std::sort(ids.begin(), ids.end());
    return ids;
}

const SeenControl* SeenDialog::WithText(const std::string& text) const {
    for (const SeenControl& c : controls)
        if (c.text == text) return &c;
    return nullptr;
}

bool SeenDialog::HasText(const std::string& text) const { return WithText(text) != nullptr; }

bool SeenDialog::ShowsIcon() const {
    return std::any_of(controls.begin(), controls.end(), [](const SeenControl& c) { return c.showsIcon; });
}

DialogDriver::DialogDriver(Answer answer, DWORD closeTimeoutMs, Watch watch)
    : DialogDriver(std::vector<Answer>{std::move(answer)}, closeTimeoutMs, watch) {}

DialogDriver::DialogDriver(std::vector<Answer> answers, DWORD closeTimeoutMs, Watch watch)
    : answers_(std::move(answers)), closeTimeoutMs_(closeTimeoutMs), seen_(answers_.size()) {
    // Must be read here: inside Run it would be the driver's own thread. Zero means any thread of
    // the process.
    const DWORD threadId = watch == Watch::CallingThread ? GetCurrentThreadId() : 0;
    thread_ = std::thread([this, threadId] { Run(threadId); });
}

DialogDriver::~DialogDriver() {
    if (thread_.joinable()) thread_.join();
}

// Needs at least one answer, since front() of an empty list is undefined.
const SeenDialog& DialogDriver::Finish() { return FinishAll().front(); }

// The join comes before seen_ is handed out, as the thread writes to it without a lock.
const std::vector<SeenDialog>& DialogDriver::FinishAll() {
    if (thread_.joinable()) thread_.join();
    return seen_;
}

void DialogDriver::Run(DWORD threadId) {
    for (size_t i = 0; i < answers_.size(); ++i) {
        AnswerOne(threadId, answers_[i], seen_[i]);
        // After a dialog that never came, the remaining entries keep their defaults and no further
        // timeouts are spent.
        if (!seen_[i].appeared) return;
    }
}

HWND FindVisibleDialog(DWORD threadId) {
    HWND found = nullptr;
    auto visit = [](HWND w, LPARAM lp) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        // EnumWindows also lists other processes' windows; "#32770" is the system's class for
        // dialogs.
        if (process == GetCurrentProcessId() && IsWindowVisible(w) && ClassName(w) == "#32770") {
            *reinterpret_cast<HWND*>(lp) = w;
            return FALSE;
        }
        return TRUE;
    };
    if (threadId) EnumThreadWindows(threadId, visit, reinterpret_cast<LPARAM>(&found));
    else EnumWindows(visit, reinterpret_cast<LPARAM>(&found));
    return found;
}

SeenDialog ReadDialog(HWND dialog) {
    SeenDialog seen;
    seen.appeared = true;
    Sleep(100);  // let the dialog finish its first layout and paint
    seen.caption = ToUtf8(WindowTextW(dialog));
    EnumChildWindows(
        dialog,
        [](HWND w, LPARAM lp) -> BOOL {
            SeenControl c;
            c.className = ClassName(w);
            c.id = GetDlgCtrlID(w);
            const std::wstring text = WindowTextW(w);
            c.text = ToUtf8(text);
            c.textUnits = text.size();
            // The static type is a number in the low style bits, not a flag, so it is masked and
            // compared whole.
            if (c.className == "Static" && (GetWindowLongA(w, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                c.showsIcon = SendMessageA(w, STM_GETICON, 0, 0) != 0;
            reinterpret_cast<SeenDialog*>(lp)->controls.push_back(c);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    return seen;
}

// A hidden dialog counts as closed. With a timeout of 0 the loop is skipped and the state is
// checked once.
bool WaitDialogClosed(HWND dialog, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
        if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return true;
        Sleep(20);
    }
    return !IsWindow(dialog) || !IsWindowVisible(dialog);
}

// Tries the common button ids, Cancel first, until one closes the dialog, so that a wrong answer
// does not leave the test's thread stuck in it.
void ForceCloseDialog(HWND dialog) {
    for (int id : {IDCANCEL, IDOK, IDNO, IDABORT, IDCLOSE, IDRETRY, IDYES}) {
        if (WaitDialogClosed(dialog, 0)) break;
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
        WaitDialogClosed(dialog, 1000);
    }
}

void DialogDriver::AnswerOne(DWORD threadId, const Answer& answer, SeenDialog& seen) {
    HWND dialog = nullptr;
    // Polls every 20 ms, at most 20000 / 20 = 1000 times.
    for (DWORD waited = 0; !dialog && waited < kAppearTimeoutMs; waited += 20) {
        Sleep(20);
        dialog = FindVisibleDialog(threadId);
    }
    if (!dialog) return;
    seen = ReadDialog(dialog);
    answer(dialog);
    // Taken before the forced close, so it tells whether the answer itself closed the dialog.
    seen.answered = WaitDialogClosed(dialog, closeTimeoutMs_);
    ForceCloseDialog(dialog);
}

DialogDriver::Answer ClickButton(int id) {
    return [id](HWND dialog) {
        // Posted, not sent, so the driver does not wait while the click's handler runs, perhaps
        // opening the next dialog.
        if (HWND button = GetDlgItem(dialog, id)) PostMessageA(button, BM_CLICK, 0, 0);
    };
}

DialogDriver::Answer PressKey(UINT virtualKey) {
    return [virtualKey](HWND dialog) {
        HWND target = FocusedControl(dialog);
        PostMessageA(target, WM_KEYDOWN, virtualKey, 1);
        // Repeat count 1 with bits 30 and 31 set, as for a key that was down and is now released.
        PostMessageA(target, WM_KEYUP, virtualKey, LPARAM(0xC0000001));
    };
}

DialogDriver::Answer TypeChar(char c) {
    return [c](HWND dialog) { PostMessageA(FocusedControl(dialog), WM_CHAR, WPARAM(c), 1); };
}

DialogDriver::Answer ChooseFile(const std::string& path) {
    return [path](HWND dialog) {
        constexpr int kFileNameCombo = 0x47C;   // cmb13 of the explorer-style dialog
        constexpr int kFileNameEdit = 0x480;    // edt1 of the older one
        // Length -1 includes the terminator: "a.txt" gives 6. If the conversion fails, the buffer
        // holds just a terminator.
        const int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
        std::wstring wide(size_t(n > 0 ? n : 1), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
        HWND box = GetDlgItem(dialog, kFileNameCombo);
        if (!box) box = GetDlgItem(dialog, kFileNameEdit);
        // Sent, not posted, so the name is in the box before the click is queued.
        SendMessageTimeoutW(box, WM_SETTEXT, 0, LPARAM(wide.c_str()), SMTO_ABORTIFHUNG, 5000, nullptr);
        if (HWND open = GetDlgItem(dialog, IDOK)) PostMessageA(open, BM_CLICK, 0, 0);
    };
}

}  // namespace quelmar::test
