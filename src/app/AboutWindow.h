// AboutWindow.h — the About window: the banner, the version, what Quelmar is, and its web address.
#pragma once
#include <windows.h>

#include <memory>

#include "win/ClickHandlers.h"
#include "win/ResourceOwners.h"
#include "win/WindowBase.h"

namespace quelmar {

class GradientPanel;

class AboutWindow : public WindowBase {
public:
    AboutWindow();
    ~AboutWindow() override;

    // Creates the window owned by `owner`, centred, not yet shown.
    bool Create(HWND owner);
    // Shows it modally; returns when it has been closed.
    void ShowModal();
    HWND btnOK = nullptr;

    void btnOKClick();   // closes the window

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    HWND owner_ = nullptr;
    BitmapHandle banner_;
    std::unique_ptr<GradientPanel> BackPanel;
    ClickHandlers clicks_;
};

// Creates, shows modally and frees an About window owned by `owner`.
void ShowAboutWindow(HWND owner);

}  // namespace quelmar
