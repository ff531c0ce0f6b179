// AboutWindow.h — the About window: the banner, the version, what Quelmar is, and its web address.
#pragma once
#include <windows.h>

#include <memory>

namespace quelmar {

class TGradientPanel;

class TAboutForm {
public:
    TAboutForm();
    ~TAboutForm();
    TAboutForm(const TAboutForm&) = delete;
    TAboutForm& operator=(const TAboutForm&) = delete;

    // Creates the window owned by `owner`, centred, not yet shown.
    bool Create(HWND owner);
    // Shows it modally; returns when it has been closed.
    void ShowModal();
    HWND Handle() const { return hwnd_; }
    HWND btnOK = nullptr;

    void BackupRegistryClick();   // the OK button: closes the window

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    HWND hwnd_ = nullptr;
    HWND owner_ = nullptr;
    HBITMAP banner_ = nullptr;
    std::unique_ptr<TGradientPanel> BackPanel;
};

// Creates, shows modally and frees an About window owned by `owner`.
void ShowAboutWindow(HWND owner);

}  // namespace quelmar
