// ColorPanel.h — a plain panel filled with one brush that holds controls (the main window's
// notebook, its pages, the details block). What its controls report (commands, notifications,
// colour requests) goes to the top-level window, which handles every control of its pages.
#pragma once
#include <windows.h>

#include "win/WindowBase.h"

namespace quelmar {

class ColorPanel : public WindowBase {
public:
    // `background` is not owned: it must outlive the panel. Created hidden unless `visible`.
    HWND Create(HWND parent, int x, int y, int width, int height, HBRUSH background, bool visible = false);

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    HBRUSH background_ = nullptr;
};

}  // namespace quelmar
