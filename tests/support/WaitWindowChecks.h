// The Wait window at any scaling: its text fits its label, the label its window, and the window
// is centred on its owner.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include "app/WaitWindow.h"
#include "support/WindowGeometry.h"

namespace quelmar::test {

inline void ExpectWaitWindowFitsAndIsCentred(const WaitWindow& wait, HWND owner) {
    RECT label{}, client{};
    GetClientRect(wait.lblInfo, &label);
    GetClientRect(wait.Handle(), &client);
    const SIZE text = TextSize(wait.lblInfo);
    EXPECT_GT(text.cx, 0);
    EXPECT_LE(text.cx, label.right) << "the text is cut off";
    EXPECT_LE(text.cy, label.bottom) << "the text is cut off";
    RECT labelInWindow = ScreenRect(wait.lblInfo);
    MapWindowPoints(nullptr, wait.Handle(), reinterpret_cast<POINT*>(&labelInWindow), 2);
    EXPECT_TRUE(Inside(labelInWindow, client)) << "the label leaves the window";
    EXPECT_TRUE(CentredOn(ScreenRect(wait.Handle()), ScreenRect(owner)));
}

}  // namespace quelmar::test
