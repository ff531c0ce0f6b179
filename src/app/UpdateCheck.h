// UpdateCheck.h — the two update checks of each start. The update check offers a newer version's
// installer, downloads it, verifies its signature and starts it; the new-version notice points the
// user to the product's home page. Both fetch their version files on a worker after the main
// window is first shown, so a slow or silent server never holds up the start, and ask their
// questions on the main thread once the window is free.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/UpdateRules.h"
#include "win/Handle.h"

namespace quelmar {

// Section [Update] of the given ini file, with the defaults of a fresh copy.
UpdateSettings ReadUpdateSettings(const std::string& iniFile);

// What the version files say, fetched and compared off the main thread.
struct UpdateFindings {
    std::optional<UpdateOffer> Offer;   // the update check's newer version
    bool NoticeDue = false;             // the new-version notice is to be shown
};

// Fetches "update/version.dat" and "update.dat" below the server's base and compares them with
// "version.dat" and "Quelmar.dat" in `folder` (with its trailing backslash). Asks nobody when the
// server address is unusable. Never throws.
UpdateFindings FindUpdates(const UpdateSettings& settings, const std::string& folder,
                           const std::atomic<bool>* cancel = nullptr);

// The update check's questions: offers the newer version and, on Yes, downloads its installer in
// the update window and starts it visibly once its signature is verified; "version.dat" in
// `folder` then holds the new version. A failure is reported and changes nothing. Without an
// offer it says so only when `reportNoUpdate` is set. True when the installer was started and the
// program should end.
bool CheckForUpdate(HWND owner, const std::optional<UpdateOffer>& offer, const UpdateSettings& settings,
                    const std::string& folder, bool reportNoUpdate = false);

// The new-version notice: when due, asks whether to open the product's home page, and opens it on Yes.
void CheckNewVersionNotice(HWND owner, bool due, const UpdateSettings& settings);

// Both checks of one start, in the background: started once the main window is first shown.
class UpdateCheck {
public:
    // `ownerFree` says whether the owner may be asked now (it is also skipped while the owner is
    // disabled by another dialog); `endProgram` closes the program once an update's installer
    // has started.
    UpdateCheck(HWND owner, std::function<bool()> ownerFree, std::function<void()> endProgram);
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // Reads the settings of "Quelmar.ini" and starts fetching; the files compared are those next
    // to the executable. With the reserved default address nothing is fetched and the check is
    // finished at once.
    void Start();
    // No further question is asked; the fetching ends at its next step.
    void Stop();

    bool Finished() const;
    // Signalled when the check has asked all it had to ask, or was stopped.
    HANDLE FinishedEvent() const { return finishedEvent_.Get(); }

private:
    class FetchThread;
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD);
    void AskWhenFree();
    void StopTimer();
    void Finish();

    HWND owner_;
    std::function<bool()> ownerFree_;
    std::function<void()> endProgram_;
    UpdateSettings settings_;
    std::string folder_;
    std::unique_ptr<FetchThread> fetch_;
    UINT_PTR timer_ = 0;
    UniqueHandle finishedEvent_;
};

}  // namespace quelmar
