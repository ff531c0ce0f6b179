// Controls.h — small helpers over standard child controls: creation, text, visibility, checks.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

HWND CreateControl(HWND parent, const char* className, const std::string& text, DWORD style, int x, int y,
                   int width, int height, int id = 0, DWORD exStyle = 0);

std::string GetWindowTextString(HWND window);
void SetWindowTextString(HWND window, const std::string& text);
bool IsVisible(HWND window);
void SetVisible(HWND window, bool visible);
bool IsChecked(HWND button);
void SetChecked(HWND button, bool checked);
void MoveControl(HWND window, int x, int y);
RECT ControlRect(HWND window);   // in the parent's client coordinates

// Fonts shared by the program's windows; created on first use, kept for the whole run.
HFONT UiFont();
HFONT UiBoldFont();
HFONT TitleFont();
HFONT LinkFont(bool hot);   // bold; underlined when hot
HFONT UrlFont();            // underlined

}  // namespace quelmar
