/*
 * Runs the start-up update checks in two halves: a worker thread downloads and compares the
 * version files, and the main thread asks the questions. Start launches the worker and a polling
 * timer; each tick leads to AskWhenFree, which does nothing until the worker is done and the owner
 * window is free. It then offers the installer first and the home page second, unless the first
 * ended in a started installer. Finish stops the timer and signals the event, whether the check
 * ran through, was stopped or had no server to ask. The timer depends on the thread that called
 * Start dispatching messages.
 */
#include "app/UpdateCheck.h"

#include <shellapi.h>

#include <map>

#include "app/AppPaths.h"
#include "app/TaskMessage.h"
#include "app/UpdateWindow.h"
#include "system/Download.h"
#include "win/IniFile.h"
#include "win/TextFile.h"
#include "win/WorkerThread.h"

namespace quelmar {

namespace {

// Version files hold a line or two; anything longer is not one.
constexpr size_t kVersionFileLimit = 64 * 1024;
// How often a finished fetch looks whether the main window is free for its questions.
constexpr UINT kAskTimerMs = 200;
constexpr const char* kSection = "Update";

// A file that cannot be read becomes an empty optional, so the comparison rules can tell it from a
// file with empty text.
std::optional<std::string> ReadLocalFile(const std::string& fileName) {
    std::string text;
    if (ReadTextFile(fileName, text, kVersionFileLimit) != ERROR_SUCCESS) return std::nullopt;
    return text;
}

void ShowUpdateFailed(HWND owner, const std::string& instruction, const std::string& content) {
    ShowTaskMessage(owner, "Update Failed", instruction, content, tmButtonOK, tmIconWarning);
}

// The checks that are waiting for the main window to be free, by their timer.
std::map<UINT_PTR, UpdateCheck*>& WaitingChecks() {
    // Timer callbacks carry no user data, so the timer's id is the only way back to its object.
    // The map has no lock: it is used on the thread that owns the timers, not by the worker.
    static std::map<UINT_PTR, UpdateCheck*> checks;
    return checks;
}

}  // namespace

UpdateSettings ReadUpdateSettings(const std::string& iniFile) {
    const IniFile ini(iniFile);
    return {ini.ReadString(kSection, "UpdateServerBase", kDefaultUpdateServerBase),
            ini.ReadString(kSection, "ProductHomePage", kDefaultProductHomePage),
            ini.ReadString(kSection, "InstallerSigner", kDefaultInstallerSigner)};
}

// The two downloads are independent: a failed one leaves its finding at the default, no offer or
// no notice, and the other is still tried. Cancelling between them returns what was found so far.
UpdateFindings FindUpdates(const UpdateSettings& settings, const std::string& folder, const std::atomic<bool>* cancel) {
    UpdateFindings findings;
    if (!IsUsableUpdateServer(settings.UpdateServerBase)) return findings;
    if (auto text = DownloadText(UpdateFileAddress(settings.UpdateServerBase, "update/version.dat"), kVersionFileLimit, cancel))
        findings.Offer = FindUpdateOffer(*text, ReadLocalFile(folder + "version.dat"));
    if (cancel && *cancel) return findings;
    if (auto text = DownloadText(UpdateFileAddress(settings.UpdateServerBase, "update.dat"), kVersionFileLimit, cancel))
        findings.NoticeDue = IsNewVersionNoticeDue(*text, ReadLocalFile(folder + "Quelmar.dat"));
    return findings;
}

bool CheckForUpdate(HWND owner, const std::optional<UpdateOffer>& offer, const UpdateSettings& settings,
                    const std::string& folder, bool reportNoUpdate) {
    if (!offer) {
        if (reportNoUpdate)
            ShowTaskMessage(owner, "No Update Available", "No Update Available", "There is no updated version available.",
                            tmButtonOK, tmIconInformation);
        return false;
    }
    const int answer = ShowTaskMessage(owner, "Update Available", "Update Available",
                                       "There is an updated version of Quelmar available! Would you like to download and "
                                       "install the latest update automatically?",
                                       tmButtonsYesNo, tmIconQuestion);
    // 6 is Yes. The owner is tested again because it may have been destroyed while the question
    // was open.
    if (answer != 6 || !IsWindow(owner)) return false;

    const std::string installer = InstallerDownloadPath();
    // Only a verified installer gets past this switch; both failures are reported and return
    // before anything is started or version.dat is touched.
    switch (DownloadInstaller(owner, offer->InstallerAddress, installer, settings.InstallerSigner)) {
        case InstallerDownload::Verified:
            break;
        case InstallerDownload::DownloadFailed:
            ShowUpdateFailed(owner, "The update could not be downloaded.",
                             "Quelmar could not download the installer of version " + offer->Version +
                                 ". Please try again later.");
            return false;
        case InstallerDownload::SignatureRejected:
            ShowUpdateFailed(owner, "The update was not installed.",
                             "The downloaded installer does not carry a valid signature of " + settings.InstallerSigner +
                                 ". It was deleted and not started.");
            return false;
    }
    // Started visibly: the installer asks its own questions.
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", installer.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute reports success as a value above 32; anything up to 32 is an error code. The
    // installer is then deleted and version.dat keeps its old content, so the offer can come
    // again.
    if (started <= 32) {
        DeleteFileA(installer.c_str());
        ShowUpdateFailed(owner, "The update could not be started.",
                         "Quelmar could not start the installer of version " + offer->Version + ".");
        return false;
    }
    // A failed write only means the offer is made again at the next start.
    WriteTextFile(folder + "version.dat", offer->Version + "\r\n");
    return true;
}

void CheckNewVersionNotice(HWND owner, bool due, const UpdateSettings& settings) {
    if (!due) return;
    const int answer = ShowTaskMessage(owner, "Update Available", "Update Available",
                                       "A new version of Quelmar is available! Would you like to download it now?",
                                       tmButtonsYesNo, tmIconQuestion);
    if (answer == 6) ShellExecuteA(owner, "open", settings.ProductHomePage.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// --- The checks of one start ---

class UpdateCheck::FetchThread final : public WorkerThread {
public:
    FetchThread(UpdateSettings settings, std::string folder) : settings_(std::move(settings)), folder_(std::move(folder)) {}
    // Waits here and not in the base class, because Execute still uses the settings, the folder,
    // the cancel flag and Findings, which are destroyed before the base destructor runs.
    ~FetchThread() override { WaitForExecute(); }

    void Cancel() {
        cancel_ = true;
        Terminate();
    }
    // Read once the thread is done.
    UpdateFindings Findings;

protected:
    // Works on the thread's own copies of the settings and folder. Findings is a plain member
    // without a lock, so the main thread must see IsDone before it reads it.
    void Execute() override { Findings = FindUpdates(settings_, folder_, &cancel_); }

private:
    const UpdateSettings settings_;
    const std::string folder_;
    std::atomic<bool> cancel_{false};
};

// The event is manual-reset and starts unsignalled. Finished can therefore test it with a zero
// wait without using up the signal, and once set it stays set for every waiter.
UpdateCheck::UpdateCheck(HWND owner, std::function<bool()> ownerFree, std::function<void()> endProgram)
    : owner_(owner),
      ownerFree_(std::move(ownerFree)),
      endProgram_(std::move(endProgram)),
      finishedEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

// Stop comes first so that the cancel flag is set and the timer is out of the map before resetting
// the worker blocks until it has ended.
UpdateCheck::~UpdateCheck() {
    Stop();
    // The worker's current request ends by its time-out at the latest.
    fetch_.reset();
}

void UpdateCheck::Start() {
    settings_ = ReadUpdateSettings(AppIniPath());
    folder_ = ExecutableFolder();
    if (!IsUsableUpdateServer(settings_.UpdateServerBase)) {
        Finish();
        return;
    }
    fetch_ = std::make_unique<FetchThread>(settings_, folder_);
    fetch_->Start();
    // With no window, the system picks the timer id and returns it; 0 means that no timer was
    // made, and nothing is entered in the map.
    timer_ = SetTimer(nullptr, 0, kAskTimerMs, TimerProc);
    if (timer_) WaitingChecks()[timer_] = this;
}

void UpdateCheck::Stop() {
    if (fetch_) fetch_->Cancel();
    Finish();
}

bool UpdateCheck::Finished() const { return WaitForSingleObject(finishedEvent_.Get(), 0) == WAIT_OBJECT_0; }

void UpdateCheck::StopTimer() {
    if (!timer_) return;
    KillTimer(nullptr, timer_);
    WaitingChecks().erase(timer_);
    timer_ = 0;
}

// May be called repeatedly, as when Stop is followed by the destructor: StopTimer returns at once
// when the id is 0, and setting a signalled event changes nothing.
void UpdateCheck::Finish() {
    StopTimer();
    SetEvent(finishedEvent_.Get());
}

// A tick whose id is no longer in the map is ignored, so one still queued when its timer was
// stopped does not reach an object that may be gone.
void CALLBACK UpdateCheck::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = WaitingChecks().find(id);
    if (found != WaitingChecks().end()) found->second->AskWhenFree();
}

// Called on every tick, about five times a second. Each early return leaves the timer running, so
// the same conditions are tried again at the next one.
void UpdateCheck::AskWhenFree() {
    if (Finished() || !fetch_ || !fetch_->IsDone()) return;
    // Questions wait while another dialog owns the window or an uninstall is running.
    if (!IsWindow(owner_) || !IsWindowEnabled(owner_) || (ownerFree_ && !ownerFree_())) return;
    // Must precede the questions: their dialogs dispatch messages, and a live timer would enter
    // this method again and ask a second time.
    StopTimer();
    const UpdateFindings findings = fetch_->Findings;
    bool ending = false;
    try {
        ending = CheckForUpdate(owner_, findings.Offer, settings_, folder_);
        // Finished is true here when Stop was called while the first question was open; the notice
        // is then skipped.
        if (!ending && !Finished() && IsWindow(owner_)) CheckNewVersionNotice(owner_, findings.NoticeDue, settings_);
    } catch (...) {
        // A failing check must never disturb the program: the start simply goes on without it.
    }
    Finish();
    // Comes after Finish, so the event is already signalled when the program begins to close.
    if (ending && endProgram_) endProgram_();
}

}  // namespace quelmar
