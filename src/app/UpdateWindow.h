// UpdateWindow.h — the window that shows an update's installer being downloaded, with its
// progress bar. The download and the check of the installer's signature run on a worker while
// the window is open; it closes by itself when they are done, and only an installer whose
// signature verifies and names the expected signer is left in place.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "win/WindowBase.h"

namespace quelmar {

enum class InstallerDownload { Verified, DownloadFailed, SignatureRejected };

class UpdateWindow : public WindowBase {
public:
    UpdateWindow();
    ~UpdateWindow() override;

    // Creates the window owned by `owner`, centred on the screen, not yet shown.
    bool Create(HWND owner);
    // Shows the window modally, downloads DownloadURL into InstallerFile and checks its signature
    // against InstallerSigner; returns when the window has closed. A file that is not Verified
    // has been deleted.
    InstallerDownload ShowModal();

    std::string DownloadURL;
    std::string InstallerFile;
    std::string InstallerSigner;

    HWND ProgressBar = nullptr;

    // The download's progress, on the main thread: the bar's maximum and position.
    void ShowDownloadProgress(uint64_t progress, uint64_t progressMax);

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    class DownloadThread;

    HWND owner_ = nullptr;
    bool downloading_ = false;
};

// Where the installer of an update is downloaded: "Installer.exe" in the user's temporary folder
// ("" when the system names no temporary folder).
std::string InstallerDownloadPath();

// Creates, shows and frees an update window for one download.
InstallerDownload DownloadInstaller(HWND owner, const std::string& address, const std::string& fileName,
                                    const std::string& installerSigner);

}  // namespace quelmar
