#include "app/UpdateWindow.h"

#include <commctrl.h>

#include "system/Download.h"
#include "system/FileSignature.h"
#include "win/Controls.h"
#include "win/MainThreadCall.h"
#include "win/ModalWindow.h"
#include "win/WideText.h"
#include "win/WorkerThread.h"

namespace quelmar {

namespace {
constexpr const char* kClass = "QuelmarUpdateWindow";
constexpr int kClientWidth = 450, kClientHeight = 49;
}  // namespace

// Downloads and checks the installer, then closes the window through the main thread.
class UpdateWindow::DownloadThread final : public WorkerThread {
public:
    explicit DownloadThread(UpdateWindow& window) : window_(window) {}
    ~DownloadThread() override { WaitForExecute(); }

    InstallerDownload Result = InstallerDownload::DownloadFailed;

protected:
    void Execute() override {
        try {
            Result = Fetch();
        } catch (...) {
            // Whatever went wrong, nothing unchecked may stay behind to be started later.
            DeleteFileW(ToWide(window_.InstallerFile).c_str());
            Result = InstallerDownload::DownloadFailed;
        }
        RunOnMainThread([this] {
            window_.downloading_ = false;
            if (window_.Handle()) DestroyWindow(window_.Handle());
            // A sent call does not wake the modal loop, which looks at the window only after a
            // posted message: this one lets it see that the window is gone.
            PostMessageA(nullptr, WM_NULL, 0, 0);
        });
    }

private:
    InstallerDownload Fetch() {
        const auto progress = [this](uint64_t received, uint64_t total) {
            RunOnMainThread([&] { window_.ShowDownloadProgress(received, total); });
        };
        if (!DownloadToFile(window_.DownloadURL, window_.InstallerFile, progress)) return InstallerDownload::DownloadFailed;
        if (VerifyInstallerSignature(window_.InstallerFile, window_.InstallerSigner)) return InstallerDownload::Verified;
        DeleteFileW(ToWide(window_.InstallerFile).c_str());
        return InstallerDownload::SignatureRejected;
    }

    UpdateWindow& window_;
};

UpdateWindow::UpdateWindow() = default;

UpdateWindow::~UpdateWindow() { DestroyHandle(); }

bool UpdateWindow::Create(HWND owner) {
    owner_ = owner;
    // A fixed single border and a caption without buttons: the download cannot be broken off.
    const DWORD style = WS_POPUP | WS_CAPTION;
    RECT r{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    const WindowClass windowClass{kClass, 0, IDC_APPSTARTING, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)};
    if (!CreateHandle(windowClass, 0, "Please wait, downloading update...", style, 0, 0, r.right - r.left,
                      r.bottom - r.top, owner))
        return false;
    ProgressBar = CreateControl(Handle(), PROGRESS_CLASSA, "", WS_VISIBLE | PBS_SMOOTH, 12, 14, kClientWidth - 24, 21);
    CentreWindow(Handle(), owner);
    return true;
}

InstallerDownload UpdateWindow::ShowModal() {
    if (!Handle()) return InstallerDownload::DownloadFailed;
    DownloadThread worker(*this);
    downloading_ = true;
    worker.Start();
    RunModal(Handle(), owner_);
    WaitForWorker(worker);
    return worker.Result;
}

void UpdateWindow::ShowDownloadProgress(uint64_t progress, uint64_t progressMax) {
    if (!ProgressBar || progressMax == 0) return;
    // The bar counts in int: large files are scaled down together with their total.
    while (progressMax > uint64_t(INT_MAX)) {
        progress >>= 1;
        progressMax >>= 1;
    }
    SendMessageA(ProgressBar, PBM_SETRANGE32, 0, LPARAM(progressMax));
    SendMessageA(ProgressBar, PBM_SETPOS, WPARAM(progress), 0);
}

LRESULT UpdateWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CLOSE) {
        // Closing while the worker writes the file would leave it unchecked: the worker closes
        // the window when it is done.
        if (!downloading_) DestroyWindow(Handle());
        return 0;
    }
    return DefaultHandling(msg, wp, lp);
}

std::string InstallerDownloadPath() {
    std::wstring folder(MAX_PATH + 1, L'\0');
    DWORD n = GetTempPathW(DWORD(folder.size()), folder.data());
    if (n > folder.size()) {
        folder.resize(n);
        n = GetTempPathW(DWORD(folder.size()), folder.data());
    }
    if (n == 0 || n > folder.size()) return "";
    folder.resize(n);
    if (folder.back() != L'\\') folder += L'\\';
    return FromWide(folder) + "Installer.exe";
}

InstallerDownload DownloadInstaller(HWND owner, const std::string& address, const std::string& fileName,
                                    const std::string& installerSigner) {
    UpdateWindow window;
    if (!window.Create(owner)) return InstallerDownload::DownloadFailed;
    window.DownloadURL = address;
    window.InstallerFile = fileName;
    window.InstallerSigner = installerSigner;
    return window.ShowModal();
}

}  // namespace quelmar
